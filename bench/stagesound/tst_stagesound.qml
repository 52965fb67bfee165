import QtQuick
import QtTest
import Vantrelo
import VantreloTest

// Drives the stage for check.sh: a clip with a beep every half second is cut
// in at once, and after waiting pre-rolled on its first frame. Each cut is
// printed as "CUT <name> <ms since the epoch>" for the recording's analysis.
TestCase {
    id: check
    name: "StageSound"
    visible: true
    when: windowShown

    property FakeBackend backend: null
    property StageWindow stage: null
    property string media: ""

    Component { id: backendComponent; FakeBackend {} }
    Component { id: stageComponent; StageWindow {} }

    function initTestCase() {
        backend = backendComponent.createObject(check);
        media = backend.stageMediaFolder();
        stage = stageComponent.createObject(check, { backend: backend });
    }

    function show(file, video) {
        backend.setState({ currentMediaIsVideo: video });
        backend.setState({ currentMediaUrl: media + file });
        backend.setState({ stageActive: true });
        backend.stageChanged();
    }

    function cutTo(name) {
        show("sound.mp4", true);
        tryVerify(() => stage.surfaceAt(stage.activeSurfaceIndex).isVideo, 3000);
        console.log("CUT", name, Date.now());
        wait(3800);
        show("red.png", false);
        wait(1500);
    }

    function prerolled(waitMs) {
        // Away and back before the clip is ready: it waits on its first frame.
        show("sound.mp4", true);
        wait(0);
        show("red.png", false);
        const idle = stage.surfaceAt(stage.activeSurfaceIndex === 0 ? 1 : 0);
        tryVerify(() => idle.frameReady, 3000);
        wait(waitMs);
        cutTo("prerolled-" + waitMs + "ms");
    }

    function test_sound() {
        show("red.png", false);
        wait(1500);
        cutTo("direct-first");
        cutTo("direct");
        prerolled(2000);
        prerolled(8000);
    }
}
