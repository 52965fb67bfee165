import QtQuick
import QtTest
import Vantrelo
import VantreloTest
import "../common"

// Photos as a phone or camera stores them, in every place that shows a
// still: each stands as its EXIF orientation says, a still stored with a
// palette shows in its own colours at any size, and a 96-megapixel photo
// shows on the stage. The stills are made at build time (make-stills.sh):
// four coloured quarters, red and green over blue and white when upright,
// and the palette stills.
VantreloTestCase {
    id: testCase
    name: "Stills"

    width: 900
    height: 700

    property string stills: ""

    Component { id: backendComponent; FakeBackend {} }
    Component { id: stageComponent; StageWindow {} }
    Component { id: panelComponent; StagePanel {} }
    Component { id: tileComponent; PreviewTileFace {} }
    Component { id: libraryComponent; SlideLibrary {} }

    FakeBackend { id: environment }

    function initTestCase() {
        const folder = environment.environment("VANTRELO_TEST_STILLS")
        verify(folder !== "", "the build made the test stills")
        stills = folder + "/"
    }

    // A still's address as the backend gives it.
    function urlOf(file) { return environment.urlForPath(stills + file) }

    // A grabbed pixel by which primaries are on.
    function colourAt(image, x, y) {
        const p = image.pixel(Math.floor(x), Math.floor(y))
        const names = ["black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"]
        return names[(p.r > 0.5 ? 4 : 0) + (p.g > 0.5 ? 2 : 0) + (p.b > 0.5 ? 1 : 0)]
    }

    // The four quarters around the middle of what an Image shows, top left,
    // top right, bottom left, bottom right: near enough to the middle to lie
    // inside the picture whether it is fitted or cropped into the item. The
    // whole window is grabbed (`root`, its content item): an item's own grab
    // here ignores where it sits.
    function quarters(image, root) {
        tryCompare(image, "status", Image.Ready, 20000)
        const grab = grabImage(root)
        const d = 0.2 * Math.min(image.width, image.height)
        const at = (x, y) => {
            const p = image.mapToItem(root, image.width / 2 + x, image.height / 2 + y)
            return colourAt(grab, p.x, p.y)
        }
        return [at(-d, -d), at(d, -d), at(-d, d), at(d, d)]
    }

    // Each place shows the still `file` and hands back the Image that shows
    // it and the content item of its window.
    function shownIn(place, file) {
        const url = urlOf(file)
        return place === "stage" ? onStage(url)
             : place === "stage panel preview" ? inPreview(url)
             : place === "cue tile" ? onCueTile(url)
             : inLibrary(stills + file, place === "slide media strip")
    }

    function onStage(url) {
        const backend = createTemporaryObject(backendComponent, testCase)
        const stage = createTemporaryObject(stageComponent, testCase, { backend: backend })
        backend.setState({ currentMediaIsVideo: false, currentMediaRepeats: false, currentMediaUrl: url,
                           stageActive: true })
        backend.stageChanged()
        tryVerify(() => {
            const s = stage.surfaceAt(stage.activeSurfaceIndex)
            return s.mediaUrl === url && s.frameReady
        }, 20000, "the stage shows " + url)
        return { image: part(stage.surfaceAt(stage.activeSurfaceIndex), "stillImage"), backend: backend,
                 root: stage.contentItem }
    }

    function inPreview(url) {
        const backend = createTemporaryObject(backendComponent, testCase)
        const panel = createTemporaryObject(panelComponent, testCase, { backend: backend, width: 300, height: 215 })
        backend.showStageMedia(url, "", "1/1", false)
        return { image: part(panel, "previewStill"), root: testCase }
    }

    function onCueTile(url) {
        const tile = { index: 0, fileName: "photo.jpg", fileUrl: url, isVideo: false, isCurrent: false,
                       seen: false, pressed: false, hovered: false, previewHeight: 82,
                       pictureSize: Qt.size(219, 123) }
        const face = createTemporaryObject(tileComponent, testCase, { tile: tile, width: 146, height: 110 })
        return { image: part(face, "picture"), root: testCase }
    }

    // The slide library with one slide holding the photo: its card's
    // thumbnail or the tile of its media strip.
    function inLibrary(path, onStrip) {
        const backend = createTemporaryObject(backendComponent, testCase)
        backend.setSlides(true, [{ folderName: "Photos", type: "Default", catalogPath: "Content/Photos",
                                   mediaPaths: [path] }])
        const library = createTemporaryObject(libraryComponent, testCase, { backend: backend, width: 800,
                                                                            height: 430 })
        const list = part(library, "cardList")
        list.forceLayout()
        tryVerify(() => delegates(list.contentItem, "stripLoader").every(l => !l.active || l.status === Loader.Ready),
                  3000, "media strip built")
        const card = delegates(list.contentItem, "slideCard")[0]
        const image = onStrip ? part(delegates(card, "mediaTile")[0], "picture") : part(card, "thumbnailImage")
        return { image: image, root: testCase }
    }

    readonly property var places: ["stage", "stage panel preview", "cue tile", "slide card", "slide media strip"]

    function test_upright_data() {
        const rows = []
        for (const place of places) {
            for (const orientation of [1, 3, 6, 8])
                rows.push({ tag: place + ", orientation " + orientation, place: place, orientation: orientation })
        }
        return rows
    }

    function test_upright(data) {
        const shown = shownIn(data.place, "orientation-" + data.orientation + ".jpg")
        compare(quarters(shown.image, shown.root), ["red", "green", "blue", "white"])
    }

    // Stills stored with a palette, in every place that shows one: each
    // pixel as the file has it, at the middle and around it. A palette still
    // decoded to under half its size came back black and white for a 1-bit
    // one (a grey checker), dithered for an 8-bit one: on the stage, one more
    // than twice the screen's size. A name of characters that mean something
    // in an address still names its file.
    function test_paletteStills_data() {
        const magenta = { top: [1, 0, 1], bottom: [1, 0, 1] }
        const stills = [
            { tag: "1-bit palette PNG", file: "palette-1bit.png", colours: magenta },
            { tag: "1-bit palette BMP", file: "palette-1bit.bmp", colours: magenta },
            { tag: "8-bit palette PNG", file: "palette-8bit.png", colours: { top: [1, 0, 0], bottom: [0, 0, 1] } },
            { tag: "1-bit palette PNG, 4000 × 2250", file: "palette-1bit-4000x2250.png", colours: magenta },
            { tag: "1-bit palette PNG named with #?%", file: "magenta #1? 100% é.png", colours: magenta }
        ]
        const rows = []
        for (const place of places) {
            for (const still of stills)
                rows.push(Object.assign({}, still, { tag: place + ", " + still.tag, place: place }))
        }
        return rows
    }

    function test_paletteStills(data) {
        const shown = shownIn(data.place, data.file)
        tryCompare(shown.image, "status", Image.Ready, 20000)
        const grab = grabImage(shown.root)
        const image = shown.image
        const wrong = []
        // A checker or a dither differs from one pixel to the next, so each
        // place is read with its neighbours to the right and below.
        for (const fy of [0.3, 0.5, 0.7]) {
            const expected = [0, 1, 2].map(c => data.colours.top[c] * (1 - fy) + data.colours.bottom[c] * fy)
            for (const fx of [0.3, 0.5, 0.7]) {
                const p = image.mapToItem(shown.root, image.width * fx, image.height * fy)
                for (const [dx, dy] of [[0, 0], [1, 0], [0, 1]]) {
                    const c = grab.pixel(Math.floor(p.x) + dx, Math.floor(p.y) + dy)
                    if ([c.r, c.g, c.b].some((v, i) => Math.abs(v - expected[i]) > 0.07))
                        wrong.push(fx + "," + fy + ": " + c)
                }
            }
        }
        compare(wrong, [], "pixels unlike the file")
    }

    // Qt refuses to allocate more than 128 MB for one image; the stage
    // decodes a photo no larger than its screen shows it.
    function test_largePhotoOnStage() {
        const shown = shownIn("stage", "large-12000x8000.jpg")
        compare(shown.image.status, Image.Ready)
        compare(callTexts(shown.backend).filter(c => c.startsWith("reportUnreadableStill")), [])
        const longer = Math.max(shown.image.implicitWidth, shown.image.implicitHeight)
        verify(longer <= Math.max(Screen.width, Screen.height) * Screen.devicePixelRatio,
               "decoded with a longer side of " + longer)
        const grab = grabImage(shown.root)
        compare(colourAt(grab, grab.width / 2, grab.height / 2), "yellow")
    }
}
