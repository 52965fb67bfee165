import QtQuick
import QtTest
import Vantrelo
import VantreloTest

// Drives the stage for check.sh: a clip with a beep every half second is cut
// in at once, and after waiting pre-rolled on its first frame. Each cut is
// printed as "CUT <name> <ms since the epoch>" for the recording's analysis.
// Then the same clip looping is stepped away from just as a pass begins (its
// first beep sounding), each step printed as "STEP <name> <ms>": how long
// the old clip is heard after it.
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

    function show(file, video, repeats) {
        backend.setState({ currentMediaRepeats: !!repeats });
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

    function stepAtRestart(n) {
        show("sound.mp4", true, true);
        tryVerify(() => stage.surfaceAt(stage.activeSurfaceIndex).isVideo
                  && stage.surfaceAt(stage.activeSurfaceIndex).frameReady, 5000);
        const player = findChild(stage.surfaceAt(stage.activeSurfaceIndex), "surfacePlayer");
        let last = player.position;
        // Into the second pass or later, then at the next restart.
        tryVerify(() => { const p = player.position; const wrapped = p < last; last = p; return wrapped; }, 10000);
        wait(500);
        last = player.position;
        tryVerify(() => { const p = player.position; const wrapped = p < last; last = p; return wrapped; }, 10000);
        console.log("CUT", "step-" + n, Date.now());
        show("red.png", false);
        wait(1500);
    }

    function test_sound() {
        show("red.png", false);
        wait(1500);
        cutTo("direct-first");
        cutTo("direct");
        prerolled(2000);
        prerolled(8000);
        for (let n = 1; n <= 10; ++n)
            stepAtRestart(n);
    }
}
