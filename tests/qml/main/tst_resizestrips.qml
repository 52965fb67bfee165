import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo
import "../common"

// The eight resize strips over the main window's edges: their placement,
// edges and cursors, which one takes a press where, and hidden while
// maximised.
VantreloTestCase {
    id: testCase
    name: "ResizeStrips"

    // Records the resizes asked of the window system.
    Component {
        id: mainComponent
        Main {
            width: 700
            height: 500
            property var resizes: []
            function startSystemResize(edges) {
                resizes = resizes.concat([edges])
                return false
            }
        }
    }

    readonly property var stripNames: ["leftStrip", "rightStrip", "topStrip", "bottomStrip",
        "topLeftCorner", "topRightCorner", "bottomLeftCorner", "bottomRightCorner"]

    function makeWindow() {
        const window = createTemporaryObject(mainComponent, testCase)
        tryCompare(window, "visible", true)
        tryCompare(window.contentItem, "width", 700)
        return window
    }

    function test_strips_data() {
        // W 700, H 500; edges 8 deep, corners 13 square.
        return [
            { tag: "left", name: "leftStrip", edge: Qt.LeftEdge, rect: [0, 0, 8, 500], cursor: Qt.SizeHorCursor },
            { tag: "right", name: "rightStrip", edge: Qt.RightEdge, rect: [692, 0, 8, 500], cursor: Qt.SizeHorCursor },
            { tag: "top", name: "topStrip", edge: Qt.TopEdge, rect: [0, 0, 700, 8], cursor: Qt.SizeVerCursor },
            { tag: "bottom", name: "bottomStrip", edge: Qt.BottomEdge, rect: [0, 492, 700, 8], cursor: Qt.SizeVerCursor },
            { tag: "top-left", name: "topLeftCorner", edge: Qt.LeftEdge | Qt.TopEdge, rect: [0, 0, 13, 13],
              cursor: Qt.SizeFDiagCursor },
            { tag: "top-right", name: "topRightCorner", edge: Qt.RightEdge | Qt.TopEdge, rect: [687, 0, 13, 13],
              cursor: Qt.SizeBDiagCursor },
            { tag: "bottom-left", name: "bottomLeftCorner", edge: Qt.LeftEdge | Qt.BottomEdge, rect: [0, 487, 13, 13],
              cursor: Qt.SizeBDiagCursor },
            { tag: "bottom-right", name: "bottomRightCorner", edge: Qt.RightEdge | Qt.BottomEdge,
              rect: [687, 487, 13, 13], cursor: Qt.SizeFDiagCursor }
        ]
    }

    function test_strips(data) {
        const window = makeWindow()
        const strip = part(window.contentItem, data.name)
        compare(strip.parent, window.contentItem)
        compare(strip.edge, data.edge)
        compare(strip.thickness, 8)
        compare([strip.x, strip.y, strip.width, strip.height], data.rect)
        compare(part(strip, "mouseArea").cursorShape, data.cursor)
        verify(strip.visible)
        mouseClick(strip, strip.width / 2, strip.height / 2, Qt.RightButton)
        mouseClick(strip, strip.width / 2, strip.height / 2, Qt.MiddleButton)
        compare(window.resizes, [], "right and middle presses start nothing")
        mousePress(strip, strip.width / 2, strip.height / 2)
        mouseRelease(strip, strip.width / 2, strip.height / 2)
        compare(window.resizes, [data.edge])
    }

    // Which strip lies on top at a point: corners before edges, and no strip
    // beyond them.
    function test_pressTarget_data() {
        return [
            { tag: "3 px in from the left, halfway down", x: 3, y: 250, expected: "leftStrip" },
            { tag: "10, 10: inside the corner square only", x: 10, y: 10, expected: "topLeftCorner" },
            { tag: "10, 100: no strip", x: 10, y: 100, expected: "" },
            { tag: "top row at 12 px: corner", x: 12, y: 4, expected: "topLeftCorner" },
            { tag: "top row at 13 px: top edge", x: 13, y: 4, expected: "topStrip" },
            { tag: "top, 2 px over the title bar", x: 350, y: 7, expected: "topStrip" },
            { tag: "just below the top strip", x: 350, y: 8, expected: "" },
            { tag: "top-right corner", x: 690, y: 12, expected: "topRightCorner" },
            { tag: "right edge", x: 692, y: 200, expected: "rightStrip" },
            { tag: "left of the right edge", x: 691, y: 200, expected: "" },
            { tag: "bottom-left corner", x: 12, y: 487, expected: "bottomLeftCorner" },
            { tag: "bottom edge", x: 300, y: 499, expected: "bottomStrip" },
            { tag: "bottom-right corner", x: 687, y: 487, expected: "bottomRightCorner" },
            { tag: "8 px in, 12 px down: corner", x: 8, y: 12, expected: "topLeftCorner" }
        ]
    }

    function test_pressTarget(data) {
        const window = makeWindow()
        const hit = window.contentItem.childAt(data.x, data.y)
        verify(hit !== null)
        compare(stripNames.indexOf(hit.objectName) >= 0 ? hit.objectName : "", data.expected)
        mousePress(window.contentItem, data.x, data.y)
        mouseRelease(window.contentItem, data.x, data.y)
        compare(window.resizes, data.expected ? [part(window.contentItem, data.expected).edge] : [])
    }

    // A double click on the top strip over the title bar never reaches the
    // title bar; 1 px lower it does and maximises.
    function test_stripOverTitleBar() {
        const window = makeWindow()
        const item = window.contentItem
        mouseDoubleClickSequence(item, 350, 7)
        waitScaled(50)
        verify(!window.maximized, "the strip took the presses")
        mouseDoubleClickSequence(item, 350, 8)
        tryCompare(window, "maximized", true)
        window.showNormal()
        tryCompare(window, "maximized", false)
    }

    function test_hiddenWhileMaximized() {
        const window = makeWindow()
        window.showMaximized()
        tryCompare(window, "maximized", true)
        for (const name of stripNames)
            verify(!part(window.contentItem, name).visible, name + " hidden")
        const hit = window.contentItem.childAt(2, 2)
        verify(stripNames.indexOf(hit.objectName) < 0, "no strip takes the corner")
        mousePress(window.contentItem, 2, 2)
        mouseRelease(window.contentItem, 2, 2)
        compare(window.resizes, [])
        window.showNormal()
        tryCompare(window, "maximized", false)
        for (const name of stripNames)
            verify(part(window.contentItem, name).visible, name + " back")
    }

    // With a modal popup open a press on a strip is a press outside it: the
    // popup closes and no resize starts.
    function test_pressWithPopupOpen() {
        const window = makeWindow()
        const help = findChild(window, "helpPopup")
        help.open()
        tryCompare(help, "opened", true)
        mousePress(window.contentItem, 3, 250)
        mouseRelease(window.contentItem, 3, 250)
        tryCompare(help, "visible", false)
        compare(window.resizes, [])
    }
}
