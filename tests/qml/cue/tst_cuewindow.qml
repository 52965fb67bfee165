import QtQuick
import QtTest
import Vantrelo

// The cue window: where it opens, its frame, header and handles, and that
// hiding keeps the workspace as it was.
CueTestCase {
    name: "CueWindow"

    Component { id: windowComponent; PreviewSelectWindow {} }

    function makeWindow(backend) {
        const w = createTemporaryObject(windowComponent, null, { backend: backend || makeBackend() })
        verify(w !== null)
        return w
    }

    function openShown(w) {
        w.openPreview()
        tryCompare(w, "visible", true)
        waitForRendering(w.contentItem)
    }

    function test_createdHidden() {
        const w = makeWindow()
        verify(!w.visible)
        compare(w.width, 620)
        compare(w.height, 320)
        compare(w.minimumWidth, 460)
        compare(w.minimumHeight, 260)
        compare(w.title, "VELMORANTE SAMPLER / Slide selection")
        compare(part(w.contentItem, "headerText").text, "VELMORANTE SAMPLER / Cue")
        compare(w.flags & (Qt.Window | Qt.FramelessWindowHint), Qt.Window | Qt.FramelessWindowHint)
        compare(w.modality, Qt.NonModal)
    }

    // 64 right and 92 below the main window, never closer than 40 px to the
    // desktop's top-left corner; fractions cut toward zero.
    function test_openPreviewPlacement_data() {
        return [
            { tag: "(0, 0)", owner: [0, 0], at: [64, 92] },
            { tag: "(100, 50)", owner: [100, 50], at: [164, 142] },
            { tag: "(300, 200)", owner: [300, 200], at: [364, 292] },
            { tag: "left screen (-500, 100)", owner: [-500, 100], at: [40, 192] },
            { tag: "left screen (-1900, 200)", owner: [-1900, 200], at: [40, 292] },
            { tag: "above (10, -20)", owner: [10, -20], at: [74, 72] },
            { tag: "beyond the corner (-30, -60)", owner: [-30, -60], at: [40, 40] },
            { tag: "fractions (10.7, 20.9)", owner: [10.7, 20.9], at: [74, 112] },
            { tag: "no upper bound (5000, 3000)", owner: [5000, 3000], at: [5064, 3092] }
        ]
    }

    function test_openPreviewPlacement(data) {
        const w = makeWindow()
        w.ownerX = data.owner[0]
        w.ownerY = data.owner[1]
        compare(w.x, 0, "the owner position alone moves nothing")
        w.openPreview()
        compare(w.x, data.at[0])
        compare(w.y, data.at[1])
        verify(w.visible)
    }

    // The frame's geometry at the first size and at the smallest.
    function test_geometry_data() {
        return [
            { tag: "620 x 320", size: [620, 320] },
            { tag: "460 x 260", size: [460, 260] },
            { tag: "900 x 500", size: [900, 500] }
        ]
    }

    function test_geometry(data) {
        const w = makeWindow()
        openShown(w)
        w.width = data.size[0]
        w.height = data.size[1]
        waitForRendering(w.contentItem)
        const W = data.size[0], H = data.size[1]
        const at = name => { const item = part(w.contentItem, name); return item.mapToItem(w.contentItem, 0, 0) }
        const shell = part(w.contentItem, "shell")
        compare([shell.x, shell.y, shell.width, shell.height], [6, 6, W - 12, H - 12])
        compare(shell.radius, AppTheme.shellRadius)
        const header = part(w.contentItem, "header")
        compare([at("header").x, at("header").y, header.width, header.height], [14, 14, W - 28, 34])
        compare([at("closeButton").x, at("closeButton").y], [W - 52, 16])
        const drag = part(w.contentItem, "dragArea")
        compare([at("dragArea").x, drag.width, drag.height], [14, W - 66, 34])
        const body = part(w.contentItem, "body")
        compare([at("body").x, at("body").y, body.width, body.height], [14, 56, W - 28, H - 70])
        const ws = part(w.contentItem, "workspace")
        compare([ws.width, ws.height], [W - 28, H - 70])
        compare(body.padding, 0)
    }

    // Right, bottom and the bottom-right corner; the corner comes last, so it
    // takes the presses where the strips meet.
    function test_resizeHandles() {
        const w = makeWindow()
        openShown(w)
        const handles = ["rightHandle", "bottomHandle", "cornerHandle"].map(name => part(w.contentItem, name))
        compare(handles.map(h => h.edge), [Qt.RightEdge, Qt.BottomEdge, Qt.RightEdge | Qt.BottomEdge])
        compare([handles[0].x, handles[0].y, handles[0].width, handles[0].height], [612, 0, 8, 320])
        compare([handles[1].x, handles[1].y, handles[1].width, handles[1].height], [0, 312, 620, 8])
        compare([handles[2].x, handles[2].y, handles[2].width, handles[2].height], [606, 306, 14, 14])
        const siblings = Array.from(w.contentItem.children)
        verify(siblings.indexOf(handles[2]) > siblings.indexOf(handles[1]))
        verify(siblings.indexOf(handles[1]) > siblings.indexOf(handles[0]))
        verify(siblings.indexOf(handles[0]) > siblings.indexOf(part(w.contentItem, "shell")))
        compare(part(handles[2], "mouseArea").cursorShape, Qt.SizeFDiagCursor)
        // A left press in the corner square reaches the corner handle.
        mousePress(w.contentItem, 615, 315, Qt.LeftButton)
        verify(part(handles[2], "mouseArea").pressed)
        verify(!part(handles[0], "mouseArea").pressed && !part(handles[1], "mouseArea").pressed)
        mouseRelease(w.contentItem, 615, 315, Qt.LeftButton)
    }

    // Only a left press on the header left of the close button starts a move.
    function test_headerPresses_data() {
        return [
            { tag: "left on the text", x: 30, button: Qt.LeftButton, moves: true },
            { tag: "left on the free header", x: 400, button: Qt.LeftButton, moves: true },
            { tag: "right on the header", x: 400, button: Qt.RightButton, moves: false },
            { tag: "middle on the header", x: 400, button: Qt.MiddleButton, moves: false },
            { tag: "left on the close button", x: 580, button: Qt.LeftButton, moves: false },
            { tag: "left in the margin above the header", x: 400, y: 10, button: Qt.LeftButton, moves: false }
        ]
    }

    function test_headerPresses(data) {
        const w = makeWindow()
        openShown(w)
        const drag = part(w.contentItem, "dragArea")
        const y = data.y === undefined ? 31 : data.y
        mousePress(w.contentItem, data.x, y, data.button)
        compare(drag.pressed, data.moves)
        mouseRelease(w.contentItem, data.x, y, data.button)
    }

    // Closing hides; the workspace and its marks stay, and the next opening
    // returns to the owner offset at the size the operator left.
    function test_hideKeepsState() {
        const backend = makeBackend()
        backend.setState({ stageActive: true })
        backend.setPreview(mediaPaths(backend, 4), 0)
        const w = makeWindow(backend)
        openShown(w)
        const ws = part(w.contentItem, "workspace")
        const tileBefore = tile(ws, 2)
        mouseClick(tileBefore, 20, 20, Qt.LeftButton)
        verify(tileBefore.seen)

        w.x = 700
        w.y = 500
        w.width = 900
        w.height = 500
        mouseClick(part(w.contentItem, "closeButton"))
        verify(!w.visible)
        compare(calls(backend), [["playPreviewMedia", 2, 1]], "closing calls nothing")

        w.ownerX = 10
        w.ownerY = 10
        w.openPreview()
        verify(w.visible)
        compare([w.x, w.y, w.width, w.height], [74, 102, 900, 500])
        compare(part(w.contentItem, "workspace"), ws)
        compare(tile(ws, 2), tileBefore, "same tile")
        verify(tileBefore.localDimmed)
    }

    // Opening an open window moves it back to the owner offset.
    function test_reopenWhileVisible() {
        const w = makeWindow()
        w.ownerX = 100
        w.ownerY = 50
        openShown(w)
        w.x = 400
        w.y = 300
        w.openPreview()
        compare([w.x, w.y], [164, 142])
        verify(w.visible)
    }
}
