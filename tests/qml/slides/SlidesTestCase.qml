import QtQuick
import QtTest
import VantreloTest
import "../common"

// Helpers shared by the slide views' tests: a recording backend with library
// slides, the delegates of a view by row, and the calls the view made.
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

    // The delegates named `name` below `root`, in row order.
    function delegates(root, name) {
        const found = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name)
                    found.push(child)
                else
                    walk(child)
            }
        }
        walk(root)
        return found.sort((a, b) => a.index - b.index)
    }

    function delegateAt(root, name, row) {
        for (const d of delegates(root, name)) {
            if (d.index === row)
                return d
        }
        fail("no " + name + " for row " + row)
    }

    // Folder names of the cards that are shown, top to bottom.
    function shownNames(root) {
        return delegates(root, "slideCard").filter(c => c.visible).sort((a, b) => a.y - b.y).map(c => c.folderName)
    }

    // The recorded calls, as "name(arg, …)" texts for readable comparisons.
    function callTexts(backend) {
        return backend.calls.map(call => call.name + "(" + call.args.map(a => String(a)).join(", ") + ")")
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
