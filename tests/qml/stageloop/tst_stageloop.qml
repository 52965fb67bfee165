import QtQuick
import QtTest
import QtMultimedia
import Vantrelo
import VantreloTest
import "../common"

// A clip that loops by its name, with a sound track, on the stage for a
// minute (xcb under Xvfb, a private PipeWire output): its picture must never
// stand still, and a loop boundary must stay short. VANTRELO_LOOP_SECONDS
// makes the run longer.
VantreloTestCase {
    id: testCase
    name: "StageLoop"

    property FakeBackend backend: null
    property StageWindow stage: null
    property string media: ""

    Component {
        id: backendComponent
        FakeBackend {}
    }

    Component {
        id: stageComponent
        StageWindow {}
    }

    function initTestCase() {
        backend = backendComponent.createObject(testCase);
        media = backend.stageMediaFolder();
        verify(media !== "", "ffmpeg made the test media");
        stage = stageComponent.createObject(testCase, { backend: backend });
    }

    function cleanupTestCase() {
        backend.setState({ stageActive: false });
        wait(300);
    }

    function activeSurface() { return stage.surfaceAt(stage.activeSurfaceIndex); }

    function test_loopingClipWithSoundKeepsMoving() {
        const seconds = Number(backend.environment("VANTRELO_LOOP_SECONDS")) || 60;
        backend.setState({ currentMediaIsVideo: true, currentMediaRepeats: true,
                           currentMediaUrl: media + "AGAIN_tone.mp4", stageActive: true });
        const shown = () => activeSurface().mediaUrl === backend.currentMediaUrl && activeSurface().frameReady;
        const loading = findChild(stage.surfaceAt(1), "surfacePlayer");
        const deadline = Date.now() + 10000;
        while (!shown() && Date.now() < deadline)
            wait(20);
        verify(shown(), "the clip is on stage; its player: state " + loading.playbackState + ", status "
               + loading.mediaStatus + ", error \"" + loading.errorString + "\"");
        const player = findChild(activeSurface(), "surfacePlayer");
        const watcher = findChild(activeSurface(), "frameWatcher");
        tryVerify(() => player.hasAudio, 3000, "the clip's sound plays");

        let lastFrame = Date.now();
        let lastPosition = player.position;
        const seams = [];
        const onFrame = () => {
            const now = Date.now();
            // The position runs backwards exactly once per loop boundary.
            if (player.position < lastPosition)
                seams.push(now - lastFrame);
            lastPosition = player.position;
            lastFrame = now;
        };
        watcher.validFrame.connect(onFrame);
        let longestStill = 0;
        const start = Date.now();
        const end = start + seconds * 1000;
        while (Date.now() < end) {
            wait(50);
            longestStill = Math.max(longestStill, Date.now() - lastFrame);
            if (longestStill > 1000)
                break;
        }
        watcher.validFrame.disconnect(onFrame);
        seams.sort((a, b) => a - b);
        const summary = seams.length + " loops in " + Math.round((Date.now() - start) / 1000) + " s; seams median "
                + seams[Math.floor(seams.length / 2)] + " ms, longest " + seams[seams.length - 1]
                + " ms; picture still at most " + longestStill + " ms";
        console.log(summary);
        verify(longestStill <= 1000, "the picture stood still: " + summary + "; player state "
               + player.playbackState + ", status " + player.mediaStatus + ", position " + player.position
               + " of " + player.duration);
        // A 1.5 s clip: a boundary every 1.5 s and its seam; a loop held up
        // for most of a second each time would fall well short.
        verify(seams.length >= Math.floor(seconds / 2), summary);
        compare(activeSurface().mediaUrl, media + "AGAIN_tone.mp4");
    }
}
