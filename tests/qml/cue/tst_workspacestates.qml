import QtQuick
import QtTest
import Vantrelo

// What the workspace shows for the stage's states and the status line.
CueTestCase {
    name: "WorkspaceStates"

    function test_displayStates_data() {
        return [
            { tag: "stage closed", open: false, media: 0, grid: false, empty: true },
            { tag: "stage closed with a status", open: false, media: 0, status: "Ready to go", grid: false, empty: true },
            { tag: "stage open with media", open: true, media: 4, grid: true, empty: false },
            { tag: "stage open without media", open: true, media: 0, grid: false, empty: false }
        ]
    }

    function test_displayStates(data) {
        const backend = makeBackend()
        backend.setState({ stageActive: data.open })
        backend.setState({ statusMessage: data.status || "" })
        backend.setPreview(mediaPaths(backend, data.media), data.media > 0 ? 0 : -1)
        const ws = makeWorkspace({ backend: backend, height: 400 })
        compare(part(ws, "previewFlick").visible, data.grid, "grid")
        compare(part(ws, "emptyState").visible, data.empty, "empty state")
        verify(!part(ws, "scrollIndicator").visible, "nothing overflows")
        compare(part(ws, "statusLine").visible, data.status !== undefined, "status line")
    }

    function test_emptyStateLooks() {
        const ws = makeWorkspace({ width: 592, height: 250 })
        const empty = part(ws, "emptyState")
        fuzzyCompare(empty.x + empty.width / 2, 296, 0.5)
        fuzzyCompare(empty.y + empty.height / 2, 125, 0.5)
        const icon = empty.children[0]
        compare(icon.name, "panel")
        compare(icon.width, 48)
        compare(icon.height, 48)
        compareColor(icon.lineColor, AppTheme.alpha(AppTheme.muted, 0.36), "icon")
        const label = empty.children[1]
        compare(label.text, "No active slide")
        // Compared as text: the alpha of 0.62 does not survive colorEqual's rounding.
        compare(String(label.color), String(AppTheme.alpha(AppTheme.muted, 0.62)))
        compare(label.font.pixelSize, 12)
        compare(label.font.weight, Font.Medium)
        compare(label.y, 48 + 8)
    }

    // The status line shows the backend's text as it is, without a fallback;
    // its presence moves the grid's bottom edge.
    function test_statusLine() {
        const ws = makeWorkspace({ width: 592, height: 250, media: 2 })
        const line = part(ws, "statusLine")
        const flick = part(ws, "previewFlick")
        verify(!line.visible, "no fallback text")
        compare(flick.height, 250 - 14 - 14)

        ws.backend.setState({ statusMessage: "Sample file not found: <b>Samples/x.wav</b>" })
        verify(line.visible)
        compare(line.text, "Sample file not found: <b>Samples/x.wav</b>")
        compare(line.textFormat, Text.PlainText)
        compare(flick.height, 250 - 14 - 34)
        compare(line.x, 14)
        compare(line.width, 592 - 28)
        compare(line.y + line.height, 250 - 10)
        compareColor(line.color, AppTheme.muted, "status")
        compare(line.font.pixelSize, 11)

        ws.backend.setState({ statusMessage: "A message far too long for the line. ".repeat(6) + "The end" })
        verify(line.truncated, "elided")
        compare(line.elide, Text.ElideRight)
        // Read whole on the pointer's rest, with what still holds.
        ws.backend.setState({ lastingReasons: ["Audio error: no sound output device was found"] })
        verify(part(line, "reasonCount").visible)
        const tip = part(line, "wholeTip")
        mouseMove(line, 40, line.height / 2)
        tryCompare(tip, "visible", true)
        compare(part(tip.contentItem, "wholeText").text, line.text)
        compare(delegates(tip.contentItem, "reasonText").map(r => r.text),
                ["Audio error: no sound output device was found"])
        mouseMove(ws, 3, 3)
        tryCompare(tip, "visible", false)
        ws.backend.setState({ lastingReasons: [] })

        ws.backend.setState({ statusMessage: "" })
        verify(!line.visible)
        compare(flick.height, 250 - 14 - 14)
    }

    // Closing the stage empties the grid; the next opening starts unseen.
    function test_closeAndReopen() {
        const ws = makeWorkspace({ media: 3 })
        ws.backend.dimPreview(1)
        verify(tile(ws, 1).seen)
        ws.backend.setState({ stageActive: false })
        ws.backend.setPreview([], -1)
        compare(part(ws, "previewRepeater").count, 0)
        verify(part(ws, "emptyState").visible)
        ws.backend.setState({ stageActive: true })
        ws.backend.setPreview(mediaPaths(ws.backend, 3), 0)
        verify(part(ws, "previewFlick").visible)
        for (let row = 0; row < 3; ++row)
            verify(!tile(ws, row).seen, "tile " + row + " unseen")
        verify(tile(ws, 0).isCurrent)
    }
}
