import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo
import "../common"

// The main window answers every request of its views by opening the right
// popup or window: clicks on the real buttons, from several main-window
// positions (negative ones included), and the stopwatch's running flag
// handed down to the quick-slot panel.
VantreloTestCase {
    id: testCase
    name: "Routing"

    Component { id: mainComponent; Main {} }

    // Twelve empty quick slots.
    readonly property var emptySlots: [{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]

    function makeWindow() {
        samplerBackend.setSlides(false, emptySlots)
        const window = createTemporaryObject(mainComponent, testCase)
        tryCompare(window, "visible", true)
        waitForRendering(window.contentItem)
        window.backend.clearCalls()
        return window
    }

    // The platform reports the new position a little later; the bindings of
    // the hosted windows follow its report.
    function moveWindow(window, x, y) {
        window.x = x
        window.y = y
        const stage = hosted(window, "stageWindow")
        tryCompare(stage, "ownerX", x)
        tryCompare(stage, "ownerY", y)
    }

    function hosted(window, name) {
        const found = findChild(window, name)
        verify(found !== null, "no hosted " + name)
        return found
    }

    function button(window, name) {
        return part(window.contentItem, name)
    }

    // Popups sit on the whole window's overlay; windows start hidden and
    // carry the main window's backend and position.
    function test_hostedAtStart() {
        const window = makeWindow()
        const overlay = window.contentItem.Overlay.overlay
        for (const name of ["assignPopup", "sampleDialog", "helpPopup", "hostPopup"]) {
            const popup = hosted(window, name)
            compare(popup.parent, overlay, name + " parent")
            verify(!popup.visible, name + " closed at start")
            verify(popup.modal, name + " modal")
        }
        for (const name of ["assignPopup", "sampleDialog", "hostPopup"])
            compare(hosted(window, name).backend, window.backend, name + " backend")
        for (const name of ["hostInfoWindow", "slideManagerWindow", "timerWindow",
                            "previewSelectWindow", "remoteWindow", "stageWindow"])
            verify(!hosted(window, name).visible, name + " hidden at start")
        for (const name of ["slideManagerWindow", "previewSelectWindow", "remoteWindow", "stageWindow"])
            compare(hosted(window, name).backend, window.backend, name + " backend")
        for (const name of ["hostInfoWindow", "slideManagerWindow", "previewSelectWindow", "remoteWindow", "stageWindow"]) {
            const hostedWindow = hosted(window, name)
            compare([hostedWindow.ownerX, hostedWindow.ownerY], [window.x, window.y], name + " owner")
        }
    }

    // Owner position → where each window opens (offsets, and never above or
    // left of 40 px).
    function test_placement_data() {
        return [
            { tag: "10,5", x: 10, y: 5, preview: [74, 97], manager: [58, 53], remote: [102, 97], info: [130, 91] },
            { tag: "-300,-200", x: -300, y: -200, preview: [40, 40], manager: [40, 40], remote: [40, 40], info: [40, 40] },
            { tag: "500,300", x: 500, y: 300, preview: [564, 392], manager: [548, 348], remote: [592, 392], info: [620, 386] },
            { tag: "-20,-60", x: -20, y: -60, preview: [44, 40], manager: [40, 40], remote: [72, 40], info: [100, 40] },
            { tag: "0,0", x: 0, y: 0, preview: [64, 92], manager: [48, 48], remote: [92, 92], info: [120, 86] }
        ]
    }

    function test_placement(data) {
        const window = makeWindow()
        moveWindow(window, data.x, data.y)

        mouseClick(button(window, "cueButton"))
        const preview = hosted(window, "previewSelectWindow")
        tryCompare(preview, "visible", true)
        compare([preview.x, preview.y], data.preview, "cue window")

        mouseClick(button(window, "managerButton"))
        const manager = hosted(window, "slideManagerWindow")
        tryCompare(manager, "visible", true)
        compare([manager.x, manager.y], data.manager, "slides manager")

        mouseClick(button(window, "remoteButton"))
        const remote = hosted(window, "remoteWindow")
        tryCompare(remote, "visible", true)
        compare([remote.x, remote.y], data.remote, "video remote")

        mouseClick(button(window, "hostButton"))
        const hostPopup = hosted(window, "hostPopup")
        tryCompare(hostPopup, "opened", true)
        mouseClick(part(hostPopup.contentItem, "infoButton"))
        const info = hosted(window, "hostInfoWindow")
        tryCompare(info, "visible", true)
        compare([info.x, info.y], data.info, "host information")
        compare([info.ownerX, info.ownerY], [data.x, data.y])

        // None of them took a request to the backend.
        compare(window.backend.calls.map(c => c.name), [])
        for (const w of [preview, manager, remote, info])
            w.hide()
    }

    // Icon buttons answer the left, right and middle button alike.
    function test_requestsOpenTargets_data() {
        const rows = []
        const targets = [
            { name: "hostButton", target: "hostPopup", popup: true },
            { name: "helpButton", target: "helpPopup", popup: true },
            { name: "remoteButton", target: "remoteWindow" },
            { name: "managerButton", target: "slideManagerWindow" },
            { name: "cueButton", target: "previewSelectWindow" }
        ]
        const buttons = [["left", Qt.LeftButton], ["right", Qt.RightButton], ["middle", Qt.MiddleButton]]
        for (const t of targets)
            for (const b of buttons)
                rows.push({ tag: t.name + " " + b[0], button: t.name, target: t.target,
                            popup: t.popup === true, mouse: b[1] })
        rows.push({ tag: "timerButton middle", button: "timerButton", target: "timerWindow",
                    popup: false, mouse: Qt.MiddleButton })
        return rows
    }

    function test_requestsOpenTargets(data) {
        const window = makeWindow()
        const target = hosted(window, data.target)
        mouseClick(button(window, data.button), 5, 5, data.mouse)
        if (data.popup) {
            tryCompare(target, "opened", true)
            // Centred over the whole window.
            compare([target.x, target.y], [(window.width - target.width) / 2, (window.height - target.height) / 2])
            keyClick(Qt.Key_Escape)
            tryCompare(target, "visible", false)
        } else {
            tryCompare(target, "visible", true)
            target.hide()
        }
        compare(window.backend.calls.map(c => c.name), [], "no backend call")
    }

    // A right click on the seventh quick slot (an empty one showing 7) asks
    // for its assignment: the popup opens for index 6, centred.
    function test_assignFromQuickSlot() {
        const window = makeWindow()
        const repeater = part(window.contentItem, "slotRepeater")
        const tile = repeater.itemAt(6)
        compare(part(tile, "tileLabel").text, "7")
        mouseClick(tile, tile.width / 2, tile.height / 2, Qt.RightButton)
        const popup = hosted(window, "assignPopup")
        tryCompare(popup, "opened", true)
        compare(popup.quickIndex, 6)
        compare([popup.x, popup.y], [(window.width - popup.width) / 2, (window.height - popup.height) / 2])
        compare(window.backend.calls.map(c => c.name), [])
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
    }

    // The sample editor gets the request's five values in their order.
    function test_editSampleRequest() {
        const window = makeWindow()
        const dashboard = part(window.contentItem, "dashboard")
        const dialog = hosted(window, "sampleDialog")
        dashboard.editSampleRequested(3, "Gong", 0.4, true, "#123456")
        tryCompare(dialog, "opened", true)
        compare([dialog.sampleIndex, dialog.sampleName, dialog.sampleVolume, dialog.sampleStopSounds],
                [3, "Gong", 0.4, true])
        compareColor(dialog.sampleColor, "#123456", "sample colour")
        compare(window.backend.calls.map(c => c.name), [], "nothing saved before Save")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
    }

    // An open window stays where it is while the main window moves; the next
    // request brings it back to its offset.
    function test_reopenPlacesAgain() {
        const window = makeWindow()
        moveWindow(window, 100, 100)
        mouseClick(button(window, "managerButton"))
        const manager = hosted(window, "slideManagerWindow")
        tryCompare(manager, "visible", true)
        compare([manager.x, manager.y], [148, 148])
        moveWindow(window, 300, 250)
        compare([manager.x, manager.y], [148, 148], "not dragged along")
        manager.x = 700
        mouseClick(button(window, "managerButton"))
        tryCompare(manager, "x", 348)
        compare(manager.y, 298)
        verify(manager.visible)
        manager.hide()
    }

    // The window buttons change the main window's own state.
    function test_windowButtons() {
        const window = makeWindow()
        mouseClick(button(window, "maximizeButton"))
        tryCompare(window, "maximized", true)
        mouseClick(button(window, "maximizeButton"))
        tryCompare(window, "maximized", false)
        const drag = button(window, "dragArea")
        mouseDoubleClickSequence(drag, 40, drag.height / 2)
        tryCompare(window, "maximized", true)
        mouseDoubleClickSequence(drag, 40, drag.height / 2)
        tryCompare(window, "maximized", false)
        mouseClick(button(window, "minimizeButton"))
        tryCompare(window, "visibility", Window.Minimized)
        verify(!window.maximized)
        window.showNormal()
        tryCompare(window, "visibility", Window.Windowed)
        // Only the left button works a window button.
        mouseClick(button(window, "maximizeButton"), 5, 5, Qt.RightButton)
        waitScaled(50)
        verify(!window.maximized)
    }

    // The stopwatch's running flag lights the quick-slot panel's timer
    // button, also while the timer window is hidden.
    function test_timerRunningReachesPanel() {
        const window = makeWindow()
        const timerButton = button(window, "timerButton")
        const timer = hosted(window, "timerWindow")
        verify(!timerButton.accentFill)
        showWindow(timer, () => mouseClick(timerButton, 5, 5, Qt.MiddleButton))
        mouseClick(part(timer.contentItem, "startButton"))
        tryCompare(timer, "running", true)
        compare(part(window.contentItem, "dashboard").timerRunning, true)
        tryCompare(timerButton, "accentFill", true)
        mouseClick(part(timer.contentItem, "closeButton"))
        tryCompare(timer, "visible", false)
        verify(timer.running, "counts on while hidden")
        verify(timerButton.accentFill, "still lit with the window closed")
        showWindow(timer, () => timer.openTimer())
        mouseClick(part(timer.contentItem, "pauseButton"))
        tryCompare(timerButton, "accentFill", false)
        timer.hide()
    }
}
