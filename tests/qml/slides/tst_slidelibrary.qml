import QtQuick
import QtTest
import Vantrelo

SlidesTestCase {
    name: "SlideLibrary"

    Component {
        id: libraryComponent
        SlideLibrary {
            property var requests: []
            onEditSlideRequested: (index, folderName, slideType) =>
                requests = requests.concat([[index, folderName, slideType]])
        }
    }

    function make(slides) {
        const library = createTemporaryObject(libraryComponent, this,
                                              { backend: makeBackend(slides), width: 712, height: 430 })
        mouseMove(this, width - 1, height - 1)
        settle(library)
        return library
    }

    function settle(library) {
        settleLibrary(library)
    }

    function card(library, row) { return delegateAt(library, "slideCard", row) }

    function search(library, text) {
        part(library, "searchField").text = text
        settle(library)
    }

    function test_search_data() {
        return [
            { tag: "empty", query: "", shown: ["Intro", "Outro", "ContentShow"] },
            { tag: "blanks only", query: "  \t ", shown: ["Intro", "Outro", "ContentShow"] },
            { tag: "folder", query: "intr", shown: ["Intro"] },
            { tag: "capitals", query: "OUTRO", shown: ["Outro"] },
            { tag: "type", query: "quiz", shown: ["Outro"] },
            { tag: "surrounding blanks", query: "  music ", shown: ["ContentShow"] },
            { tag: "folder then type", query: "intro default", shown: ["Intro"] },
            { tag: "type then folder", query: "default intro", shown: [] },
            { tag: "media file name", query: "logo.png", shown: ["Intro"] },
            { tag: "media folders not searched", query: "content", shown: ["ContentShow"] },
            { tag: "attached cue", query: "fanfare", shown: ["Intro"] },
            { tag: "across file names", query: "clip.mp4 logo", shown: ["Intro"] },
            { tag: "no match", query: "zzz", shown: [] }
        ]
    }

    function test_search(data) {
        const library = make()
        search(library, data.query)
        compare(library.searchText, data.query)
        compare(shownNames(library), data.shown)
        // Hidden cards take neither space nor spacing.
        const heights = { Intro: 168, Outro: 168, ContentShow: 94 }
        const expected = data.shown.reduce((sum, n) => sum + heights[n], 0) + 9 * Math.max(0, data.shown.length - 1)
        compare(part(library, "cardList").contentHeight, expected)
        // The view's own match function answers by the same rules.
        const intro = defaultSlides[0]
        compare(library.slideMatches(intro.folderName, intro.type, intro.mediaPaths, intro.cueNames),
                data.shown.indexOf("Intro") >= 0)
        compare(library.slideMatches("ContentShow", "Music"), data.shown.indexOf("ContentShow") >= 0)
    }

    function test_typedQueryFiltersOnEveryKey() {
        const library = make()
        const field = part(library, "searchField")
        mouseClick(field)
        keyClick("o")
        settle(library)
        compare(shownNames(library), ["Intro", "Outro", "ContentShow"])
        keyClick("u")
        settle(library)
        compare(shownNames(library), ["Outro"])
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        settle(library)
        compare(shownNames(library), ["Intro", "Outro", "ContentShow"])
        compare([0, 1, 2].map(i => card(library, i).y), [0, 177, 354])
    }

    function test_searchFollowsRowChanges() {
        const library = make()
        search(library, "fanfare")
        compare(shownNames(library), ["Intro"])
        // The cue is removed: its name is no longer searched.
        library.backend.setLibrarySlide(0, { folderName: "Intro", type: "Default",
                                             mediaPaths: ["Content/Intro/photo.jpg", "Content/Intro/clip.mp4"] })
        settle(library)
        compare(shownNames(library), [])
        library.backend.setLibrarySlide(2, { folderName: "Fanfare night", type: "Music" })
        settle(library)
        compare(shownNames(library), ["Fanfare night"])
        // A new last row is searched too.
        library.backend.setSlides(true, defaultSlides.concat([{ folderName: "NewSlide_4" }]))
        search(library, "newslide")
        compare(shownNames(library), ["NewSlide_4"])
    }

    function test_cards() {
        const library = make()
        const rows = [
            { height: 168, info: "Default / 3 + cues", placeholder: false, icon: "play", strip: true },
            { height: 168, info: "Quiz / 1", placeholder: true, icon: "play", strip: true },
            { height: 94, info: "Music / 0", placeholder: true, icon: "image", strip: false }
        ]
        for (let row = 0; row < rows.length; ++row) {
            const c = card(library, row)
            const expected = rows[row]
            compare(c.height, expected.height, "row " + row)
            compare(c.width, 712)
            compare(part(c, "title").text, defaultSlides[row].folderName)
            compare(part(c, "title").textFormat, Text.PlainText)
            compare(part(c, "info").text, expected.info)
            compare(part(c, "placeholder").visible, expected.placeholder)
            compare(part(c, "placeholder").name, expected.icon)
            compare(part(c, "thumbnailImage").visible, !expected.placeholder)
            compare(part(c, "stripLoader").active, expected.strip)
            compareColor(c.color, AppTheme.tile, "card " + row)
            compareColor(c.border.color, AppTheme.border)
        }
        const image = part(card(library, 0), "thumbnailImage")
        verify(image.asynchronous)
        compare(image.sourceSize, Qt.size(72, 70))
        compare(image.fillMode, Image.PreserveAspectCrop)
        verify(image.file.toString().endsWith("/Content/Intro/photo.jpg"))
        compare(part(card(library, 0), "stripLoader").y, 70 + 8)

        // The first media added to an empty slide grows its card.
        library.backend.setLibrarySlide(2, { folderName: "ContentShow", type: "Music",
                                             mediaPaths: ["Content/ContentShow/a.png"] })
        settle(library)
        compare(card(library, 2).height, 168)
        compare(part(card(library, 2), "placeholder").visible, false)
        verify(part(card(library, 2), "mediaFlick").visible)
    }

    function test_emptyLibrary() {
        const library = make([])
        compare(delegates(library, "slideCard").length, 0)
        compare(part(library, "editButton").visible, false)
        compare(part(library, "cardList").contentHeight, 0)
        // Without the edit button the field reaches the new-slide button.
        compare(part(library, "searchField").width, 712 - 32 - 8)
    }

    function test_selection() {
        const library = make()
        const edit = part(library, "editButton")
        compare(library.selectedIndex, -1)
        compare(edit.visible, false)

        mouseClick(card(library, 1), 300, 10, Qt.RightButton)
        mouseClick(card(library, 1), 300, 10, Qt.MiddleButton)
        compare(library.selectedIndex, -1)

        mouseClick(part(card(library, 1), "title"))
        compare([library.selectedIndex, library.selectedName, library.selectedType], [1, "Outro", "Quiz"])
        verify(edit.visible)
        tryCompare(part(library, "searchField"), "width", 712 - 2 * 32 - 2 * 8)
        compareColor(card(library, 1).color, AppTheme.surfaceSoft)
        compareColor(card(library, 1).border.color, AppTheme.accent)

        // The thumbnail and the card's ground select too; the strip does not.
        mouseClick(part(card(library, 0), "thumbnail"))
        compare(library.selectedIndex, 0)
        mouseClick(part(card(library, 1), "mediaFlick"), 400, 30)
        compare(library.selectedIndex, 0)
        mouseClick(card(library, 2), 600, 20)
        compare([library.selectedIndex, library.selectedName], [2, "ContentShow"])

        // A hidden selected card stays selected and is the one edited.
        search(library, "intro")
        compare(shownNames(library), ["Intro"])
        verify(edit.visible)
        for (const button of [Qt.LeftButton, Qt.RightButton, Qt.MiddleButton])
            mouseClick(edit, 16, 16, button)
        compare(library.requests, [[2, "ContentShow", "Music"], [2, "ContentShow", "Music"],
                                   [2, "ContentShow", "Music"]])
    }

    function test_editCarriesTheRowsCurrentValues() {
        const library = make()
        mouseClick(part(card(library, 0), "title"))
        // The editor saved a new name and type meanwhile.
        library.backend.setLibrarySlide(0, { folderName: "Opening", type: "Quiz" })
        settle(library)
        compare(part(card(library, 0), "title").text, "Opening")
        compare(library.selectedName, "Intro")
        mouseClick(part(library, "editButton"))
        compare(library.requests, [[0, "Opening", "Quiz"]])
    }

    function test_hover() {
        const library = make()
        const c = card(library, 0)
        mouseMove(c, 600, 20)
        tryVerify(() => Qt.colorEqual(c.color, AppTheme.tileHover))
        compareColor(c.border.color, AppTheme.border)
        mouseClick(c, 600, 20)
        compareColor(c.color, AppTheme.surfaceSoft, "selection wins over hover")
    }

    function test_cardButtons_data() {
        return [
            { tag: "left", button: Qt.LeftButton },
            { tag: "right", button: Qt.RightButton },
            { tag: "middle", button: Qt.MiddleButton }
        ]
    }

    function test_cardButtons(data) {
        const library = make()
        const c = card(library, 1)
        const look = {
            addMediaButton: ["image", "Add media", false],
            openFolderButton: ["folder", "Open slide folder", false],
            deleteButton: ["trash", "Delete slide", true]
        }
        for (const name in look) {
            const b = part(c, name)
            compare([b.iconName, b.tip, b.dangerFill], look[name])
            compare([b.width, b.height, b.iconSize], [28, 28, 14])
        }
        mouseClick(part(c, "addMediaButton"), 14, 14, data.button)
        mouseClick(part(c, "openFolderButton"), 14, 14, data.button)
        mouseClick(part(library, "newSlideButton"), 16, 16, data.button)
        compare(library.selectedIndex, -1, "buttons do not select")

        // Deleting any card clears the selection first.
        mouseClick(part(card(library, 0), "title"))
        compare(library.selectedIndex, 0)
        mouseClick(part(c, "deleteButton"), 14, 14, data.button)
        compare(library.selectedIndex, -1)
        compare(part(library, "editButton").visible, false)
        compare(library.selectedName, "Intro")
        compare(callTexts(library.backend), ["addMediaToLibrarySlide(1)", "openLibraryFolder(1)",
                                             "createLibrarySlide()", "deleteLibrarySlide(1)"])
    }

    function test_header() {
        const library = make()
        const field = part(library, "searchField")
        compare(field.placeholderText, "Search")
        const add = part(library, "newSlideButton")
        compare([add.iconName, add.tip, add.width, add.height, add.iconSize], ["plus", "New slide", 32, 32, 16])
        compare(add.mapToItem(library, 0, 0).x, 712 - 32)
        const edit = part(library, "editButton")
        compare([edit.iconName, edit.tip, edit.iconSize], ["edit", "Edit selected slide", 16])
        const list = part(library, "cardList")
        compare(list.y, 34 + 10)
        compare(list.height, 430 - 44)
        verify(list.clip)
        compare(list.boundsBehavior, Flickable.StopAtBounds)
        compare(list.contentWidth, 712)
    }

    function test_fileName_data() {
        return [
            { tag: "stored", path: "Content/Intro/photo.jpg", name: "photo.jpg" },
            { tag: "windows", path: "C:\\Show\\clip.mp4", name: "clip.mp4" },
            { tag: "bare", path: "clip.mp4", name: "clip.mp4" },
            { tag: "trailing separator", path: "Content/Intro/", name: "" }
        ]
    }

    function test_fileName(data) {
        const library = make([])
        compare(library.fileName(data.path), data.name)
    }
}
