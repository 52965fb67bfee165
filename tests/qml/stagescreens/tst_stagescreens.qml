import QtQuick
import QtTest
import Vantrelo
import VantreloTest
import "../common"

// Placement of the stage window on two screens (offscreen, configured with
// screens.json: "Control" 1920×1080 at 0,0 and "Stage" 1280×720 at 1920,0),
// and screens coming and going while the stage is open.
VantreloTestCase {
    id: testCase
    name: "StageScreens"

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

    Component {
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: panelComponent
        StagePanel {}
    }

    function initTestCase() {
        compare(Qt.application.screens.length, 2, "the test runs with screens.json");
        media = backendComponent.createObject(testCase).stageMediaFolder();
        verify(media !== "");
    }

    function init() {
        backend = backendComponent.createObject(testCase);
        stage = stageComponent.createObject(testCase, { backend: backend, ownerX: 100, ownerY: 60 });
    }

    function cleanup() {
        backend.setState({ stageActive: false });
        stage.destroy();
        backend.destroy();
        wait(0);
    }

    function activeSurface() { return stage.surfaceAt(stage.activeSurfaceIndex); }

    // What the backend reports after choosing the stage screen.
    function attachScreens(count) {
        const index = count > 1 ? 1 : 0;
        const s = Qt.application.screens[index];
        backend.secondScreen = count > 1;
        backend.setStageScreenIndex(index);
        backend.setState({ stageX: s.virtualX });
        backend.setState({ stageY: s.virtualY });
        backend.setState({ stageWidth: s.width });
        backend.setState({ stageHeight: s.height });
        backend.screenGeometryChanged();
    }

    function request(file, video) {
        backend.setState({ currentMediaIsVideo: !!video });
        backend.setState({ currentMediaUrl: media + file });
        backend.setState({ stageActive: true });
        backend.stageChanged();
    }

    function waitShown(file) {
        // A clip's first frame can take seconds on a busy machine.
        tryVerify(() => activeSurface().mediaUrl === media + file && activeSurface().frameReady, 20000,
                  file + " on stage");
    }

    function verifyFullScreenOnStage() {
        compare([stage.screen.virtualX, stage.screen.width], [1920, 1280], "on the stage screen");
        tryCompare(stage, "visibility", Window.FullScreen, 1000);
        compare([stage.x, stage.y, stage.width, stage.height], [1920, 0, 1280, 720]);
    }

    function verifyWindowed() {
        compare([stage.screen.virtualX, stage.screen.width], [0, 1920], "on the control screen");
        tryCompare(stage, "visibility", Window.Windowed, 1000);
        compare([stage.x, stage.y, stage.width, stage.height], [140, 100, 960, 540]);
    }

    function test_opensFullScreenAfterViewportWait() {
        // What the 90 ms wait shows can only be judged on a run that the
        // machine did not hold up past it; a loaded machine gets a few runs.
        const runs = 5;
        for (let run = 1; run <= runs; ++run) {
            if (run > 1) {
                cleanup();
                init();
            }
            attachScreens(2);
            const started = Date.now();
            request("red.png");
            verify(stage.waitingForViewport);
            // A newer request inside the 90 ms loads nothing yet.
            wait(30);
            request("green.jpg");
            wait(20);
            const early = [stage.surfaceAt(0).mediaUrl, stage.surfaceAt(1).mediaUrl, stage.layoutGeneration];
            const elapsed = Date.now() - started;
            if (elapsed >= 85) {
                console.log("run " + run + " held up for " + elapsed + " ms; running it again");
                continue;
            }
            compare(early[0], "");
            compare(early[1], "");
            compare(early[2], 0);
            // Then the newest request, under the new generation, in surfaceB.
            waitShown("green.jpg");
            compare(stage.activeSurfaceIndex, 1);
            compare(stage.layoutGeneration, 1);
            compare(activeSurface().loadedGeneration, 1);
            verifyFullScreenOnStage();
            return;
        }
        fail("each of " + runs + " runs was held up past 85 ms: the test itself never ran unheld");
    }

    function test_screenRemovedThenAdded() {
        attachScreens(2);
        request("cyan.mp4", true);
        waitShown("cyan.mp4");
        const firstGeneration = stage.layoutGeneration;
        const player = findChild(activeSurface(), "surfacePlayer");
        tryVerify(() => player.position > 400, 20000);

        // The stage screen goes: a window beside the main window, the video
        // going on without a reload.
        const shown = activeSurface();
        attachScreens(1);
        verifyWindowed();
        const position = player.position;
        waitScaled(150);
        compare(activeSurface(), shown);
        compare(stage.layoutGeneration, firstGeneration);
        verify(player.position >= position);

        // It comes back: full screen again, and the video reloads from its
        // beginning into the other surface 90 ms later.
        attachScreens(2);
        verifyFullScreenOnStage();
        tryCompare(stage, "layoutGeneration", firstGeneration + 1, 2000);
        tryVerify(() => activeSurface() !== shown && activeSurface().frameReady, 20000);
        compare(activeSurface().mediaUrl, media + "cyan.mp4");
        compare(shown.mediaUrl, "");
        verify(visible);
    }

    function test_screenChangesWhileClosedIgnored() {
        attachScreens(2);
        const placed = createTemporaryObject(spyComponent, testCase, { target: stage, signalName: "visibilityChanged" });
        attachScreens(1);
        attachScreens(2);
        compare(placed.count, 0);
        verify(!stage.visible);
        // The next opening places by the state of that moment.
        attachScreens(1);
        request("red.png");
        verifyWindowed();
    }

    function test_nullStageScreenKeepsScreen() {
        attachScreens(1);
        backend.setStageScreenIndex(-1);
        request("red.png");
        compare(stage.screen.virtualX, 0);
        waitShown("red.png");
    }

    // The stage panel on the control screen decodes the still on stage as
    // the stage does on its own screen, so that it looks the same there.
    function test_previewDecodesForStageScreen() {
        attachScreens(2);
        request("red.png");
        waitShown("red.png");
        const panel = createTemporaryObject(panelComponent, testCase, { backend: backend, width: 300, height: 215 });
        const still = part(panel, "previewStill");
        tryCompare(still, "status", Image.Ready, 5000);
        const shown = part(activeSurface(), "stillImage");
        compare([still.sourceSize.width, still.sourceSize.height], [1280, 1280]);
        compare([still.implicitWidth, still.implicitHeight], [shown.implicitWidth, shown.implicitHeight]);
    }
}
