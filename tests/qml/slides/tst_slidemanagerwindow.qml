import QtQuick
import QtTest
import Vantrelo

SlidesTestCase {
    name: "SlideManagerWindow"

    Component {
        id: windowComponent
        SlideManagerWindow {}
    }

    function make(props) {
        const window = createTemporaryObject(windowComponent, this,
                                             Object.assign({ backend: makeBackend() }, props || {}))
        return window
    }

    function openShown(window) {
        window.openManager()
        tryCompare(window, "visible", true)
        tryCompare(part(window.contentItem, "shell"), "width", window.width - 12)
        const list = part(window.contentItem, "cardList")
        tryVerify(() => list.height > 0)
        list.forceLayout()
    }

    function test_placement_data() {
        return [
            { tag: "origin", ox: 0, oy: 0, x: 48, y: 48 },
            { tag: "300,200", ox: 300, oy: 200, x: 348, y: 248 },
            { tag: "left of the primary screen", ox: -30, oy: 10, x: 40, y: 58 },
            { tag: "left of and above", ox: -1900, oy: -100, x: 40, y: 40 }
        ]
    }

    function test_placement(data) {
        const window = make({ ownerX: data.ox, ownerY: data.oy })
        verify(!window.visible, "hidden at creation")
        window.openManager()
        compare([window.x, window.y], [data.x, data.y])
        verify(window.visible)
        // Moved elsewhere and opened again: back beside the owner, size kept.
        window.x = 600
        window.width = 900
        window.openManager()
        compare([window.x, window.y, window.width], [data.x, data.y, 900])
        window.hide()
    }

    function test_settings() {
        const window = make()
        compare([window.width, window.height], [760, 520])
        compare([window.minimumWidth, window.minimumHeight], [620, 430])
        compare(window.title, "VELMORANTE SAMPLER / Slides")
        compareColor(window.color, "transparent")
        verify(window.flags & Qt.FramelessWindowHint)
        verify(window.flags & Qt.Window)
    }

    function test_geometry_data() {
        return [
            { tag: "initial", w: 760, h: 520, header: 732, view: [712, 430] },
            { tag: "minimum", w: 620, h: 430, header: 592, view: [572, 340] },
            { tag: "large", w: 1200, h: 900, header: 1172, view: [1152, 810] }
        ]
    }

    function test_geometry(data) {
        const window = make()
        window.width = data.w
        window.height = data.h
        openShown(window)
        const root = window.contentItem
        const shell = part(root, "shell")
        compare([shell.x, shell.y, shell.width, shell.height], [6, 6, data.w - 12, data.h - 12])
        compare(shell.radius, AppTheme.shellRadius)
        const header = part(root, "header")
        compare([header.width, header.height], [data.header, 34])
        const library = part(root, "slideLibrary")
        compare([library.width, library.height], data.view)
        const close = part(root, "closeButton")
        compare([close.width, close.height], [38, 30])
        compare(close.mapToItem(header, 0, 0).x + 38, data.header)
        const drag = part(root, "dragArea")
        compare([drag.x, drag.width, drag.height], [0, data.header - 38, 34])
        compare(drag.acceptedButtons, Qt.LeftButton)
        compare(part(root, "title").text, "VELMORANTE SAMPLER / Slides")
        compare(part(root, "title").font.pixelSize, 13)

        // Resize strips along the right and bottom edges and in the corner.
        const handles = {
            rightHandle: [Qt.RightEdge, data.w - 8, 0, 8, data.h],
            bottomHandle: [Qt.BottomEdge, 0, data.h - 8, data.w, 8],
            cornerHandle: [Qt.RightEdge | Qt.BottomEdge, data.w - 14, data.h - 14, 14, 14]
        }
        for (const name in handles) {
            const h = part(root, name)
            compare([h.edge, h.x, h.y, h.width, h.height], handles[name], name)
        }
        window.hide()
    }

    function test_closeOnlyHidesAndKeepsTheView() {
        const window = make()
        openShown(window)
        const library = part(window.contentItem, "slideLibrary")
        const field = part(library, "searchField")
        field.text = "outro"
        mouseClick(part(delegateAt(library, "slideCard", 1), "title"))
        const close = part(window.contentItem, "closeButton")
        mouseClick(close, 10, 10, Qt.RightButton)
        mouseClick(close, 10, 10, Qt.MiddleButton)
        verify(window.visible)
        mouseClick(close)
        tryCompare(window, "visible", false)
        window.openManager()
        tryCompare(window, "visible", true)
        compare(library.searchText, "outro")
        compare(library.selectedIndex, 1)
        window.hide()
    }

    function test_editRequestOpensTheEditor() {
        const window = make()
        openShown(window)
        const library = part(window.contentItem, "slideLibrary")
        const card = delegateAt(library, "slideCard", 1)
        mouseClick(part(card, "title"))
        mouseClick(part(library, "editButton"))
        const dialog = part(window, "slideDialog")
        tryCompare(dialog, "opened", true)
        compare([dialog.slideIndex, dialog.slideName, dialog.slideType], [1, "Outro", "Quiz"])
        compare(dialog.width, 420)
        compare(dialog.parent, part(window.contentItem, "shell"))
        // Modal: the close button does not react while it is open.
        mouseClick(part(window.contentItem, "closeButton"))
        tryCompare(dialog, "visible", false)
        verify(window.visible)
        window.hide()
    }
}
