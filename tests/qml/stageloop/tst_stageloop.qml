import QtQuick
import QtTest
import QtMultimedia
import Vantrelo
import VantreloTest
import "../common"

// A clip with a steady tone on the stage (xcb under Xvfb, a private PipeWire
// output), its sound heard at the output's monitor and its picture read from
// the window's pixels: first played once, as the control, then looping for a
// minute (VANTRELO_LOOP_SECONDS makes the loop longer). Each must be heard
// at least 90 % of the time it plays, its picture never standing still for
// over a second, and a loop's restart must stay short.
VantreloTestCase {
    id: testCase
    name: "StageLoop"

    property FakeBackend backend: null
    property StageWindow stage: null
    property HeardSound heard: null
    property string media: ""
    property int loopSeconds: 60

    Component {
        id: backendComponent
        FakeBackend {}
    }

    Component {
        id: stageComponent
        StageWindow {}
    }

    Component {
        id: heardComponent
        HeardSound {}
    }

    function initTestCase() {
        backend = backendComponent.createObject(testCase);
        const folder = backend.environment("VANTRELO_LOOP_MEDIA");
        verify(folder !== "", "the build made the test media");
        media = "file://" + folder + "/";
        loopSeconds = Number(backend.environment("VANTRELO_LOOP_SECONDS")) || 60;
        heard = heardComponent.createObject(testCase);
        verify(heard.start(loopSeconds + 90), "the output's monitor is recorded");
        stage = stageComponent.createObject(testCase, { backend: backend });
        // Both clips' sound tracks are made ready first, as the backend does
        // ahead of the stage: what is measured is the stage's sound, not how
        // long ffmpeg takes on a busy machine.
        for (const file of ["tone.mp4", "AGAIN_tone.mp4"])
            backend.prepareClipSound(media + file);
        tryVerify(() => backend.clipSoundReady(media + "tone.mp4") && backend.clipSoundReady(media + "AGAIN_tone.mp4"),
                  60000, "the clips' sound tracks are ready");
    }

    function cleanupTestCase() {
        heard.stop();
        backend.setState({ stageActive: false });
        tryVerify(() => stage.surfaceAt(0).mediaUrl === "" && stage.surfaceAt(1).mediaUrl === "", 10000);
    }

    function activeSurface() { return stage.surfaceAt(stage.activeSurfaceIndex); }

    // Puts the clip on stage and waits (with a generous ceiling) for its
    // first picture; returns the monotonic time it was shown.
    function show(file, repeats) {
        backend.setState({ currentMediaIsVideo: true, currentMediaRepeats: repeats,
                           currentMediaUrl: media + file, stageActive: true });
        const shown = () => activeSurface().mediaUrl === backend.currentMediaUrl && activeSurface().frameReady;
        tryVerify(shown, 30000, file + " is on stage");
        return heard.now();
    }

    // Watches the clip on stage until `done()` or `seconds` have passed:
    // how long its picture stood still, in pictures reaching the screen and
    // in the window's pixels (read each quarter second), and the time each
    // loop's restart left the last picture standing.
    function watch(seconds, done) {
        const player = findChild(activeSurface(), "surfacePlayer");
        const watcher = findChild(activeSurface(), "frameWatcher");
        const result = { seams: [], longestStill: 0, longestPixelsStill: 0, player: player };
        let lastFrame = heard.now();
        let lastPosition = player.position;
        const onFrame = () => {
            const now = heard.now();
            // The position runs backwards exactly once per restart.
            if (player.position < lastPosition)
                result.seams.push(now - lastFrame);
            lastPosition = player.position;
            lastFrame = now;
        };
        watcher.validFrame.connect(onFrame);
        let pixels = grabImage(stage.contentItem);
        let pixelsChanged = heard.now();
        const end = heard.now() + seconds * 1000;
        while (heard.now() < end && !done()) {
            wait(250);
            const now = heard.now();
            const next = grabImage(stage.contentItem);
            if (!next.equals(pixels))
                pixelsChanged = now;
            pixels = next;
            result.longestStill = Math.max(result.longestStill, now - lastFrame);
            result.longestPixelsStill = Math.max(result.longestPixelsStill, now - pixelsChanged);
            if (result.longestStill > 1000 && result.longestPixelsStill > 1000)
                break;
        }
        watcher.validFrame.disconnect(onFrame);
        result.end = heard.now();
        return result;
    }

    function percentile(values, p) {
        const sorted = values.slice().sort((a, b) => a - b);
        return sorted.length ? Math.round(sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))]) : 0;
    }

    function soundSummary(sound) {
        return Math.round(sound.heardMs) + " of " + Math.round(sound.recordedMs) + " ms heard, longest silence "
                + Math.round(sound.longestSilenceMs) + " ms, " + sound.silences.length + " silences over 50 ms";
    }

    function test_loopingClipKeepsItsSoundAndPicture() {
        // The control: the same pictures and tone played once through.
        const controlShown = show("tone.mp4", false);
        const controlPlayer = findChild(activeSurface(), "surfacePlayer");
        const control = watch(30, () => controlPlayer.mediaStatus === MediaPlayer.EndOfMedia);
        verify(controlPlayer.mediaStatus === MediaPlayer.EndOfMedia, "the clip played once ended");
        const controlSound = heard.heard(controlShown, control.end);
        console.log("played once: " + soundSummary(controlSound));
        // The watch sees the end a poll late, later still on a busy machine:
        // a clip played once is heard for its length, not for longer.
        const controlMs = Math.min(control.end - controlShown, controlPlayer.duration);
        verify(controlSound.heardMs >= 0.9 * controlMs,
               "the clip played once is heard: " + soundSummary(controlSound) + " for a clip of "
               + controlPlayer.duration + " ms");

        const loopShown = show("AGAIN_tone.mp4", true);
        const loop = watch(loopSeconds, () => false);
        const player = loop.player;
        const loopSound = heard.heard(loopShown, loop.end);
        const seams = loop.seams;
        const summary = seams.length + " loops in " + Math.round((loop.end - loopShown) / 1000) + " s; seams median "
                + percentile(seams, 0.5) + " ms, p95 " + percentile(seams, 0.95) + " ms, longest "
                + percentile(seams, 1) + " ms; picture still at most " + Math.round(loop.longestStill)
                + " ms (pixels " + Math.round(loop.longestPixelsStill) + " ms); " + soundSummary(loopSound);
        console.log("looping: " + summary);
        const silences = loopSound.silences.slice(0, 8).map(s => Math.round(s.at - loopShown) + "+" + Math.round(s.ms));
        // The window's pixels decide: a starved machine may hand the test
        // its pictures' news late while the screen went on changing.
        verify(loop.longestStill <= 1000 || loop.longestPixelsStill <= 1000, "the picture stood still: " + summary
               + "; player state " + player.playbackState + ", status " + player.mediaStatus + ", position "
               + player.position + " of " + player.duration);
        verify(loopSound.heardMs >= 0.9 * (loop.end - loopShown),
               "the looping clip's sound is missing: " + summary + "; first silences (ms after the cut + length): "
               + silences.join(", "));
        // A 1.5 s clip: a restart every 1.5 s; one held up for most of a
        // second each time would fall well short.
        verify(seams.length >= Math.floor(loopSeconds / 2), summary);
        compare(activeSurface().mediaUrl, media + "AGAIN_tone.mp4");
    }
}
