import QtQuick
import QtTest
import Vantrelo

SlidesTestCase {
    name: "SlideDialog"

    Item {
        id: host
        width: 608
        height: 500
    }

    Component {
        id: dialogComponent
        SlideDialog {}
    }

    function make(parentItem) {
        const dialog = createTemporaryObject(dialogComponent, parentItem || host, { backend: makeBackend() })
        return dialog
    }

    function openOn(dialog, index, name, type) {
        dialog.openEditor(index, name, type)
        tryCompare(dialog, "opened", true)
    }

    function test_openShowsTheHandedValues() {
        const dialog = make()
        openOn(dialog, 2, "Intro", "Quiz")
        compare(part(dialog.contentItem, "folderField").text, "Intro")
        compare(part(dialog.contentItem, "typeField").text, "Quiz")
        compare(part(dialog.contentItem, "title").text, "Slide")
        compare([dialog.width, dialog.height], [420, 242])
        compare(dialog.x, (608 - 420) / 2)
        compare(dialog.y, (500 - 242) / 2)
        verify(dialog.modal)
        verify(!part(dialog.contentItem, "folderField").activeFocus)
        mouseClick(part(dialog.contentItem, "saveButton"))
        tryCompare(dialog, "visible", false)
        compare(callTexts(dialog.backend), ["updateLibrarySlide(2, Intro, Quiz)"])
    }

    function test_saveHandsTheTypedTexts() {
        const dialog = make()
        openOn(dialog, 1, "Outro", "Quiz")
        typeInto(part(dialog.contentItem, "folderField"), "  a b/c:d  ")
        compare(dialog.slideName, "  a b/c:d  ")
        typeInto(part(dialog.contentItem, "typeField"), "")
        compare(dialog.slideType, "")
        keyClick(Qt.Key_Return)
        verify(dialog.opened, "Enter does not commit")
        compare(dialog.backend.calls.length, 0)
        mouseClick(part(dialog.contentItem, "saveButton"))
        tryCompare(dialog, "visible", false)
        compare(callTexts(dialog.backend), ["updateLibrarySlide(1,   a b/c:d  , )"])
    }

    function test_closeWithoutCommit_data() {
        return [
            { tag: "cancel", how: "cancel" },
            { tag: "escape", how: "escape" },
            { tag: "press outside", how: "outside" },
            { tag: "right click on save", how: "rightSave" }
        ]
    }

    function test_closeWithoutCommit(data) {
        const dialog = make()
        openOn(dialog, 0, "Intro", "Default")
        typeInto(part(dialog.contentItem, "folderField"), "Abandoned")
        if (data.how === "cancel") {
            mouseClick(part(dialog.contentItem, "cancelButton"))
        } else if (data.how === "escape") {
            keyClick(Qt.Key_Escape)
        } else if (data.how === "outside") {
            mouseClick(host, 5, 5)
        } else {
            mouseClick(part(dialog.contentItem, "saveButton"), 10, 10, Qt.RightButton)
            verify(dialog.opened)
            keyClick(Qt.Key_Escape)
        }
        tryCompare(dialog, "visible", false)
        compare(dialog.backend.calls.length, 0)
        // The next opening shows what it is handed, never the abandoned text.
        openOn(dialog, 0, "Intro", "Default")
        compare(part(dialog.contentItem, "folderField").text, "Intro")
        dialog.close()
    }

    function test_width_data() {
        return [
            { tag: "400", parentWidth: 400, width: 360 },
            { tag: "1000", parentWidth: 1000, width: 420 }
        ]
    }

    function test_width(data) {
        host.width = data.parentWidth
        const dialog = make()
        compare(dialog.width, data.width)
        compare(dialog.height, 242)
        host.width = 608
    }
}
