import QtQuick
import Vantrelo

HostTestCase {
    id: testCase
    name: "RemoteWindow"

    Component { id: remoteComponent; RemoteWindow {} }

    function make() {
        const backend = makeBackend()
        return createTemporaryObject(remoteComponent, testCase, { backend: backend })
    }

    function setStage(backend, active, video, repeats) {
        backend.setState({ stageActive: active })
        backend.setState({ currentMediaIsVideo: video })
        backend.setState({ currentMediaRepeats: repeats })
    }

    function test_window() {
        const remote = make()
        verify(!remote.visible)
        compare(remote.title, "VELMORANTE SAMPLER / Remote")
        compare([remote.width, remote.height, remote.minimumWidth, remote.minimumHeight], [340, 174, 300, 150])
        compare(remote.flags, Qt.Window | Qt.FramelessWindowHint)
        compareColor(remote.color, "transparent")
        const pause = part(remote.contentItem, "pauseButton")
        const restart = part(remote.contentItem, "restartButton")
        compare([pause.iconName, pause.accentFill, pause.side, pause.iconSize], ["pause", true, 46, 21])
        compare([restart.iconName, restart.accentFill, restart.side], ["restart", false, 46])
    }

    function test_stageStates_data() {
        return [
            { tag: "stage closed", active: false, video: false, repeats: false,
              state: "No active video", detail: "Stage is closed", enabled: false },
            { tag: "still on stage", active: true, video: false, repeats: false,
              state: "No active video", detail: "Current media is not video", enabled: false },
            { tag: "looping video", active: true, video: true, repeats: true,
              state: "Video control", detail: "Loop enabled", enabled: true },
            { tag: "video that plays once", active: true, video: true, repeats: false,
              state: "Video control", detail: "Last frame hold", enabled: true }
        ]
    }

    function test_stageStates(data) {
        const remote = make()
        showWindow(remote)
        setStage(remote.backend, data.active, data.video, data.repeats)
        const stateLine = part(remote.contentItem, "stateLine")
        compare(stateLine.text, data.state)
        compareColor(stateLine.color, data.video ? AppTheme.text : AppTheme.muted, "state line")
        compare(part(remote.contentItem, "detailLine").text, data.detail)
        compareColor(part(remote.contentItem, "detailLine").color, AppTheme.muted, "detail line")
        for (const name of ["pauseButton", "restartButton"]) {
            const button = part(remote.contentItem, name)
            compare(button.enabled, data.enabled, name)
            compare(button.opacity, data.enabled ? 1.0 : 0.45, name)
        }

        // Clicks reach the backend only while a video is on stage.
        remote.backend.clearCalls()
        clickPart(remote.contentItem, "pauseButton")
        clickPart(remote.contentItem, "restartButton")
        compare(callTexts(remote.backend),
                data.enabled ? ["toggleStageVideoPause()", "restartStageVideo()"] : [])
    }

    // A change on stage reaches an open remote at once, both ways.
    function test_followsTheStage() {
        const remote = make()
        showWindow(remote)
        setStage(remote.backend, true, true, false)
        const detail = part(remote.contentItem, "detailLine")
        compare(detail.text, "Last frame hold")
        remote.backend.setState({ currentMediaRepeats: true })
        compare(detail.text, "Loop enabled")
        remote.backend.setState({ currentMediaIsVideo: false })
        remote.backend.setState({ currentMediaRepeats: false })
        compare(detail.text, "Current media is not video")
        verify(!part(remote.contentItem, "pauseButton").enabled)
        remote.backend.setState({ currentMediaIsVideo: true })
        verify(part(remote.contentItem, "pauseButton").enabled)
        compare(part(remote.contentItem, "stateLine").text, "Video control")
    }

    function test_everyMouseButtonActs_data() {
        return [
            { tag: "left", button: Qt.LeftButton },
            { tag: "right", button: Qt.RightButton },
            { tag: "middle", button: Qt.MiddleButton }
        ]
    }

    function test_everyMouseButtonActs(data) {
        const remote = make()
        showWindow(remote)
        setStage(remote.backend, true, true, true)
        clickPart(remote.contentItem, "pauseButton", data.button)
        clickPart(remote.contentItem, "pauseButton", data.button)
        clickPart(remote.contentItem, "restartButton", data.button)
        compare(callTexts(remote.backend),
                ["toggleStageVideoPause()", "toggleStageVideoPause()", "restartStageVideo()"])
        // The remote keeps no playback state of its own.
        verify(part(remote.contentItem, "pauseButton").accentFill)
        compare(part(remote.contentItem, "stateLine").text, "Video control")
    }

    function test_placement_data() {
        return [
            { tag: "owner at 100,100", ownerX: 100, ownerY: 100, x: 192, y: 192 },
            { tag: "owner on a screen to the left", ownerX: -900, ownerY: 10, x: 40, y: 102 },
            { tag: "owner above the top", ownerX: 0, ownerY: -200, x: 92, y: 40 },
            { tag: "fractional owner", ownerX: 10.6, ownerY: 20.2, x: 103, y: 112 }
        ]
    }

    function test_placement(data) {
        const remote = make()
        remote.ownerX = data.ownerX
        remote.ownerY = data.ownerY
        remote.openRemote()
        verify(remote.visible)
        compare([remote.x, remote.y], [data.x, data.y])
        // Dragged away and asked for again: back at the owner offset.
        remote.x = 700
        remote.y = 500
        remote.openRemote()
        compare([remote.x, remote.y], [data.x, data.y])
    }

    function test_closeAndHeader_data() {
        return headerButtonCases()
    }

    function test_closeAndHeader(data) {
        checkCloseAndHeader(make(), data)
    }
}
