import QtQuick
import QtTest
import VantreloTest
import "../common"

// Helpers shared by the slide views' tests: a recording backend with library
// slides and a settled library view.
VantreloTestCase {
    id: slidesCase

    width: 900
    height: 700

    Component { id: fakeBackendComponent; FakeBackend {} }

    // Three slides: stills and a video with one cue, a lone "again" video,
    // and one without media.
    readonly property var defaultSlides: [
        { folderName: "Intro", type: "Default", catalogPath: "Content/Intro",
          mediaPaths: ["Content/Intro/photo.jpg", "Content/Intro/clip.mp4", "Content/Intro/logo.png"],
          cueNames: ["", "Fanfare", ""] },
        { folderName: "Outro", type: "Quiz", catalogPath: "Content/Outro",
          mediaPaths: ["Content/Outro/again-loop.mp4"], repeats: [true] },
        { folderName: "ContentShow", type: "Music", catalogPath: "Content/ContentShow" }
    ]

    function makeBackend(slides) {
        const backend = createTemporaryObject(fakeBackendComponent, slidesCase)
        backend.setSlides(true, slides === undefined ? defaultSlides : slides)
        return backend
    }

    // Lays out a library's card list and waits for the media strips, which
    // the cards build asynchronously.
    function settleLibrary(library) {
        const list = part(library, "cardList")
        list.forceLayout()
        tryVerify(() => delegates(list.contentItem, "stripLoader").every(l => !l.active || l.status === Loader.Ready),
                  3000, "media strips built")
        for (const strip of delegates(list.contentItem, "mediaFlick"))
            strip.forceLayout()
    }

    // Folder names of the cards that a library lists, top to bottom.
    function shownNames(library) {
        const list = part(library, "cardList")
        list.forceLayout()
        const names = []
        for (let i = 0; i < list.count; ++i)
            names.push(list.itemAtIndex(i).folderName)
        return names
    }

    // Types into a text field as the operator does, one key at a time.
    function typeInto(field, text) {
        mouseClick(field)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const ch of text)
            keyClick(ch)
    }
}
