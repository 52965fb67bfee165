import QtQuick
import QtTest
import Vantrelo
import VantreloTest
import "../common"

// Two screens that share a name and a geometry, as two X screens of one
// display do (offscreen, configured with screens.json): the stage goes onto
// the very screen the backend chose.
VantreloTestCase {
    id: testCase
    name: "StageTwinScreens"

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
        compare(Qt.application.screens.length, 2, "the test runs with screens.json");
        media = backendComponent.createObject(testCase).stageMediaFolder();
        verify(media !== "");
    }

    function init() {
        backend = backendComponent.createObject(testCase);
        stage = stageComponent.createObject(testCase, { backend: backend });
    }

    function cleanup() {
        backend.setState({ stageActive: false });
        stage.destroy();
        backend.destroy();
        wait(0);
    }

    function test_stageOnTheChosenScreen_data() {
        return [
            { tag: "first", screen: 0 },
            { tag: "second", screen: 1 },
        ];
    }

    function test_stageOnTheChosenScreen(data) {
        backend.secondScreen = true;
        backend.setStageScreenIndex(data.screen);
        backend.setState({ stageX: 0, stageY: 0, stageWidth: 1920, stageHeight: 1080 });
        backend.screenGeometryChanged();
        backend.setState({ currentMediaUrl: media + "red.png", stageActive: true });
        tryVerify(() => stage.visible);
        compare(backend.screenIndexOf(stage), data.screen);
        tryCompare(stage, "visibility", Window.FullScreen, 1000);
        compare(backend.screenIndexOf(stage), data.screen);
    }
}
