import QtQuick
import QtTest
import Vantrelo

SlidesTestCase {
    name: "AssignSlidePopup"

    Item {
        id: host
        width: 800
        height: 1000
    }

    Component {
        id: popupComponent
        AssignSlidePopup {}
    }

    function make(slides) {
        return createTemporaryObject(popupComponent, host, { backend: makeBackend(slides) })
    }

    function openFor(popup, slot) {
        popup.openFor(slot)
        tryCompare(popup, "opened", true)
        waitForItemPolished(part(popup.contentItem, "slideList"))
    }

    function rows(popup) {
        const list = part(popup.contentItem, "slideList")
        list.forceLayout()
        return delegates(list.contentItem, "slideRow").filter(r => r.visible).sort((a, b) => a.y - b.y)
    }

    function names(popup) { return rows(popup).map(r => r.folderName) }

    function search(popup, text) {
        part(popup.contentItem, "searchField").text = text
    }

    function test_filter_data() {
        return [
            { tag: "empty", query: "", shown: ["Intro", "Outro", "ContentShow"] },
            { tag: "blanks", query: "   ", shown: ["Intro", "Outro", "ContentShow"] },
            { tag: "capitals", query: "INTRO", shown: ["Intro"] },
            { tag: "folder end and type start", query: "tro qu", shown: ["Outro"] },
            { tag: "type then folder", query: "quiz outro", shown: [] },
            { tag: "media file name not searched", query: "photo.jpg", shown: [] },
            { tag: "cue name not searched", query: "fanfare", shown: [] },
            { tag: "type", query: "music", shown: ["ContentShow"] }
        ]
    }

    function test_filter(data) {
        const popup = make()
        openFor(popup, 4)
        search(popup, data.query)
        compare(names(popup), data.shown)
        // Shown rows stand 58 + 8 apart, with no gaps for hidden ones.
        compare(rows(popup).map(r => r.y), data.shown.map((n, i) => i * 66))
        compare(popup.slideMatches("Intro", "Default"), data.shown.indexOf("Intro") >= 0)
        popup.close()
    }

    function test_rows() {
        const popup = make()
        openFor(popup, 0)
        const shown = rows(popup)
        compare(shown.map(r => part(r, "detail").text), ["Default / 3 + cue", "Quiz / 1", "Music / 0"])
        compare(shown[0].height, 58)
        compare(shown[0].width, part(popup.contentItem, "slideList").width)
        compare(part(shown[0], "name").textFormat, Text.PlainText)
        compare([popup.width, popup.height], [460, 500])
        popup.close()
    }

    function test_assign_data() {
        return [
            { tag: "slot 0, row 1", slot: 0, query: "", click: 1, call: "assignQuickSlide(0, 1)" },
            { tag: "slot 11, filtered", slot: 11, query: "show", click: 0, call: "assignQuickSlide(11, 2)" }
        ]
    }

    // A row click assigns the slot shown on opening the row's library slide.
    function test_assign(data) {
        const popup = make()
        openFor(popup, data.slot)
        search(popup, data.query)
        const row = rows(popup)[data.click]
        mouseClick(row, 10, 10, Qt.RightButton)
        verify(popup.opened, "a right click does nothing")
        mouseClick(row, 10, 10)
        tryCompare(popup, "visible", false)
        compare(callTexts(popup.backend), [data.call])
    }

    function test_clearAndNewSlide() {
        const popup = make([])
        openFor(popup, 7)
        compare(rows(popup).length, 0)
        search(popup, "zzz")
        mouseClick(part(popup.contentItem, "newSlideButton"), 16, 16, Qt.MiddleButton)
        verify(popup.opened, "New slide leaves the popup open")
        // The new slide arrives and stays hidden while the query misses it.
        popup.backend.setSlides(true, [{ folderName: "NewSlide_1" }])
        compare(rows(popup).length, 0)
        search(popup, "newslide_1 default")
        compare(names(popup), ["NewSlide_1"])
        mouseClick(part(popup.contentItem, "clearButton"), 16, 16, Qt.RightButton)
        tryCompare(popup, "visible", false)
        compare(callTexts(popup.backend), ["createLibrarySlide()", "clearQuickSlide(7)"])
    }

    function test_queryKeptAcrossOpenings() {
        const popup = make()
        openFor(popup, 2)
        search(popup, "outro")
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        openFor(popup, 5)
        compare(part(popup.contentItem, "searchField").text, "outro")
        compare(names(popup), ["Outro"])
        compare(popup.quickIndex, 5)
        mouseClick(host, 2, 2)
        tryCompare(popup, "visible", false)
        compare(popup.backend.calls.length, 0)
    }

    function test_followsRowChanges() {
        const popup = make()
        openFor(popup, 0)
        search(popup, "quiz")
        compare(names(popup), ["Outro"])
        popup.backend.setLibrarySlide(0, { folderName: "Intro", type: "Quiz" })
        compare(names(popup), ["Intro", "Outro"])
        compare(part(rows(popup)[0], "detail").text, "Quiz / 0")
        popup.close()
    }

    function test_size_data() {
        return [
            { tag: "500 high", w: 800, h: 500, width: 460, height: 430 },
            { tag: "1000 high", w: 800, h: 1000, width: 460, height: 500 },
            { tag: "400 wide", w: 400, h: 1000, width: 360, height: 500 }
        ]
    }

    function test_size(data) {
        host.width = data.w
        host.height = data.h
        const popup = make()
        compare([popup.width, popup.height], [data.width, data.height])
        host.width = 800
        host.height = 1000
    }
}
