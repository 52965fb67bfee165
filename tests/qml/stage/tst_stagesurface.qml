import QtQuick
import QtTest
import QtMultimedia
import Vantrelo
import VantreloTest
import "../common"

// One layer of the stage on its own: when it lets go of its clip, when it
// pauses and resumes it, and which clip's picture makes it ready.
VantreloTestCase {
    id: testCase
    name: "StageSurface"

    property string media: ""
    property Item surface: null
    property var window: null
    property var player: null
    property var offers: []

    Component {
        id: backendComponent
        FakeBackend {}
    }

    // The surface is the stage window's own: a bound inline component is
    // made only inside its file. The window without a backend stays hidden
    // and leaves its surfaces to the test.
    Component {
        id: stageComponent
        StageWindow {}
    }

    function initTestCase() {
        media = backendComponent.createObject(testCase).stageMediaFolder();
        verify(media !== "", "ffmpeg made the test media");
    }

    function init() {
        window = stageComponent.createObject(testCase, { backend: null });
        window.clearSurfaces();
        surface = part(window.contentItem, "surfaceB");
        player = part(surface, "surfacePlayer");
        offers = [];
        surface.readyForCommit.connect(index => offers.push(surface.mediaUrl));
    }

    function cleanup() {
        window.destroy();
        wait(0);
    }

    function load(file, video) {
        surface.loadMedia(media + file, !!video, false, 0);
    }

    function waitReady(file) {
        tryVerify(() => surface.mediaUrl === media + file && surface.frameReady, 20000, file + " ready");
    }

    // The player is empty and silent, and stays so: no late picture of the
    // clip it let go makes the surface ready for it.
    function verifyLetGo(what) {
        compare(String(player.source), "", what + ": the player let go of its clip");
        compare(player.playbackState, MediaPlayer.StoppedState, what);
        tryVerify(() => !player.switching, 5000, what + ": the player took the request");
        compare(player.mediaStatus, MediaPlayer.NoMedia, what);
    }

    // What leaves the player empty, from each state of its clip.
    function test_playerLetsGo_data() {
        return [
            { tag: "a still after a shown clip", clipState: "shown", then: "still" },
            { tag: "a still while the clip loads", clipState: "loading", then: "still" },
            { tag: "cleared while the clip loads", clipState: "loading", then: "clear" },
            { tag: "cleared while the clip plays", clipState: "playing", then: "clear" },
            { tag: "cleared once a clip played once has ended", clipState: "ended", then: "clear" },
            { tag: "nothing asked for", clipState: "shown", then: "nothing" },
        ];
    }

    function test_playerLetsGo(data) {
        const clip = data.clipState === "ended" ? "magenta-once.mp4" : "cyan.mp4";
        surface.active = data.clipState !== "shown";
        load(clip, true);
        if (data.clipState !== "loading")
            waitReady(clip);
        if (data.clipState === "ended")
            tryCompare(player, "mediaStatus", MediaPlayer.EndOfMedia, 10000);
        if (data.then === "still")
            load("red.png");
        else if (data.then === "clear")
            surface.clearSurface();
        else
            surface.loadMedia("", false, false, 0);
        verifyLetGo(data.tag);
        if (data.then === "still") {
            waitReady("red.png");
            verify(part(surface, "stillImage").visible);
        } else {
            waitScaled(300);
            verify(!surface.frameReady, "no picture of the clip let go");
            compare(surface.mediaUrl, "");
        }
        if (data.clipState === "loading")
            verify(!offers.includes(media + clip), "a clip let go while loading is never offered");
    }

    // A clip overtaken while loading never makes the surface ready: only the
    // newest does, and the player ends on it.
    function test_overtakenClipNeverOffered() {
        surface.active = true;
        load("cyan.mp4", true);
        load("yellow-loop.mp4", true);
        load("magenta-once.mp4", true);
        waitReady("magenta-once.mp4");
        compare(String(player.source), media + "magenta-once.mp4");
        verify(offers.every(url => url === media + "magenta-once.mp4"), "offered: " + offers);
    }

    // A clip waiting off screen rests paused on its first picture and
    // silent; cut in, it plays with sound; cut away, it stops moving again.
    function test_pausedUntilActive_data() {
        return [
            { tag: "silent clip", file: "cyan.mp4" },
            { tag: "clip with sound", file: "sound.mp4" },
        ];
    }

    function test_pausedUntilActive(data) {
        load(data.file, true);
        waitReady(data.file);
        tryCompare(player, "playbackState", MediaPlayer.PausedState, 2000);
        verify(player.muted);
        const waiting = player.position;
        waitScaled(300);
        compare(player.position, waiting, "it waits on its first picture");

        surface.active = true;
        compare(player.playbackState, MediaPlayer.PlayingState);
        verify(!player.muted);
        tryVerify(() => player.position > waiting || player.mediaStatus === MediaPlayer.EndOfMedia, 10000,
                  "it plays on from " + waiting + "; player: state " + player.playbackState + ", status "
                  + player.mediaStatus + ", position " + player.position + " of " + player.duration
                  + (player.switching ? ", switching" : ""));

        surface.active = false;
        verify(player.playbackState !== MediaPlayer.PlayingState);
        verify(player.muted);
        compare(String(player.source), media + data.file, "cut away, it keeps its clip");
    }

    // Pause and restart reach a clip only.
    function test_playbackRequestsNeedAClip() {
        surface.active = true;
        load("red.png");
        waitReady("red.png");
        surface.togglePlayback();
        surface.restartPlayback();
        compare(player.playbackState, MediaPlayer.StoppedState);
        compare(String(player.source), "");
    }
}
