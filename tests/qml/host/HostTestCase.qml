import QtQuick
import VantreloTest
import "../common"

// Helpers shared by the host, remote and timer windows' tests.
VantreloTestCase {
    id: hostCase

    width: 800
    height: 600

    Component { id: fakeBackendComponent; FakeBackend {} }

    function makeBackend() {
        return createTemporaryObject(fakeBackendComponent, hostCase)
    }

    function clickPart(root, name, button) {
        const item = part(root, name)
        mouseClick(item, item.width / 2, item.height / 2, button === undefined ? Qt.LeftButton : button)
    }

    // A frameless window's header: a left press on the title starts a move,
    // a left click on the close button hides the window, other buttons do
    // nothing; the drag area ends where the close button begins.
    function headerButtonCases() {
        return [
            { tag: "left", button: Qt.LeftButton, hides: true, drags: true },
            { tag: "right", button: Qt.RightButton, hides: false, drags: false },
            { tag: "middle", button: Qt.MiddleButton, hides: false, drags: false }
        ]
    }

    function checkCloseAndHeader(window, data) {
        showWindow(window)
        const drag = part(window.contentItem, "dragArea")
        const title = part(window.contentItem, "title")
        const close = part(window.contentItem, "closeButton")
        compare(drag.x + drag.width, close.x, "the drag area ends at the close button")
        mousePress(title, 5, 5, data.button)
        compare(drag.pressed, data.drags)
        mouseRelease(title, 5, 5, data.button)
        mousePress(close, 5, 5, data.button)
        verify(!drag.pressed)
        mouseRelease(close, 5, 5, data.button)
        compare(window.visible, !data.hides)
    }
}
