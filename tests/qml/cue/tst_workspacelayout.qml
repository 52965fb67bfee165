import QtQuick
import QtTest
import Vantrelo

// The grid's numbers follow the workspace's width: columns and tile sizes by
// formula, and as many tiles per row as the narrower grid really fits.
CueTestCase {
    name: "WorkspaceLayout"

    function test_layoutByWidth_data() {
        return [
            { tag: "0", width: 0, columns: 3, tileWidth: 116, preview: 65, tileHeight: 93, perRow: 1, source: [174, 97] },
            { tag: "200", width: 200, columns: 3, tileWidth: 116, preview: 65, tileHeight: 93, perRow: 1, source: [174, 97] },
            { tag: "408 (67.5 rounds up)", width: 408, columns: 3, tileWidth: 120, preview: 68, tileHeight: 96, perRow: 2, source: [180, 102] },
            { tag: "432", width: 432, columns: 3, tileWidth: 128, preview: 72, tileHeight: 100, perRow: 2, source: [192, 108] },
            { tag: "456 (76.5 rounds up)", width: 456, columns: 3, tileWidth: 136, preview: 77, tileHeight: 105, perRow: 2, source: [204, 115] },
            { tag: "592", width: 592, columns: 3, tileWidth: 146, preview: 82, tileHeight: 110, perRow: 3, source: [219, 123] },
            { tag: "640", width: 640, columns: 4, tileWidth: 145, preview: 82, tileHeight: 110, perRow: 3, source: [217, 123] },
            { tag: "700", width: 700, columns: 4, tileWidth: 146, preview: 82, tileHeight: 110, perRow: 4, source: [219, 123] },
            { tag: "760", width: 760, columns: 5, tileWidth: 138, preview: 78, tileHeight: 106, perRow: 4, source: [207, 117] },
            { tag: "762", width: 762, columns: 5, tileWidth: 138, preview: 78, tileHeight: 106, perRow: 5, source: [207, 117] },
            { tag: "1000", width: 1000, columns: 6, tileWidth: 146, preview: 82, tileHeight: 110, perRow: 6, source: [219, 123] }
        ]
    }

    function test_layoutByWidth(data) {
        const count = 7
        const ws = makeWorkspace({ width: data.width, height: 300, media: count })
        compare(ws.gridGap, 10)
        compare(ws.columnCount, data.columns)
        compare(ws.tileWidth, data.tileWidth)
        compare(ws.previewHeight, data.preview)
        compare(ws.tileHeight, data.tileHeight)

        for (let row = 0; row < count; ++row) {
            const t = tile(ws, row)
            compare(t.width, data.tileWidth)
            compare(t.height, data.tileHeight)
            compare(part(t, "previewFrame").height, data.preview)
            const picture = part(t, "picture")
            compare(picture.sourceSize.width, data.source[0], "source width")
            compare(picture.sourceSize.height, data.source[1], "source height")
            // Model order, left to right, then the next row.
            compare(t.x, (row % data.perRow) * (data.tileWidth + 10), "x of tile " + row)
            compare(t.y, Math.floor(row / data.perRow) * (data.tileHeight + 10), "y of tile " + row)
        }
        const rows = Math.ceil(count / data.perRow)
        compare(part(ws, "previewGrid").height, rows * data.tileHeight + (rows - 1) * 10)
    }

    // The grid's frame: 14 px around, 18 px on the right for the indicator.
    function test_scrollAreaMargins() {
        const ws = makeWorkspace({ width: 592, height: 250, media: 2 })
        const flick = part(ws, "previewFlick")
        compare(flick.x, 14)
        compare(flick.y, 14)
        compare(flick.width, 592 - 32)
        compare(flick.height, 250 - 28)
        compare(flick.contentWidth, flick.width)
        compare(flick.boundsBehavior, Flickable.StopAtBounds)
        compare(flick.flickableDirection, Flickable.VerticalFlick)
    }

    // Stills decode off the GUI thread at the tile's size; a video gets no
    // picture at all, only its drawn icon.
    function test_picturesAndPlaceholders() {
        const ws = makeWorkspace({ media: 3, videos: [1] })
        const still = tile(ws, 0)
        const video = tile(ws, 1)
        compare(part(still, "picture").file.toString(), "file://" + ws.backend.makeMedia(1)[0])
        verify(part(still, "picture").asynchronous)
        compare(part(still, "picture").fillMode, Image.PreserveAspectCrop)
        verify(part(still, "picture").visible)
        verify(!part(still, "placeholder").visible, "a still shows no icon, even when it fails to load")

        compare(part(video, "picture").source.toString(), "")
        verify(!part(video, "picture").visible)
        const icon = part(video, "placeholder")
        verify(icon.visible)
        compare(icon.name, "play")
        compare(icon.width, 28)
        compare(icon.height, 28)
        compare(icon.x, (part(video, "previewFrame").width - 28) / 2)
        compare(part(video, "fileNameLine").text, "m2.mp4")
        compare(part(still, "fileNameLine").text, "m1-64x36.png")
        compare(part(video, "badgeText").text, "2")
    }

    // A large still is decoded at the reduced size only (cropped to fill it).
    function test_largeStillDecodedSmall() {
        const ws = makeWorkspace({ width: 592, media: 0 })
        ws.backend.setState({ stageActive: true })
        ws.backend.setPreview(ws.backend.makeMedia(1, [], 1920, 1080), 0)
        const picture = part(tile(ws, 0), "picture")
        tryCompare(picture, "status", Image.Ready, 5000)
        compare(picture.sourceSize.width, 219)
        verify(picture.implicitWidth >= 219 && picture.implicitWidth < 240, "width " + picture.implicitWidth)
        verify(picture.implicitHeight >= 123 && picture.implicitHeight < 140, "height " + picture.implicitHeight)
    }
}
