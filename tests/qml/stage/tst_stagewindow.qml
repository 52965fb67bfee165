import QtQuick
import QtTest
import QtMultimedia
import Vantrelo
import VantreloTest
import "../common"

// The stage window's switch and commit logic against the fake backend, with
// one screen (offscreen). Videos decode here; only their pictures are not
// drawn, which these tests do not look at.
VantreloTestCase {
    id: testCase
    name: "StageWindow"

    property FakeBackend backend: null
    property StageWindow stage: null
    property string media: ""
    property var commits: []

    Component {
        id: backendComponent
        FakeBackend {}
    }

    Component {
        id: stageComponent
        StageWindow {}
    }

    function initTestCase() {
        media = backendComponent.createObject(testCase).stageMediaFolder();
        verify(media !== "", "ffmpeg made the test media");
    }

    function init() {
        backend = backendComponent.createObject(testCase);
        stage = stageComponent.createObject(testCase, { backend: backend, ownerX: 100, ownerY: 60 });
        commits = [];
        stage.activeSurfaceIndexChanged.connect(() => {
            commits.push(stage.surfaceAt(stage.activeSurfaceIndex).mediaUrl);
        });
    }

    function cleanup() {
        backend.setState({ stageActive: false });
        stage.destroy();
        backend.destroy();
        wait(0);
    }

    function surfacePart(index, name) {
        return part(stage.surfaceAt(index), name);
    }

    function activeSurface() { return stage.surfaceAt(stage.activeSurfaceIndex); }
    function idleSurface() { return stage.surfaceAt(stage.activeSurfaceIndex === 0 ? 1 : 0); }

    // Puts a media on stage the way the backend does: the properties first,
    // then stageChanged.
    function request(file, video, repeats) {
        backend.setState({ currentMediaIsVideo: !!video });
        backend.setState({ currentMediaRepeats: !!repeats });
        backend.setState({ currentMediaUrl: file === "" ? "" : media + file });
        backend.setState({ stageActive: true });
        backend.stageChanged();
    }

    function waitShown(file) {
        tryVerify(() => activeSurface().mediaUrl === media + file && activeSurface().frameReady, 20000,
                  file + " on stage");
    }

    function open(file, video, repeats) {
        request(file, video, repeats);
        waitShown(file);
    }

    function test_closedAtStart() {
        verify(!stage.visible);
        compare(stage.activeSurfaceIndex, 0);
        compare(stage.surfaceAt(0).mediaUrl, "");
        compare(stage.surfaceAt(1).mediaUrl, "");
        compare(stage.requestedMediaUrl, "");
    }

    function test_firstMediaInSurfaceB() {
        open("red.png");
        verify(stage.visible);
        compare(stage.activeSurfaceIndex, 1);
        compare(stage.surfaceAt(0).mediaUrl, "");
        compare(commits, [media + "red.png"]);
    }

    function test_oneLoadPerTurn() {
        open("red.png");
        const idle = idleSurface();
        const loads = createTemporaryObject(signalSpyComponent, testCase, { target: idle, signalName: "mediaUrlChanged" });
        // Each property write emits stageChanged too: five in one turn.
        request("green.jpg");
        request("white space.png");
        compare(idle.mediaUrl, "", "nothing loads inside the emissions");
        waitShown("white space.png");
        compare(loads.count, 1);
        compare(commits, [media + "red.png", media + "white space.png"]);
    }

    function test_staleReadinessRefused_data() {
        return [
            { tag: "another media", url: "green.jpg", video: false, generation: 0 },
            { tag: "another type", url: "red.png", video: true, generation: 0 },
            { tag: "older generation", url: "red.png", video: false, generation: -2 },
        ];
    }

    function test_staleReadinessRefused(data) {
        open("red.png");
        const before = stage.activeSurfaceIndex;
        const idle = idleSurface();
        idle.loadMedia(media + data.url, data.video, false, stage.layoutGeneration + data.generation);
        idle.completeReady();
        compare(stage.activeSurfaceIndex, before);
        compare(activeSurface().mediaUrl, media + "red.png");
    }

    function test_readinessRefusedWhileClosed() {
        open("red.png");
        backend.setState({ stageActive: false });
        tryCompare(stage, "activeSurfaceIndex", 0, 1000);
        // The request still names the media, as a late report would find it.
        stage.surfaceAt(1).loadMedia(media + "red.png", false, false, stage.layoutGeneration);
        stage.surfaceAt(1).completeReady();
        compare(stage.activeSurfaceIndex, 0);
    }

    function test_readySurfaceOfferedAgain() {
        // A refused candidate that becomes the request again is cut in by the
        // next switch without a reload.
        open("red.png");
        const idle = idleSurface();
        idle.loadMedia(media + "green.jpg", false, false, stage.layoutGeneration);
        tryCompare(idle, "frameReady", true, 20000);
        compare(activeSurface().mediaUrl, media + "red.png");
        const loads = createTemporaryObject(signalSpyComponent, testCase, { target: idle, signalName: "frameReadyChanged" });
        request("green.jpg");
        tryCompare(stage, "activeSurfaceIndex", idle.surfaceIndex, 2000);
        compare(loads.count, 0);
    }

    function test_sameVideoNotRestarted() {
        open("cyan.mp4", true, false);
        const shown = activeSurface();
        const player = surfacePart(stage.activeSurfaceIndex, "surfacePlayer");
        tryVerify(() => player.position > 300, 20000);
        const idleLoads = createTemporaryObject(signalSpyComponent, testCase, { target: idleSurface(), signalName: "mediaUrlChanged" });
        const position = player.position;

        // An unrelated change (a library edit, the same slot opened again).
        backend.stageChanged();
        backend.stageChanged();
        waitScaled(50);
        compare(idleLoads.count, 0);
        compare(activeSurface(), shown);
        verify(player.position >= position, "the video went on");

        // The repeat toggle changes looping in place.
        backend.setState({ currentMediaRepeats: true });
        tryCompare(player, "loops", true, 1000);
        verify(shown.repeats);
        backend.setState({ currentMediaRepeats: false });
        tryCompare(player, "loops", false, 1000);
        waitScaled(20);
        compare(idleLoads.count, 0);
        compare(player.playbackState, MediaPlayer.PlayingState);
        verify(player.position >= position, "not restarted");
    }

    function test_overtakenMediaNeverShown_data() {
        return [
            { tag: "images", files: ["red.png", "blue.jpg", "green.jpg"], video: false },
            { tag: "videos", files: ["cyan.mp4", "magenta-once.mp4", "yellow-loop.mp4"], video: true },
        ];
    }

    function test_overtakenMediaNeverShown(data) {
        open(data.files[0], data.video);
        // Next, then next again before the first has its picture.
        request(data.files[1], data.video);
        wait(0);
        compare(idleSurface().mediaUrl, media + data.files[1], "the switch ran");
        request(data.files[2], data.video);
        waitShown(data.files[2]);
        waitScaled(300);
        compare(commits, [media + data.files[0], media + data.files[2]]);
    }

    function test_stepAwayAndBack() {
        open("red.png");
        const shown = stage.activeSurfaceIndex;
        request("blue.jpg");
        wait(0);
        request("red.png");
        waitScaled(300);
        compare(stage.activeSurfaceIndex, shown);
        compare(activeSurface().mediaUrl, media + "red.png");
        compare(commits, [media + "red.png"]);
    }

    function test_brokenImageCommittedBrokenVideoNot() {
        open("red.png");
        open("broken.png");
        compare(surfacePart(stage.activeSurfaceIndex, "stillImage").status, Image.Error);
        request("broken.mp4", true);
        waitScaled(1500);
        compare(activeSurface().mediaUrl, media + "broken.png");
    }

    function test_unreadableStillReportedOncePerShowing_data() {
        return [
            { tag: "not an image", file: "broken.png" },
            { tag: "truncated JPEG", file: "truncated.jpg" },
        ];
    }

    function test_unreadableStillReportedOncePerShowing(data) {
        const reports = () => callTexts(backend).filter(text => text.startsWith("reportUnreadableStill("));
        const report = "reportUnreadableStill(" + media + data.file + ")";
        open("red.png");
        backend.clearCalls();
        open(data.file);
        compare(surfacePart(stage.activeSurfaceIndex, "stillImage").status, Image.Error);
        compare(reports(), [report]);
        // The same showing, also reloaded, is not reported again.
        backend.stageChanged();
        stage.scheduleMediaSwitch(true);
        tryVerify(() => idleSurface().mediaUrl === "" && activeSurface().frameReady, 2000);
        waitScaled(50);
        compare(reports(), [report]);
        // Shown again after another media: reported again.
        open("red.png");
        compare(reports(), [report]);
        open(data.file);
        compare(reports(), [report, report]);
    }

    // A looping clip whose file is cut short while it plays is told by its
    // name; emptied as the stage steps on, its player is told of no more
    // (it may still carry the clip's error).
    function test_clipCutShortWhilePlayingIsToldByName() {
        const reports = () => callTexts(backend).filter(text => text.startsWith("reportUnplayableClip("));
        const clip = backend.makeTestClip("cut short.mp4", 1);
        verify(clip !== "");
        backend.setState({ currentMediaIsVideo: true, currentMediaRepeats: true, currentMediaUrl: clip,
                           stageActive: true });
        backend.stageChanged();
        tryVerify(() => activeSurface().mediaUrl === clip && activeSurface().frameReady, 20000, "the clip on stage");
        const player = part(activeSurface(), "surfacePlayer");
        verify(backend.cutShort(clip));
        tryVerify(() => reports().length > 0, 60000, "the clip told as unplayable");

        open("red.png");
        tryVerify(() => String(player.source) === "" && !player.switching, 20000, "the clip's player emptied");
        verify(reports().length > 0);
        for (const text of reports())
            verify(text.startsWith("reportUnplayableClip(" + clip + ", "), text);
    }

    function test_slotWithoutMediaShowsBlack() {
        open("red.png");
        request("");
        tryCompare(activeSurface(), "mediaUrl", "", 1000);
        compare(stage.surfaceAt(0).mediaUrl, "");
        compare(stage.surfaceAt(1).mediaUrl, "");
        verify(stage.visible);
    }

    function test_videoRequestsReachActiveSurfaceOnly() {
        open("cyan.mp4", true);
        const player = surfacePart(stage.activeSurfaceIndex, "surfacePlayer");
        // A refused video waits, paused on its first frame, in the other surface.
        const idle = idleSurface();
        const idlePlayer = surfacePart(idle.surfaceIndex, "surfacePlayer");
        idle.loadMedia(media + "yellow-loop.mp4", true, false, stage.layoutGeneration);
        tryCompare(idle, "frameReady", true, 20000);
        tryCompare(idlePlayer, "playbackState", MediaPlayer.PausedState, 2000);

        backend.stageVideoPauseRequested();
        compare(player.playbackState, MediaPlayer.PausedState);
        backend.stageVideoPauseRequested();
        compare(player.playbackState, MediaPlayer.PlayingState);
        tryVerify(() => player.position > 500, 20000);
        backend.stageVideoRestartRequested();
        verify(player.position < 300, "restarted from " + player.position);
        compare(player.playbackState, MediaPlayer.PlayingState);
        compare(idlePlayer.playbackState, MediaPlayer.PausedState);
    }

    function test_videoRequestsIgnoredWithImage() {
        open("red.png");
        backend.stageVideoPauseRequested();
        backend.stageVideoRestartRequested();
        compare(surfacePart(stage.activeSurfaceIndex, "surfacePlayer").playbackState, MediaPlayer.StoppedState);
        compare(activeSurface().mediaUrl, media + "red.png");
    }

    function test_playsOnceHoldsLastFrameOrLoops_data() {
        return [
            { tag: "once", file: "magenta-once.mp4", repeats: false },
            { tag: "loops", file: "yellow-loop.mp4", repeats: true },
        ];
    }

    function test_playsOnceHoldsLastFrameOrLoops(data) {
        open(data.file, true, data.repeats);
        const shown = activeSurface();
        const player = surfacePart(stage.activeSurfaceIndex, "surfacePlayer");
        const watcher = surfacePart(stage.activeSurfaceIndex, "frameWatcher");
        waitScaled(1500);
        compare(player.playbackState, data.repeats ? MediaPlayer.PlayingState : MediaPlayer.StoppedState);
        verify(watcher.hasFrame);
        verify(shown.frameReady);
        compare(activeSurface(), shown);
    }

    function test_closeByHand() {
        open("red.png");
        backend.clearCalls();
        stage.close();
        compare(backend.calls.length, 1);
        compare(backend.calls[0].name, "closeStage");
        // The real backend closes the stage inside that call.
        backend.setState({ stageActive: false });
        verify(!stage.visible);
        tryCompare(stage, "activeSurfaceIndex", 0, 1000);
        compare(stage.surfaceAt(0).mediaUrl, "");
        compare(stage.surfaceAt(1).mediaUrl, "");

        // Opened again: placed afresh, first media in surfaceB.
        stage.ownerX = 300;
        open("green.jpg");
        compare(stage.activeSurfaceIndex, 1);
        compare(stage.x, 340);
    }

    function test_placementOneScreen_data() {
        return [
            { tag: "owner at origin", ownerX: 0, ownerY: 0, x: 40, y: 40 },
            { tag: "owner inside", ownerX: 100, ownerY: 200, x: 140, y: 240 },
            { tag: "owner off to the left", ownerX: -500, ownerY: 10, x: 40, y: 50 },
        ];
    }

    function test_placementOneScreen(data) {
        stage.ownerX = data.ownerX;
        stage.ownerY = data.ownerY;
        open("red.png");
        compare(stage.visibility, Window.Windowed);
        compare([stage.x, stage.y, stage.width, stage.height], [data.x, data.y, 960, 540]);
        verify(!stage.waitingForViewport);
        compare(stage.layoutGeneration, 0);
        compare([stage.minimumWidth, stage.minimumHeight], [640, 360]);

        // The open window does not follow the main window.
        stage.ownerX = data.ownerX + 200;
        compare(stage.x, data.x);
    }

    function test_settings() {
        compare(stage.title, "VELMORANTE SAMPLER / Stage");
        verify(Qt.colorEqual(stage.color, "black"));
        compare(stage.flags, Qt.Window);
        compare(stage.transientParent, null);
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
