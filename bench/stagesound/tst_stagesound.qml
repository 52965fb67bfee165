import QtQuick
import QtTest
import Vantrelo
import VantreloTest

// Drives the stage for check.sh: a clip with a beep every half second is cut
// in at once, and after waiting pre-rolled on its first frame. Each cut is
// printed as "CUT <name> <ms since the epoch>" for the recording's analysis.
// Then the same clip looping is stepped away from (to a still) just as a pass
// begins (its first beep sounding), each step printed as "CUT step-<n> <ms>"
// at the still's cut: how long the old clip is heard after it.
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

    function waitForRestart(player) {
        let last = player.position;
        for (let waited = 0; waited < 10000; waited += 10) {
            wait(10);
            if (player.position < last)
                return;
            last = player.position;
        }
        fail("the looping clip never restarted");
    }

    function stepAtRestart(n) {
        show("sound.mp4", true, true);
        tryVerify(() => stage.surfaceAt(stage.activeSurfaceIndex).isVideo
                  && stage.surfaceAt(stage.activeSurfaceIndex).frameReady, 5000);
        const player = findChild(stage.surfaceAt(stage.activeSurfaceIndex), "surfacePlayer");
        // Into the second pass or later, then at the next restart.
        waitForRestart(player);
        wait(500);
        waitForRestart(player);
        // Marked when the still's picture is cut in: the old clip's sound
        // should end with its last picture.
        let cutAt = 0;
        const onCut = () => { if (!cutAt) cutAt = Date.now(); };
        stage.activeSurfaceIndexChanged.connect(onCut);
        show("red.png", false);
        tryVerify(() => cutAt > 0, 5000);
        stage.activeSurfaceIndexChanged.disconnect(onCut);
        console.log("CUT", "step-" + n, cutAt);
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
