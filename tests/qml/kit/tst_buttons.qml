import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo
import "../common"

// What the three button types share: which mouse buttons they report, tool
// tips, presses dragged off, and the disabled look.
VantreloTestCase {
    name: "Buttons"

    // Each records the mouse button of every click as it is emitted.
    Component {
        id: iconButton
        IconButton {
            property var reported: []
            onClicked: mouse => reported = reported.concat([mouse.button])
        }
    }
    Component {
        id: textButton
        TextButton {
            property var reported: []
            text: "Save"
            onClicked: mouse => reported = reported.concat([mouse.button])
        }
    }
    Component {
        id: chromeButton
        ChromeButton {
            property var reported: []
            onClicked: mouse => reported = reported.concat([mouse.button])
        }
    }

    function make(type, props) {
        const component = { "IconButton": iconButton, "TextButton": textButton,
                            "ChromeButton": chromeButton }[type]
        const button = createTemporaryObject(component, this, props || {})
        verify(button)
        button.x = 20
        button.y = 20
        return button
    }

    function test_reportedMouseButtons_data() {
        const rows = []
        const buttons = [["left", Qt.LeftButton], ["right", Qt.RightButton], ["middle", Qt.MiddleButton]]
        for (const type of ["IconButton", "TextButton", "ChromeButton"]) {
            for (const [label, mouseButton] of buttons) {
                rows.push({ tag: type + " " + label, type: type, button: mouseButton,
                            reported: type === "IconButton" || mouseButton === Qt.LeftButton })
            }
        }
        return rows
    }

    function test_reportedMouseButtons(data) {
        const button = make(data.type)
        mouseClick(button, button.width / 2, button.height / 2, data.button)
        compare(button.reported, data.reported ? [data.button] : [])
    }

    function test_pressDraggedOffEmitsNothing_data() {
        return [{ tag: "IconButton", type: "IconButton" }, { tag: "TextButton", type: "TextButton" },
                { tag: "ChromeButton", type: "ChromeButton" }]
    }

    function test_pressDraggedOffEmitsNothing(data) {
        const button = make(data.type)
        const area = part(button, "mouseArea")
        mousePress(button, 5, 5)
        mouseMove(button, button.width + 30, button.height + 30)
        verify(area.pressed, "the press lasts until the release")
        mouseRelease(button, button.width + 30, button.height + 30)
        compare(button.reported, [])
    }

    function test_toolTipTiming_data() {
        return [
            { tag: "IconButton", type: "IconButton", timeout: 6000 },
            { tag: "TextButton", type: "TextButton", timeout: 5000 },
            { tag: "ChromeButton", type: "ChromeButton", timeout: 5000 }
        ]
    }

    function test_toolTipTiming(data) {
        const button = make(data.type, { tip: "First line\nSecond line" })
        compare(button.ToolTip.delay, 650)
        compare(button.ToolTip.timeout, data.timeout)
        compare(button.ToolTip.text, "First line\nSecond line")
        mouseMove(button, 5, 5)
        tryCompare(button.ToolTip, "visible", true, 1500)
        mouseMove(button, button.width + 40, button.height + 40)
        tryCompare(button.ToolTip, "visible", false, 1000)
    }

    // A tip changed while the pointer waits out the delay (maximise becoming
    // restore, pause becoming resume) shows the new text, at the width of its
    // longest line.
    function test_toolTipChangedDuringDelay_data() {
        return test_toolTipTiming_data()
    }

    function test_toolTipChangedDuringDelay(data) {
        const button = make(data.type, { tip: "Maximize" })
        const tip = button.ToolTip.toolTip
        mouseMove(button, 5, 5)
        button.tip = "Restore\nA much longer second line"
        tryCompare(tip, "visible", true, 1500)
        compare(tip.text, "Restore\nA much longer second line")
        compareToolTipWidth(tip)
        mouseMove(button, button.width + 40, button.height + 40)
        tryCompare(tip, "visible", false, 1000)
    }

    // The shared tool tip only appears after the delay, then hides itself
    // after the time-out while the pointer stays.
    function test_toolTipShowsAfterDelayAndTimesOut() {
        const button = make("ChromeButton", { tip: "Close" })
        const tip = button.ToolTip.toolTip
        const started = Date.now()
        mouseMove(button, 5, 5)
        wait(300)
        // Only meaningful when this machine kept to time.
        if (Date.now() - started < 600)
            verify(!tip.visible, "shown before the delay")
        tryCompare(tip, "visible", true, 1000)
        // The delay runs on a coarse timer, which may fire up to 5 % early.
        verify(Date.now() - started >= 650 * 0.95, "shown after " + (Date.now() - started) + " ms")
        compare(tip.text, "Close")
        // Delay plus time-out (5650 ms), give or take the fade transitions.
        tryCompare(tip, "visible", false, 7000)
        const hiddenAt = Date.now() - started
        verify(hiddenAt >= 5000, "hidden after " + hiddenAt + " ms")
        mouseMove(button, button.width + 40, button.height + 40)
    }

    function test_emptyTipNeverShows_data() {
        return test_toolTipTiming_data()
    }

    function test_emptyTipNeverShows(data) {
        const button = make(data.type)
        const tip = button.ToolTip.toolTip
        mouseMove(button, 5, 5)
        waitScaled(900)
        verify(!tip.visible)
        mouseMove(button, button.width + 40, button.height + 40)
    }

    function test_disabledLook_data() {
        return [
            { tag: "IconButton", type: "IconButton", idleFill: AppTheme.tile },
            { tag: "TextButton", type: "TextButton", idleFill: AppTheme.tile }
        ]
    }

    function test_disabledLook(data) {
        const button = make(data.type, { enabled: false, tip: "Tip" })
        compare(button.opacity, 0.45)
        const background = part(button, "background")
        mouseMove(button, 5, 5)
        compareColor(background.color, data.idleFill, "no hover fill")
        waitScaled(900)
        verify(!button.ToolTip.toolTip.visible, "no tool tip")
        for (const mouseButton of [Qt.LeftButton, Qt.RightButton, Qt.MiddleButton])
            mouseClick(button, 5, 5, mouseButton)
        compare(button.reported, [])
        button.enabled = true
        compare(button.opacity, 1.0)
        mouseClick(button, 5, 5)
        compare(button.reported, [Qt.LeftButton])
    }

    function test_chromeButtonHasNoDisabledLook() {
        const button = make("ChromeButton", { enabled: false })
        compare(button.opacity, 1.0)
    }
}
