import QtQuick
import QtTest
import QtQuick.Controls
import Vantrelo

// Clicks on the cue tiles and the seen and current marks.
CueTestCase {
    name: "WorkspaceTiles"

    function test_clickActions_data() {
        return [
            { tag: "left: media and the first sample", button: Qt.LeftButton, action: 1 },
            { tag: "right: media and OK", button: Qt.RightButton, action: 2 },
            { tag: "middle: media only", button: Qt.MiddleButton, action: 0 }
        ]
    }

    function test_clickActions(data) {
        const ws = makeWorkspace({ media: 5 })
        const t = tile(ws, 3)
        verify(!t.seen)
        mouseClick(t, 20, 20, data.button)
        compare(calls(ws.backend), [["playPreviewMedia", 3, data.action]])
        verify(t.localDimmed, "marked before the backend answers")
        verify(t.seen)
        verify(!tile(ws, 2).seen, "other tiles untouched")
    }

    // Edit mode changes nothing here.
    function test_clickInEditMode() {
        const ws = makeWorkspace({ media: 2 })
        ws.backend.settingsMode = true
        mouseClick(tile(ws, 1), 20, 20, Qt.RightButton)
        compare(calls(ws.backend), [["playPreviewMedia", 1, 2]])
    }

    // A press released off the tile is no click: nothing is called and the
    // tile stays unseen; while held, the veil and the pressed fill show.
    function test_pressReleasedOutside() {
        const ws = makeWorkspace({ media: 2 })
        const t = tile(ws, 1)
        mousePress(t, 20, 20, Qt.MiddleButton)
        verify(part(t, "veil").visible)
        compareColor(t.color, AppTheme.tilePressed, "pressed fill")
        mouseMove(t, t.width + 30, 20, -1, Qt.MiddleButton)
        mouseRelease(t, t.width + 30, 20, Qt.MiddleButton)
        compare(calls(ws.backend), [])
        verify(!t.seen)
        verify(!part(t, "veil").visible)
    }

    function test_fillFollowsThePointer_data() {
        return [
            { tag: "idle", state: "idle", fill: AppTheme.tile },
            { tag: "hover", state: "hover", fill: AppTheme.tileHover },
            { tag: "pressed", state: "pressed", fill: AppTheme.tilePressed },
            { tag: "seen and hovered", state: "hover", seen: true, fill: AppTheme.tileHover }
        ]
    }

    function test_fillFollowsThePointer(data) {
        const ws = makeWorkspace({ media: 2 })
        if (data.seen)
            ws.backend.dimPreview(1)
        const t = tile(ws, 1)
        drivePointer(t, data.state)
        compareColor(t.color, data.fill, "fill")
        releasePointer(t)
    }

    // The marks: seen wins over current; local and recorded marks look alike.
    function test_marks_data() {
        const seen = { border: AppTheme.success, borderWidth: 2, badge: AppTheme.success,
                       badgeBorder: AppTheme.success, number: "#06170f", name: AppTheme.success, veil: true }
        const current = { border: AppTheme.accent, borderWidth: 1, badge: AppTheme.alpha(AppTheme.background, 0.72),
                          badgeBorder: AppTheme.accent, number: AppTheme.accent, name: AppTheme.text, veil: false }
        const plain = { border: AppTheme.border, borderWidth: 1, badge: AppTheme.alpha(AppTheme.background, 0.72),
                        badgeBorder: AppTheme.alpha(AppTheme.border, 0.55), number: AppTheme.text, name: AppTheme.text, veil: false }
        return [
            { tag: "neither", row: 1, look: plain },
            { tag: "current", row: 0, look: current },
            { tag: "dimmed by the backend", row: 1, dim: true, look: seen },
            { tag: "clicked here", row: 1, local: true, look: seen },
            { tag: "current and seen", row: 0, dim: true, look: seen }
        ]
    }

    function test_marks(data) {
        const ws = makeWorkspace({ media: 3 })
        const t = tile(ws, data.row)
        if (data.dim)
            ws.backend.dimPreview(data.row)
        if (data.local)
            t.localDimmed = true
        compareColor(t.border.color, data.look.border, "border")
        compare(t.border.width, data.look.borderWidth)
        const badge = part(t, "badge")
        compareColor(badge.color, data.look.badge, "badge fill")
        compareColor(badge.border.color, data.look.badgeBorder, "badge border")
        compare(badge.border.width, 1)
        compareColor(part(t, "badgeText").color, data.look.number, "number")
        compareColor(part(t, "fileNameLine").color, data.look.name, "file name")
        compare(part(t, "veil").visible, data.look.veil, "veil")
    }

    // Moving the current media (a click here, previous or next) updates the
    // tiles in place: the same tiles, their local marks kept.
    function test_currentMovesInPlace() {
        const ws = makeWorkspace({ media: 4 })
        const before = [0, 1, 2, 3].map(row => tile(ws, row))
        mouseClick(before[2], 20, 20, Qt.MiddleButton)
        // What the backend then does: dims the row, moves the current mark.
        ws.backend.dimPreview(2)
        ws.backend.setPreview(mediaPaths(ws.backend, 4), 2)
        compare([0, 1, 2, 3].map(row => tile(ws, row)), before, "tiles kept")
        verify(!before[0].isCurrent)
        compareColor(before[0].border.color, AppTheme.border, "old current is plain")
        verify(before[2].isCurrent && before[2].seen)
        // Next from the stage panel: the next tile turns current, unseen.
        ws.backend.setPreview(mediaPaths(ws.backend, 4), 3)
        compare(tile(ws, 3), before[3])
        compareColor(before[3].border.color, AppTheme.accent, "new current")
        verify(before[2].localDimmed, "local mark kept")
    }

    // Media moved within the open slot: the list is refilled, each seen mark
    // follows its media, and the grid stays where the operator scrolled it.
    function test_mediaMovedKeepsMarksAndScroll() {
        const ws = makeWorkspace({ width: 592, height: 250, media: 20 })
        const flick = part(ws, "previewFlick")
        ws.backend.dimPreview(4)
        ws.backend.dimPreview(16)
        ws.backend.setPreview(mediaPaths(ws.backend, 20), 16)
        flick.contentY = 360
        waitForRendering(ws)

        const moved = mediaPaths(ws.backend, 20)
        moved.splice(0, 0, moved.splice(16, 1)[0]) // media 17 to the front
        ws.backend.setPreview(moved, 0)
        waitForRendering(ws)
        compare(flick.contentY, 360, "scroll position kept")
        verify(tile(ws, 0).seen && tile(ws, 0).isCurrent, "moved media keeps its mark")
        compare(part(tile(ws, 0), "fileNameLine").text, "m17-64x36.png")
        verify(tile(ws, 5).seen, "media 5, one place down, still seen")
        verify(!tile(ws, 4).seen)

        // Removing media at the end clamps the position to the new end.
        ws.backend.setPreview(moved.slice(0, 7), 0)
        waitForRendering(ws)
        compare(flick.contentY, flick.contentHeight - flick.height)

        // Media added to the open slide: the position holds.
        ws.backend.setPreview(moved, 0)
        waitForRendering(ws)
        compare(flick.contentY, 128)
        flick.contentY = 300
        // Another slot, none of whose media were listed, starts at the top.
        ws.backend.setPreview(ws.backend.makeMedia(20, [], 80, 45), 0)
        waitForRendering(ws)
        compare(flick.contentY, 0)
    }

    // The indicator spans the scroll area and runs from its top to its bottom.
    function test_scrollIndicator_data() {
        return [
            // 592 wide: 3 tiles of 110 px a row; 7 media take 350 px.
            { tag: "350 in 200", media: 7, height: 228, size: 200 * 200 / 350 },
            { tag: "long grid", media: 138, height: 228, size: 28 },
            { tag: "fits", media: 3, height: 228, size: 0 }
        ]
    }

    function test_scrollIndicator(data) {
        const ws = makeWorkspace({ width: 592, height: data.height, media: data.media })
        const flick = part(ws, "previewFlick")
        const bar = part(ws, "scrollIndicator")
        compare(flick.height, 200)
        fuzzyCompare(bar.height, data.size, 0.01)
        compare(bar.visible, data.size > 0)
        if (data.size === 0)
            return
        compare(bar.width, 3)
        compare(bar.x, 592 - 7 - 3)
        compare(bar.y, 14)
        flick.contentY = flick.contentHeight - flick.height
        fuzzyCompare(bar.y + bar.height, 14 + 200, 0.01)
        flick.contentY = (flick.contentHeight - flick.height) / 2
        fuzzyCompare(bar.y, 14 + (200 - bar.height) / 2, 0.01)
    }

    // The wheel scrolls the grid and stops at the end without overshoot.
    function test_wheelStopsAtTheEnd() {
        const ws = makeWorkspace({ width: 592, height: 228, media: 7 })
        const flick = part(ws, "previewFlick")
        tile(ws, 6)
        // Beside the tiles, where no tile's tooltip comes up over the grid.
        for (let i = 0; i < 10; ++i)
            mouseWheel(flick, flick.width - 20, 100, 0, -120)
        tryCompare(flick, "contentY", 150, 3000)
        tryCompare(flick, "moving", false, 3000)
        compare(flick.contentY, 150, "no overshoot")
    }

    // The shared tooltip of the window, while it shows.
    function shownTip() {
        const items = Overlay.overlay.children
        for (let i = 0; i < items.length; ++i) {
            if (items[i].visible && items[i].contentItem && items[i].contentItem.text !== undefined)
                return items[i].contentItem.text
        }
        return ""
    }

    function test_tooltip() {
        const ws = makeWorkspace({ media: 2 })
        const t = tile(ws, 0)
        mouseMove(t, 20, 20)
        compare(shownTip(), "", "not at once")
        tryVerify(() => shownTip() !== "", 3000)
        compare(shownTip(), "Left: media + P1 sound\nRight: media + OK sound\nWheel click: media only")
        mouseMove(t, 20, t.height + 40)
        tryVerify(() => shownTip() === "", 3000)
    }
}
