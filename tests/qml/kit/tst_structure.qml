import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo
import "../common"

// AppPanel, AppModalOverlay and WindowResizeHandle.
VantreloTestCase {
    name: "Structure"

    Component {
        id: panelComponent
        AppPanel {
            property alias child: filler
            width: 200
            height: 120
            Rectangle {
                id: filler
                anchors.fill: parent
                color: "#00ff00"
            }
        }
    }

    function test_panel() {
        const panel = createTemporaryObject(panelComponent, this)
        compare(panel.padding, 14)
        compare(panel.radius, AppTheme.panelRadius)
        compareColor(panel.color, AppTheme.surface, "fill")
        compareColor(panel.border.color, AppTheme.border, "border")
        compare(panel.border.width, 1)
        verify(panel.clip)
        // Declared children land in the padded content item.
        compare(panel.child.parent, part(panel, "content"))
        compare(panel.child.width, 200 - 28)
        compare(panel.child.height, 120 - 28)

        panel.panelColor = AppTheme.surfaceRaised
        compareColor(panel.color, AppTheme.surfaceRaised, "panelColor")
    }

    function test_panelPadding_data() {
        return [{ tag: "0", padding: 0 }, { tag: "10", padding: 10 }, { tag: "12", padding: 12 }]
    }

    function test_panelPadding(data) {
        const panel = createTemporaryObject(panelComponent, this, { padding: data.padding })
        const origin = panel.child.mapToItem(panel, 0, 0)
        compare(origin.x, data.padding)
        compare(origin.y, data.padding)
        compare(panel.child.width, 200 - 2 * data.padding)
        compare(panel.child.height, 120 - 2 * data.padding)
        waitForRendering(panel)
        // With padding 0 the child covers the panel's own border.
        const shot = grabImage(panel)
        verify(pixelNear(shot, 100, data.padding, "#00ff00"), "child edge: " + shot.pixel(100, data.padding))
        if (data.padding > 0)
            verify(!pixelNear(shot, 100, data.padding - 1, "#00ff00"), "inside the padding")
    }

    // A window with an overlay filling it and a modal popup dimmed by one.
    Component {
        id: overlayWindow
        Window {
            property alias overlay: overlay
            property alias popup: popup
            width: 320
            height: 220
            visible: true
            AppModalOverlay {
                id: overlay
                anchors.fill: parent
            }
            Popup {
                id: popup
                modal: true
                width: 100
                height: 60
                Overlay.modal: AppModalOverlay {}
            }
        }
    }

    function checkDim(dim, rounded) {
        compare(dim.anchors.margins, rounded ? 5 : 0)
        compare(dim.radius, rounded ? AppTheme.shellRadius : 0)
        compareColor(dim.color, AppTheme.overlay, "dim")
    }

    function test_overlayFollowsWindowVisibility_data() {
        return [
            { tag: "normal", visibility: Window.Windowed, rounded: true },
            { tag: "maximised", visibility: Window.Maximized, rounded: false },
            { tag: "full screen counts as not maximised", visibility: Window.FullScreen, rounded: true }
        ]
    }

    function test_overlayFollowsWindowVisibility(data) {
        const window = createTemporaryObject(overlayWindow, this)
        waitForRendering(window.contentItem)
        window.visibility = data.visibility
        tryCompare(window, "visibility", data.visibility)
        compare(window.overlay.hostWindow, window)
        // The platform confirms the change a little later.
        tryCompare(window.overlay, "roundedHost", data.rounded)
        checkDim(part(window.overlay, "dim"), data.rounded)
    }

    Component { id: bareOverlay; AppModalOverlay {} }

    function test_overlayWithoutWindowIsSquare() {
        const overlay = bareOverlay.createObject(null)
        verify(!overlay.hostWindow)
        verify(!overlay.roundedHost)
        checkDim(part(overlay, "dim"), false)
        overlay.destroy()
    }

    function test_popupOverlayReshapesWhileOpen() {
        const window = createTemporaryObject(overlayWindow, this)
        window.visibility = Window.Maximized
        tryCompare(window.overlay, "roundedHost", false)
        window.popup.open()
        tryCompare(window.popup, "opened", true)
        // The dim of the open popup, which the controls create in the
        // window's overlay layer.
        const dim = findChild(window.overlay.Overlay.overlay, "dim")
        verify(dim)
        checkDim(dim, false)
        window.visibility = Window.Windowed
        tryCompare(dim.anchors, "margins", 5)
        checkDim(dim, true)
        window.popup.close()
    }

    // A window that records resize requests instead of handing them on,
    // since a headless platform carries none out.
    Component {
        id: handleWindow
        Window {
            property alias handle: handle
            property var requests: []
            function startSystemResize(edges) {
                requests = requests.concat([edges])
                return false
            }
            width: 200
            height: 200
            visible: true
            WindowResizeHandle {
                id: handle
                x: 50
                y: 50
                width: 40
                height: 40
            }
        }
    }

    function test_handleCursor_data() {
        return [
            { tag: "default right", edge: Qt.RightEdge, cursor: Qt.SizeHorCursor, flags: "R" },
            { tag: "left", edge: Qt.LeftEdge, cursor: Qt.SizeHorCursor, flags: "L" },
            { tag: "top", edge: Qt.TopEdge, cursor: Qt.SizeVerCursor, flags: "T" },
            { tag: "bottom", edge: Qt.BottomEdge, cursor: Qt.SizeVerCursor, flags: "B" },
            { tag: "top left", edge: Qt.LeftEdge | Qt.TopEdge, cursor: Qt.SizeFDiagCursor, flags: "LT" },
            { tag: "bottom right", edge: Qt.RightEdge | Qt.BottomEdge, cursor: Qt.SizeFDiagCursor, flags: "RB" },
            { tag: "top right", edge: Qt.RightEdge | Qt.TopEdge, cursor: Qt.SizeBDiagCursor, flags: "RT" },
            { tag: "bottom left", edge: Qt.LeftEdge | Qt.BottomEdge, cursor: Qt.SizeBDiagCursor, flags: "LB" },
            { tag: "no flag", edge: 0, cursor: Qt.SizeVerCursor, flags: "" }
        ]
    }

    function test_handleCursor(data) {
        const window = createTemporaryObject(handleWindow, this)
        const handle = window.handle
        if (data.tag !== "default right")
            handle.edge = data.edge
        compare(handle.edge, data.edge)
        compare(handle.thickness, 8)
        compare(part(handle, "mouseArea").cursorShape, data.cursor)
        compare(handle.hasLeft, data.flags.indexOf("L") >= 0)
        compare(handle.hasRight, data.flags.indexOf("R") >= 0)
        compare(handle.hasTop, data.flags.indexOf("T") >= 0)
        compare(handle.hasBottom, data.flags.indexOf("B") >= 0)
    }

    function test_onlyLeftPressStartsResize_data() {
        return [
            { tag: "left", button: Qt.LeftButton, starts: true },
            { tag: "right", button: Qt.RightButton, starts: false },
            { tag: "middle", button: Qt.MiddleButton, starts: false }
        ]
    }

    function test_onlyLeftPressStartsResize(data) {
        const window = createTemporaryObject(handleWindow, this)
        window.handle.edge = Qt.LeftEdge | Qt.BottomEdge
        waitForRendering(window.contentItem)
        mousePress(window.handle, 10, 10, data.button)
        mouseRelease(window.handle, 10, 10, data.button)
        compare(window.requests, data.starts ? [Qt.LeftEdge | Qt.BottomEdge] : [])
    }
}
