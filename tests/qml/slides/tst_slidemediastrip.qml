import QtQuick
import QtTest
import Vantrelo

SlidesTestCase {
    name: "SlideMediaStrip"

    width: 1200

    Component {
        id: libraryComponent
        SlideLibrary {}
    }

    // One slide: a still, a video with a cue, a repeating video with a cue,
    // an "again" video, a still with a cue.
    readonly property var stripSlide: ({
        folderName: "Show", type: "Default", catalogPath: "Content/Show",
        mediaPaths: ["Content/Show/photo.jpg", "Content/Show/clip.mp4", "Content/Show/loop.MOV",
                     "Content/Show/AGAIN-intro.mp4", "C:\\Shows\\logo.png"],
        cueNames: ["", "Fanfare", "Drums", "", "Bell"],
        repeats: [false, false, true, true, false]
    })

    // Wide enough for the five tiles of stripSlide, unless told otherwise.
    function make(slides, w) {
        const library = createTemporaryObject(libraryComponent, this,
                                              { backend: makeBackend(slides || [stripSlide]), width: w || 1100,
                                                height: 430 })
        mouseMove(this, width - 1, height - 1)
        settleLibrary(library)
        return library
    }

    function tiles(library) { return delegates(part(library, "mediaFlick"), "mediaTile") }
    function tile(library, i) { return tiles(library)[i] }

    function test_tiles_data() {
        return [
            { tag: "still", i: 0, caption: "photo.jpg", cue: "no cue", video: false, hasCue: false, repeats: false,
              border: AppTheme.inputBorder, placeholder: false, icon: "image", rowWidth: 112 },
            { tag: "video with cue", i: 1, caption: "clip.mp4", cue: "Fanfare", video: true, hasCue: true,
              repeats: false, border: AppTheme.accent, placeholder: true, icon: "play", rowWidth: 135 },
            { tag: "repeating video with cue", i: 2, caption: "loop.MOV", cue: "Drums", video: true, hasCue: true,
              repeats: true, border: AppTheme.success, placeholder: true, icon: "play", rowWidth: 135 },
            { tag: "again video", i: 3, caption: "AGAIN-intro.mp4", cue: "no cue", video: true, hasCue: false,
              repeats: true, border: AppTheme.success, placeholder: true, icon: "play", rowWidth: 112 },
            { tag: "windows path with cue", i: 4, caption: "logo.png", cue: "Bell", video: false, hasCue: true,
              repeats: false, border: AppTheme.accent, placeholder: false, icon: "image", rowWidth: 135 }
        ]
    }

    function test_tiles(data) {
        const library = make()
        const t = tile(library, data.i)
        compare([t.width, t.height], [206, 66])
        compare(t.x, data.i * (206 + 7))
        compare([t.isVideo, t.hasCue, t.repeats], [data.video, data.hasCue, data.repeats])
        compare(part(t, "fileCaption").text, data.caption)
        compare(part(t, "fileCaption").elide, Text.ElideMiddle)
        compare(part(t, "cueCaption").text, data.cue)
        compareColor(part(t, "cueCaption").color, data.hasCue ? AppTheme.accent : AppTheme.muted)
        compareColor(t.border.color, data.border, "border")
        compare(part(t, "placeholder").visible, data.placeholder)
        compare(part(t, "placeholder").name, data.icon)
        const picture = part(t, "picture")
        compare(picture.source.toString() !== "", !data.video)
        compare(picture.sourceSize, Qt.size(36, 48))
        verify(picture.asynchronous)
        compare(part(t, "buttonRow").width, data.rowWidth)

        const first = data.i === 0
        const last = data.i === stripSlide.mediaPaths.length - 1
        compare(part(t, "earlierButton").enabled, !first)
        compare(part(t, "laterButton").enabled, !last)
        compare(part(t, "repeatButton").enabled, data.video)
        compare(part(t, "repeatButton").accentFill, data.repeats)
        compare(part(t, "cueButton").accentFill, data.hasCue)
        compare(part(t, "cueButton").tip, data.hasCue ? "Left: change cue\nRight: remove cue" : "Assign cue sound")
        compare(part(t, "removeCueButton").visible, data.hasCue)
        const del = part(t, "deleteMediaButton")
        compare(del.x, data.hasCue ? 5 * 23 : 4 * 23)
        for (const name of ["earlierButton", "laterButton", "repeatButton", "cueButton", "removeCueButton",
                            "deleteMediaButton"])
            compare([part(t, name).width, part(t, name).height, part(t, name).iconSize], [20, 20, 11], name)
    }

    function test_buttonCalls_data() {
        return [
            { tag: "left", button: Qt.LeftButton },
            { tag: "right", button: Qt.RightButton },
            { tag: "middle", button: Qt.MiddleButton }
        ]
    }

    // Every button but the cue button acts alike on all three mouse buttons.
    function test_buttonCalls(data) {
        const library = make([stripSlide, stripSlide])
        const t = delegates(delegateAt(library, "slideCard", 1), "mediaTile")[2]
        for (const name of ["earlierButton", "laterButton", "repeatButton", "removeCueButton", "deleteMediaButton"])
            mouseClick(part(t, name), 10, 10, data.button)
        compare(callTexts(library.backend), [
            "moveLibrarySlideMedia(1, 2, 1)", "moveLibrarySlideMedia(1, 2, 3)",
            "setLibrarySlideMediaRepeats(1, 2, false)", "clearSampleFromLibrarySlideMedia(1, 2)",
            "deleteLibrarySlideMedia(1, 2)"
        ])
        compare(library.selectedIndex, -1, "tile buttons do not select the card")
    }

    function test_cueButton_data() {
        return [
            { tag: "left with cue", i: 1, button: Qt.LeftButton, call: "addSampleToLibrarySlideMedia(0, 1)" },
            { tag: "right with cue", i: 1, button: Qt.RightButton, call: "clearSampleFromLibrarySlideMedia(0, 1)" },
            { tag: "middle with cue", i: 1, button: Qt.MiddleButton, call: "addSampleToLibrarySlideMedia(0, 1)" },
            { tag: "left without cue", i: 0, button: Qt.LeftButton, call: "addSampleToLibrarySlideMedia(0, 0)" },
            { tag: "right without cue", i: 0, button: Qt.RightButton, call: "addSampleToLibrarySlideMedia(0, 0)" },
            { tag: "middle without cue", i: 0, button: Qt.MiddleButton, call: "addSampleToLibrarySlideMedia(0, 0)" }
        ]
    }

    function test_cueButton(data) {
        const library = make()
        mouseClick(part(tile(library, data.i), "cueButton"), 10, 10, data.button)
        compare(callTexts(library.backend), [data.call])
    }

    // The "again" video always shows as repeating, so its button asks for false.
    function test_repeatToggleAsksForTheNegationOfWhatShows() {
        const library = make()
        mouseClick(part(tile(library, 3), "repeatButton"))
        mouseClick(part(tile(library, 1), "repeatButton"))
        mouseClick(part(tile(library, 0), "repeatButton"))  // a still: disabled
        compare(callTexts(library.backend), ["setLibrarySlideMediaRepeats(0, 3, false)",
                                             "setLibrarySlideMediaRepeats(0, 1, true)"])
    }

    function test_singleMediaCannotMove() {
        const library = make([{ folderName: "One", mediaPaths: ["Content/One/a.png"] }])
        const t = tile(library, 0)
        verify(!part(t, "earlierButton").enabled)
        verify(!part(t, "laterButton").enabled)
        mouseClick(part(t, "earlierButton"))
        mouseClick(part(t, "laterButton"))
        compare(library.backend.calls.length, 0)
    }

    // After the backend moves a media, tile i shows media i with its cue.
    function test_tilesFollowTheRow() {
        const library = make()
        mouseClick(part(tile(library, 0), "laterButton"))
        compare(callTexts(library.backend), ["moveLibrarySlideMedia(0, 0, 1)"])
        const moved = Object.assign({}, stripSlide, {
            mediaPaths: [stripSlide.mediaPaths[1], stripSlide.mediaPaths[0]].concat(stripSlide.mediaPaths.slice(2)),
            cueNames: ["Fanfare", ""].concat(stripSlide.cueNames.slice(2))
        })
        library.backend.setLibrarySlide(0, moved)
        settleLibrary(library)
        compare(part(tile(library, 0), "fileCaption").text, "clip.mp4")
        compare(part(tile(library, 0), "cueCaption").text, "Fanfare")
        compareColor(tile(library, 0).border.color, AppTheme.accent)
        compareColor(tile(library, 1).border.color, AppTheme.inputBorder)
        verify(!part(tile(library, 0), "earlierButton").enabled)
        verify(part(tile(library, 1), "earlierButton").enabled)

        // The last media deleted: the strip goes and the card shrinks.
        library.backend.setLibrarySlide(0, { folderName: "Show", type: "Default" })
        part(library, "cardList").forceLayout()
        const card = delegateAt(library, "slideCard", 0)
        compare(card.height, 94)
        verify(!part(card, "stripLoader").active)
    }

    function test_hoverFill() {
        const library = make()
        const t = tile(library, 0)
        compareColor(t.color, AppTheme.inputBackground)
        mouseMove(part(t, "cueButton"), 10, 10)
        tryVerify(() => Qt.colorEqual(t.color, AppTheme.tileHover))
    }

    function test_flicksSidewaysOnly() {
        const library = make(undefined, 712)
        const strip = part(library, "mediaFlick")
        compare(strip.width, 712 - 18)
        compare(strip.height, 72)
        compare(strip.contentWidth, 5 * 206 + 4 * 7)
        compare(strip.contentHeight, 72)
        compare(strip.flickableDirection, Flickable.HorizontalFlick)
        compare(strip.boundsBehavior, Flickable.StopAtBounds)
        verify(strip.clip)
        mouseDrag(strip, 600, 30, -2000, 0)
        tryCompare(strip, "moving", false)
        compare(strip.contentX, strip.contentWidth - strip.width)
        compare(strip.contentY, 0)
    }
}
