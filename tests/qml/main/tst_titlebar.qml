import QtQuick
import QtQuick.Window
import QtTest
import Vantrelo
import "../common"

// The title bar: where its drag area and controls lie, which request each
// control emits for which mouse button, the maximise button per state.
VantreloTestCase {
    id: testCase
    name: "TitleBar"
    width: 700
    height: 100

    Component { id: barComponent; TitleBar { width: 598; height: 42 } }

    // Hosts the bars and records what they ask of the window system.
    Window {
        id: hostWindow
        width: 800
        height: 60
        visible: true
        property int moves: 0
        function startSystemMove() {
            ++moves
            return false
        }
    }

    SignalSpy { id: hostSpy; signalName: "hostRequested" }
    SignalSpy { id: remoteSpy; signalName: "remoteRequested" }
    SignalSpy { id: helpSpy; signalName: "helpRequested" }
    SignalSpy { id: minimizeSpy; signalName: "minimizeRequested" }
    SignalSpy { id: maximizeSpy; signalName: "maximizeRequested" }
    SignalSpy { id: closeSpy; signalName: "closeRequested" }

    readonly property var spies: [hostSpy, remoteSpy, helpSpy, minimizeSpy, maximizeSpy, closeSpy]

    function makeBar(width) {
        const bar = createTemporaryObject(barComponent, hostWindow.contentItem, { width: width })
        hostWindow.moves = 0
        for (const spy of spies) {
            spy.clear()
            spy.target = bar
        }
        waitForItemPolished(part(bar, "controls"))
        return bar
    }

    // Emission counts in the order host, remote, help, minimise, maximise, close.
    function counts() {
        return spies.map(spy => spy.count)
    }

    function test_geometry_data() {
        return [{ tag: "610 window", width: 598 }, { tag: "608 window", width: 596 },
                { tag: "maximised 794", width: 794 }]
    }

    function test_geometry(data) {
        const bar = makeBar(data.width)
        compare(bar.implicitHeight, 42)
        const B = data.width
        const drag = part(bar, "dragArea")
        compare([drag.x, drag.y, drag.width, drag.height], [0, 0, B - 247, 42])
        const controls = part(bar, "controls")
        compare([controls.x, controls.y, controls.width, controls.height], [B - 247, 6, 235, 30])
        const names = ["hostButton", "remoteButton", "helpButton", "separator",
                       "minimizeButton", "maximizeButton", "closeButton"]
        const lefts = names.map(n => part(bar, n).mapToItem(bar, 0, 0).x)
        compare(lefts, [B - 247, B - 209, B - 171, B - 133, B - 126, B - 86, B - 46])
        compare(names.map(n => part(bar, n).width), [32, 32, 32, 1, 34, 34, 34])
        compare(names.map(n => part(bar, n).height), [30, 30, 30, 30, 30, 30, 30])
    }

    function test_buttons_data() {
        return [
            { tag: "host left", button: "hostButton", mouse: Qt.LeftButton, expected: [1, 0, 0, 0, 0, 0] },
            { tag: "host right", button: "hostButton", mouse: Qt.RightButton, expected: [1, 0, 0, 0, 0, 0] },
            { tag: "host middle", button: "hostButton", mouse: Qt.MiddleButton, expected: [1, 0, 0, 0, 0, 0] },
            { tag: "remote left", button: "remoteButton", mouse: Qt.LeftButton, expected: [0, 1, 0, 0, 0, 0] },
            { tag: "remote right", button: "remoteButton", mouse: Qt.RightButton, expected: [0, 1, 0, 0, 0, 0] },
            { tag: "remote middle", button: "remoteButton", mouse: Qt.MiddleButton, expected: [0, 1, 0, 0, 0, 0] },
            { tag: "help left", button: "helpButton", mouse: Qt.LeftButton, expected: [0, 0, 1, 0, 0, 0] },
            { tag: "help right", button: "helpButton", mouse: Qt.RightButton, expected: [0, 0, 1, 0, 0, 0] },
            { tag: "help middle", button: "helpButton", mouse: Qt.MiddleButton, expected: [0, 0, 1, 0, 0, 0] },
            { tag: "minimise left", button: "minimizeButton", mouse: Qt.LeftButton, expected: [0, 0, 0, 1, 0, 0] },
            { tag: "minimise right", button: "minimizeButton", mouse: Qt.RightButton, expected: [0, 0, 0, 0, 0, 0] },
            { tag: "maximise left", button: "maximizeButton", mouse: Qt.LeftButton, expected: [0, 0, 0, 0, 1, 0] },
            { tag: "maximise middle", button: "maximizeButton", mouse: Qt.MiddleButton, expected: [0, 0, 0, 0, 0, 0] },
            { tag: "close left", button: "closeButton", mouse: Qt.LeftButton, expected: [0, 0, 0, 0, 0, 1] },
            { tag: "close right", button: "closeButton", mouse: Qt.RightButton, expected: [0, 0, 0, 0, 0, 0] },
            { tag: "close middle", button: "closeButton", mouse: Qt.MiddleButton, expected: [0, 0, 0, 0, 0, 0] }
        ]
    }

    function test_buttons(data) {
        const bar = makeBar(598)
        mouseClick(part(bar, data.button), 10, 15, data.mouse)
        compare(counts(), data.expected)
    }

    // Presses outside the buttons but over the controls row, or a single
    // click in the drag area, ask for nothing.
    function test_quietSpots_data() {
        const B = 598
        return [
            { tag: "gap host-remote", x: B - 213, y: 21 },
            { tag: "gap remote-help", x: B - 175, y: 21 },
            { tag: "gap help-separator", x: B - 137, y: 21 },
            { tag: "gap separator-minimise", x: B - 129, y: 21 },
            { tag: "gap maximise-close", x: B - 49, y: 21 },
            { tag: "right of close", x: B - 6, y: 21 },
            { tag: "above the row", x: B - 100, y: 2 },
            { tag: "below the row", x: B - 100, y: 39 },
            { tag: "drag area single click", x: 100, y: 21 }
        ]
    }

    function test_quietSpots(data) {
        const bar = makeBar(598)
        mouseClick(bar, data.x, data.y)
        compare(counts(), [0, 0, 0, 0, 0, 0])
    }

    function test_doubleClick_data() {
        return [
            { tag: "left", mouse: Qt.LeftButton, expected: 1 },
            { tag: "right", mouse: Qt.RightButton, expected: 0 },
            { tag: "middle", mouse: Qt.MiddleButton, expected: 0 }
        ]
    }

    function test_doubleClick(data) {
        const bar = makeBar(598)
        mouseDoubleClickSequence(part(bar, "dragArea"), 120, 20, data.mouse)
        compare(counts(), [0, 0, 0, 0, data.expected, 0])
    }

    // The move is asked for once per drag, when the pointer has travelled;
    // a click or a double click asks for none, so a window manager that
    // grabs the pointer for a move cannot swallow a double click.
    function test_dragAsksForOneMove() {
        const bar = makeBar(598)
        const drag = part(bar, "dragArea")
        mousePress(drag, 50, 20)
        mouseMove(drag, 51, 20)
        compare(hostWindow.moves, 0)
        mouseMove(drag, 50 + 2 * Qt.styleHints.startDragDistance, 20)
        mouseMove(drag, 120, 25)
        mouseRelease(drag, 120, 25)
        compare(hostWindow.moves, 1)
        mouseDoubleClickSequence(drag, 120, 20)
        compare(hostWindow.moves, 1)
        compare(counts(), [0, 0, 0, 0, 1, 0])
        // A drag that starts on a button moves nothing.
        mousePress(part(bar, "hostButton"), 10, 10)
        mouseMove(part(bar, "hostButton"), 10, 40)
        mouseRelease(part(bar, "hostButton"), 10, 40)
        compare(hostWindow.moves, 1)
    }

    function test_maximizeButtonFollowsState_data() {
        return [
            { tag: "normal", maximized: false, icon: "max", tip: "Maximize" },
            { tag: "maximized", maximized: true, icon: "restore", tip: "Restore" }
        ]
    }

    function test_maximizeButtonFollowsState(data) {
        const bar = makeBar(598)
        bar.maximized = data.maximized
        const button = part(bar, "maximizeButton")
        compare(button.iconName, data.icon)
        compare(button.tip, data.tip)
        bar.maximized = !data.maximized
        verify(button.iconName !== data.icon, "follows a change at once")
    }

    // The tips, and the hover that shows them reaching each control and only
    // that one: nothing above a control takes its hover.
    function test_tips() {
        const bar = makeBar(598)
        compare(["hostButton", "remoteButton", "helpButton", "minimizeButton", "closeButton"]
                    .map(n => part(bar, n).tip),
                ["Host connection", "Video remote", "Quick help", "Minimize", "Close"])
        const names = ["hostButton", "remoteButton", "helpButton", "minimizeButton", "maximizeButton", "closeButton"]
        for (const name of names) {
            const hovered = part(bar, name)
            mouseMove(hovered, hovered.width / 2, hovered.height / 2)
            compare(names.filter(n => part(part(bar, n), "mouseArea").containsMouse), [name], "hovering " + name)
        }
        compare(part(bar, "hostButton").iconSource, "qrc:/assets/icons/host.svg")
        compare(part(bar, "remoteButton").iconSource, "qrc:/assets/icons/remote.svg")
        compare(part(bar, "helpButton").iconName, "help")
        verify(part(bar, "closeButton").destructive)
    }
}
