import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

SamplesTestCase {
    name: "SamplesConsole"

    Component {
        id: consoleComponent
        SamplesConsole {
            property var requests: []
            onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                requests = requests.concat([{ index: index, sampleName: sampleName, volume: volume,
                                              stopSounds: stopSounds, sampleColor: sampleColor }])
        }
    }

    function make(rows, props) {
        const backend = makeBackend(rows)
        const console_ = createTemporaryObject(consoleComponent, this,
                                               Object.assign({ backend: backend, width: 400, height: 300 }, props || {}))
        mouseMove(this, width - 1, height - 1)
        settle(console_)
        return console_
    }

    // The flow places its tiles at the next polish.
    function settle(view) {
        waitForItemPolished(part(view, "sampleFlow"))
    }

    function tiles(view) { return delegates(view, "sampleTile") }
    function tile(view, row) { return delegateAt(view, "sampleTile", row) }
    function tileNames(view) { return tiles(view).map(t => t.sampleName) }

    function test_panelAndLayout() {
        const view = make()
        compare(view.padding, 0)
        compareColor(view.panelColor, AppTheme.surface, "panel")
        compare(view.moveFromIndex, -1)

        const surface = part(view, "sampleSurface")
        const statusRow = part(view, "statusRow")
        compare(surface.x, 0)
        compare(surface.y, 0)
        compare(surface.width, 400)
        compare(statusRow.height, 22)
        compare(statusRow.y + statusRow.height, 300 - 3)
        compare(surface.height, statusRow.y - 4)
        compare(surface.radius, 10)
        compareColor(surface.color, AppTheme.inputBackground, "surface fill")
        compareColor(surface.border.color, AppTheme.border, "surface border")
        verify(surface.clip)

        const flick = part(view, "flick")
        compare(flick.x, 8)
        compare(flick.y, 8)
        compare(flick.width, 400 - 16)
        compare(flick.contentWidth, flick.width)
        compare(flick.contentHeight, flick.height, "a short grid does not scroll")
        compare(flick.boundsBehavior, Flickable.StopAtBounds)
        verify(flick.clip)
    }

    function test_tilesFollowTheRows() {
        const view = make()
        compare(tileNames(view), ["Intro", "Applause", "Drum roll", "Buzzer", "Outro"])
        const first = tile(view, 0)
        compare(first.width, 52)
        compare(first.height, 52)
        compare(first.radius, 8)
        verify(first.clip)
        const name = part(first, "nameText")
        compare(name.text, "Intro")
        compareColor(name.color, "#d1495b", "name in the sample's colour")
        compare(name.textFormat, Text.PlainText)
        compare(name.font.pixelSize, 9)
        compare(name.font.weight, Font.DemiBold)
        compare(name.font.family, AppTheme.fontFamily)
        compare(name.width, 42)
        compare(name.height, 42)
        compare(name.elide, Text.ElideRight)
        compare(name.wrapMode, Text.Wrap)

        // Rows inserted, changed, removed and reset reach the tiles.
        view.backend.addSample()
        compare(tileNames(view), ["Intro", "Applause", "Drum roll", "Buzzer", "Outro", "Added 6"])
        view.backend.deleteSample(1)
        compare(tileNames(view), ["Intro", "Drum roll", "Buzzer", "Outro", "Added 6"])
        view.backend.setSamples([{ name: "Only", color: "#2f9e73" }])
        compare(tileNames(view), ["Only"])
        compareColor(tile(view, 0).border.color, "#2f9e73", "rebuilt tile's colour")
    }

    function test_markupInNamesIsPlainText() {
        const view = make([{ name: "<b>Bold</b> & <i>co</i>" }])
        compare(part(tile(view, 0), "nameText").text, "<b>Bold</b> & <i>co</i>")
        compare(part(tile(view, 0), "nameText").textFormat, Text.PlainText)
    }

    // The grid fills rows left to right; the add and mode tiles follow the
    // last sample; a row holds n tiles when 62·n − 10 fit into the width.
    function test_flowOrderAndWrapping_data() {
        return [
            { tag: "no samples", rows: 0, width: 400 },
            { tag: "five samples", rows: 5, width: 400 },
            { tag: "exactly six a row", rows: 9, width: 62 * 6 - 10 + 16 },
            { tag: "one short of six a row", rows: 9, width: 62 * 6 - 10 + 15 }
        ]
    }

    function test_flowOrderAndWrapping(data) {
        const rows = []
        for (let i = 0; i < data.rows; ++i)
            rows.push({ name: "S" + i })
        const view = make(rows, { width: data.width })
        const items = tiles(view).concat([part(view, "addTile"), part(view, "modeTile")])
        compare(items.length, data.rows + 2)
        const perRow = Math.floor((part(view, "flick").width + 10) / 62)
        for (let i = 0; i < items.length; ++i) {
            compare(items[i].x, (i % perRow) * 62, "x of item " + i)
            compare(items[i].y, Math.floor(i / perRow) * 62, "y of item " + i)
        }
    }

    // Fill and border of a sample tile: pressed, then playing, then hovered.
    function test_tileLook_data() {
        return [
            { tag: "idle", row: 0, state: "idle", fill: AppTheme.tile, border: "#d1495b", width: 1 },
            { tag: "hover", row: 0, state: "hover", fill: AppTheme.tileHover, border: "#d1495b", width: 1 },
            { tag: "pressed", row: 0, state: "pressed", fill: AppTheme.tilePressed, border: "#d1495b", width: 1 },
            { tag: "pressed off", row: 0, state: "pressed off", fill: AppTheme.tilePressed, border: "#d1495b", width: 1 },
            { tag: "playing", row: 3, state: "idle", fill: AppTheme.primary, border: AppTheme.accent, width: 1 },
            { tag: "playing hover", row: 3, state: "hover", fill: AppTheme.primary, border: AppTheme.accent, width: 1 },
            { tag: "playing pressed", row: 3, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.accent, width: 1 },
            { tag: "move source", row: 0, mark: true, state: "idle", fill: AppTheme.tile, border: AppTheme.success, width: 2 },
            { tag: "playing move source", row: 3, mark: true, state: "idle", fill: AppTheme.primary, border: AppTheme.success, width: 2 }
        ]
    }

    function test_tileLook(data) {
        const view = make()
        if (data.mark)
            view.moveFromIndex = data.row
        const t = tile(view, data.row)
        drivePointer(t, data.state)
        compareColor(t.color, data.fill, "fill")
        compareColor(t.border.color, data.border, "border")
        compare(t.border.width, data.width)
        releasePointer(t)
    }

    function test_playingFollowsTheRow() {
        const view = make()
        const t = tile(view, 0)
        view.backend.setPlaying(0, true)
        compareColor(t.color, AppTheme.primary, "playing")
        view.backend.setPlaying(0, false)
        compareColor(t.color, AppTheme.tile, "stopped")
    }

    function test_stopSoundsDotInEveryState_data() {
        return [{ tag: "idle", state: "idle" }, { tag: "hover", state: "hover" },
                { tag: "pressed", state: "pressed" }, { tag: "playing", state: "idle", playing: true }]
    }

    function test_stopSoundsDotInEveryState(data) {
        const view = make()
        if (data.playing)
            view.backend.setPlaying(1, true)
        const t = tile(view, 1)
        const dot = part(t, "stopSoundsDot")
        drivePointer(t, data.state)
        verify(dot.visible)
        compare(dot.width, 6)
        compare(dot.height, 6)
        compare(dot.radius, 3)
        compareColor(dot.color, AppTheme.warning, "dot")
        compare(dot.x, 52 - 5 - 6)
        compare(dot.y, 52 - 5 - 6)
        const children = Array.from(t.children)
        verify(children.indexOf(dot) > children.indexOf(part(t, "nameText")), "drawn over the name")
        releasePointer(t)
        verify(!part(tile(view, 0), "stopSoundsDot").visible, "no dot without the flag")
    }

    function test_liveClicks_data() {
        return [
            { tag: "left", button: Qt.LeftButton, calls: ["playSample(2, false)"] },
            { tag: "right", button: Qt.RightButton, calls: ["playSample(2, true)"] },
            { tag: "middle", button: Qt.MiddleButton, calls: [] }
        ]
    }

    function test_liveClicks(data) {
        const view = make()
        mouseClick(tile(view, 2), 26, 26, data.button)
        compare(callTexts(view.backend), data.calls)
        compare(view.requests.length, 0)
    }

    function test_editModeClicks_data() {
        return [{ tag: "left", button: Qt.LeftButton }, { tag: "right", button: Qt.RightButton }]
    }

    function test_editModeClicks(data) {
        const view = make()
        view.backend.settingsMode = true
        mouseClick(tile(view, 1), 26, 26, data.button)
        compare(callTexts(view.backend), [], "no sound in edit mode")
        compare(view.requests.length, 1)
        const request = view.requests[0]
        compare(request.index, 1)
        compare(request.sampleName, "Applause")
        compare(request.volume, 0.5)
        compare(request.stopSounds, true)
        compareColor(request.sampleColor, "#2f9e73", "colour")
    }

    function test_editModeMiddleClickDoesNothing() {
        const view = make()
        view.backend.settingsMode = true
        mouseClick(tile(view, 1), 26, 26, Qt.MiddleButton)
        compare(view.requests.length, 0)
    }

    // Two Shift+clicks move a sample; the first marks the source.
    function test_shiftMove_data() {
        return [
            { tag: "1 to 4", from: 1, to: 4, button: Qt.LeftButton,
              names: ["Intro", "Drum roll", "Buzzer", "Outro", "Applause"] },
            { tag: "4 to 1", from: 4, to: 1, button: Qt.LeftButton,
              names: ["Intro", "Outro", "Applause", "Drum roll", "Buzzer"] },
            { tag: "same tile", from: 2, to: 2, button: Qt.LeftButton,
              names: ["Intro", "Applause", "Drum roll", "Buzzer", "Outro"] },
            { tag: "right button", from: 0, to: 2, button: Qt.RightButton,
              names: ["Applause", "Drum roll", "Intro", "Buzzer", "Outro"] },
            { tag: "edit mode", from: 3, to: 0, button: Qt.LeftButton, edit: true,
              names: ["Buzzer", "Intro", "Applause", "Drum roll", "Outro"] }
        ]
    }

    function test_shiftMove(data) {
        const view = make()
        view.backend.settingsMode = !!data.edit
        mouseClick(tile(view, data.from), 26, 26, data.button, Qt.ShiftModifier)
        compare(view.moveFromIndex, data.from)
        compare(tile(view, data.from).border.width, 2)
        compareColor(tile(view, data.from).border.color, AppTheme.success, "marked")
        compare(callTexts(view.backend), [], "the first click only marks")

        mouseClick(tile(view, data.to), 26, 26, data.button, Qt.ShiftModifier | Qt.ControlModifier)
        compare(callTexts(view.backend), ["moveSample(" + data.from + ", " + data.to + ")"])
        compare(view.moveFromIndex, -1)
        compare(tileNames(view), data.names)
        for (const t of tiles(view))
            compare(t.border.width, 1, "no tile marked afterwards")
        compare(view.requests.length, 0, "no editor")
    }

    function test_plainClickClearsMarkThenActs_data() {
        return [
            { tag: "live, other tile", edit: false, row: 3, calls: ["playSample(3, false)"], requests: 0 },
            { tag: "live, marked tile", edit: false, row: 1, calls: ["playSample(1, false)"], requests: 0 },
            { tag: "edit, marked tile", edit: true, row: 1, calls: [], requests: 1 }
        ]
    }

    function test_plainClickClearsMarkThenActs(data) {
        const view = make()
        view.backend.settingsMode = data.edit
        mouseClick(tile(view, 1), 26, 26, Qt.LeftButton, Qt.ShiftModifier)
        compare(view.moveFromIndex, 1)
        mouseClick(tile(view, data.row), 26, 26)
        compare(view.moveFromIndex, -1)
        compare(callTexts(view.backend), data.calls)
        compare(view.requests.length, data.requests)
    }

    // The mark is a row index: it stays with the row number as rows change,
    // and survives add and mode clicks and changes of mode.
    function test_markStaysAnIndex() {
        const view = make()
        mouseClick(tile(view, 4), 26, 26, Qt.LeftButton, Qt.ShiftModifier)
        mouseClick(part(view, "addTile"))
        mouseClick(part(view, "modeTile"))
        verify(view.backend.settingsMode)
        compare(view.moveFromIndex, 4)
        compareColor(tile(view, 4).border.color, AppTheme.success, "still marked")

        view.backend.deleteSample(0)
        settle(view)
        compare(view.moveFromIndex, 4)
        compare(tile(view, 4).sampleName, "Added 6")
        compare(tile(view, 4).border.width, 2, "the tile now at index 4 is the source")
        view.backend.deleteSample(4)
        settle(view)
        for (const t of tiles(view))
            compare(t.border.width, 1, "no row has index 4")

        view.backend.clearCalls()
        mouseClick(tile(view, 0), 26, 26, Qt.LeftButton, Qt.ShiftModifier)
        compare(callTexts(view.backend), ["moveSample(4, 0)"], "passed on; the backend ignores it")
        compare(view.moveFromIndex, -1)
    }

    function test_addTile() {
        const view = make()
        const add = part(view, "addTile")
        compare(add.width, 52)
        compare(add.height, 52)
        compare(add.radius, 8)
        compare(add.border.width, 1)
        compareColor(add.border.color, AppTheme.border, "border")
        const icon = part(add, "icon")
        compare(icon.source, "qrc:/assets/icons/plus.svg")
        compare(icon.width, 22)
        compare(icon.sourceSize.width, 22)
        compare(icon.sourceSize.height, 22)
        compare(icon.x, 15)
        compare(icon.y, 15)
        tryCompare(icon, "status", Image.Ready)

        for (const state of [["idle", AppTheme.tile], ["hover", AppTheme.tileHover], ["pressed", AppTheme.tilePressed]]) {
            drivePointer(add, state[0])
            compareColor(add.color, state[1], state[0])
            releasePointer(add)
        }

        view.backend.clearCalls()
        mouseClick(add, 26, 26, Qt.RightButton)
        mouseClick(add, 26, 26, Qt.MiddleButton)
        compare(callTexts(view.backend), [], "left button only")
        mouseClick(add, 26, 26, Qt.LeftButton, Qt.ShiftModifier)
        compare(callTexts(view.backend), ["addSample()"])
        compare(tileNames(view).length, 6)
        compare(part(view, "flick").contentY, 0)
    }

    function test_addingDoesNotScroll() {
        const rows = []
        for (let i = 0; i < 40; ++i)
            rows.push({ name: "S" + i })
        const view = make(rows)
        const flick = part(view, "flick")
        verify(flick.contentHeight > flick.height, "the grid is taller than the view")
        view.backend.addSample()
        settle(view)
        compare(tileNames(view).length, 41)
        compare(flick.contentY, 0)
        const lastTile = tile(view, 40)
        verify(lastTile.y + lastTile.height > flick.height, "the new tile lies below the visible part")
    }

    function test_modeTile() {
        const view = make()
        const modeTile = part(view, "modeTile")
        const dot = part(modeTile, "modeDot")
        const modeText = part(view, "modeText")
        compare(modeTile.width, 52)
        compare(modeTile.radius, 8)
        compare(dot.width, 7)
        compare(dot.height, 7)
        compare(dot.radius, 4)
        compare(dot.x, 52 - 5 - 7)
        compare(dot.y, 5)
        const icon = part(modeTile, "icon")
        compare(icon.source, "qrc:/assets/icons/settings.svg")
        compare(icon.sourceSize.width, 22)
        tryCompare(icon, "status", Image.Ready)

        compareColor(modeTile.border.color, AppTheme.border, "live border")
        compareColor(dot.color, AppTheme.muted, "live dot")
        compare(modeText.text, "LIVE")
        compareColor(modeText.color, AppTheme.muted, "live text")

        mouseClick(modeTile, 26, 26, Qt.RightButton)
        verify(!view.backend.settingsMode, "left button only")
        mouseClick(modeTile, 26, 26, Qt.LeftButton, Qt.ShiftModifier)
        verify(view.backend.settingsMode)
        compareColor(modeTile.border.color, AppTheme.accent, "edit border")
        compareColor(dot.color, AppTheme.success, "edit dot")
        compare(modeText.text, "EDIT")
        compareColor(modeText.color, AppTheme.accent, "edit text")
        compare(modeText.font.weight, Font.DemiBold)
        compare(callTexts(view.backend), [])

        mouseClick(modeTile)
        verify(!view.backend.settingsMode)
        compare(modeText.text, "LIVE")
        drivePointer(modeTile, "hover")
        compareColor(modeTile.color, AppTheme.tileHover, "hover")
    }

    function test_statusText_data() {
        return [
            { tag: "ready", message: "", stage: false, text: "Ready" },
            { tag: "stage active", message: "", stage: true, text: "Stage active" },
            { tag: "message", message: "Sample added.", stage: false, text: "Sample added." },
            { tag: "message over stage", message: "Audio error: x", stage: true, text: "Audio error: x" },
            { tag: "markup stays plain", message: "<b>not bold</b>", stage: false, text: "<b>not bold</b>" }
        ]
    }

    function test_statusText(data) {
        const view = make()
        const status = part(view, "statusText")
        view.backend.setState({ statusMessage: data.message })
        view.backend.setState({ stageActive: data.stage })
        compare(status.text, data.text)
        compare(status.textFormat, Text.PlainText)
        compareColor(status.color, AppTheme.muted, "colour")
        compare(status.font.pixelSize, 10)
        compare(status.x, 24)
    }

    function test_longStatusEllipsisBeforeModeText() {
        const view = make()
        const status = part(view, "statusText")
        const modeText = part(view, "modeText")
        view.backend.setState({ statusMessage: "Sample replace failed: " + "a very long reason ".repeat(20) })
        compare(status.elide, Text.ElideRight)
        verify(status.truncated)
        compare(status.x + status.width, modeText.x - 8)
        compare(modeText.x + modeText.width, 400 - 9)
    }

    function reasonTexts(tip) {
        return delegates(tip.contentItem, "reasonText").map(r => r.text)
    }

    // A long reason is read whole on the pointer's rest, with the reasons a
    // later message took the line from: the tip lies over the grid, and
    // neither the line nor the grid moves.
    function test_wholeStatusOnHover_data() {
        const longReason = "Clips play without sound: no folder for their sound could be made: "
                   + "/run/user/1000/vantrelo-clip-sound cannot be made (Permission denied); "
                   + "/home/ann/.cache can be written by other users; /tmp/ann cannot be opened "
                   + "(No such file or directory)."
        return [
            { tag: "a long reason", message: longReason, reasons: [] },
            { tag: "reasons under a later message", message: "Sample added.",
              reasons: ["Audio error: no sound output device was found", longReason] },
            { tag: "both", message: "Sample file not found: Samples/" + "a very long name ".repeat(8) + ".wav",
              reasons: [longReason] }
        ]
    }

    function test_wholeStatusOnHover(data) {
        const view = make()
        const status = part(view, "statusText")
        const surface = part(view, "sampleSurface")
        const tip = part(status, "wholeTip")
        const count = part(status, "reasonCount")
        view.backend.setState({ statusMessage: data.message, lastingReasons: data.reasons })
        compare(status.text, data.message)
        compare(count.visible, data.reasons.length > 0)
        compare(part(count, "countText").text, String(data.reasons.length))
        if (data.reasons.length > 0) {
            compare(count.x + count.width, status.width, "counted at the line's right end")
            verify(status.rightPadding >= count.width, "the text stops before the count")
        }
        const before = [status.x, status.y, status.width, status.height, surface.height]
        verify(!tip.visible)

        mouseMove(status, 40, status.height / 2)
        tryCompare(tip, "visible", true)
        const whole = part(tip.contentItem, "wholeText")
        compare(whole.text, data.message)
        verify(!whole.truncated)
        compare(whole.textFormat, Text.PlainText)
        compare(reasonTexts(tip), data.reasons)
        compare(part(tip.contentItem, "reasonsTitle").visible, data.reasons.length > 0)
        // Each text wrapped within the tip, the tip within the window, above the line.
        for (const text of [whole].concat(delegates(tip.contentItem, "reasonText")))
            verify(text.contentWidth <= text.width && text.width > 0, "wrapped: " + text.text)
        const tipBox = tip.contentItem.mapToItem(null, 0, 0)
        verify(tipBox.x >= 0 && tipBox.x + tip.contentItem.width <= view.Window.width, "inside the window")
        verify(tipBox.y >= 0 && tipBox.y + tip.contentItem.height <= status.mapToItem(null, 0, 0).y, "above the line")
        compare([status.x, status.y, status.width, status.height, surface.height], before)

        mouseMove(this, width - 1, height - 1)
        tryCompare(tip, "visible", false)
    }

    // A click keeps the whole text open while the pointer is away; the next
    // click closes it (the pointer resting there opens it again only once it
    // has left and come back), and so does a press elsewhere.
    function test_clickKeepsTheWholeStatusOpen() {
        const view = make()
        const status = part(view, "statusText")
        const pointer = part(status, "pointer")
        const tip = part(status, "wholeTip")
        // As a real pointer clicks: moved there first.
        const click = () => {
            mouseMove(status, 40, status.height / 2)
            mouseClick(status, 40, status.height / 2)
        }
        const away = () => {
            mouseMove(this, width - 1, height - 1)
            verify(!pointer.containsMouse)
        }
        view.backend.setState({ statusMessage: "Sample replace failed: " + "a very long reason ".repeat(20) })
        click()
        tryCompare(tip, "visible", true)
        compare(tip.delay, 0, "at once")
        away()
        waitScaled(AppTheme.tooltipDelay + 200)
        verify(tip.visible, "kept open")
        click()
        tryCompare(tip, "visible", false)
        waitScaled(AppTheme.tooltipDelay + 200)
        verify(!tip.visible, "closed while the pointer rests")
        away()
        mouseMove(status, 40, status.height / 2)
        tryCompare(tip, "visible", true)

        click()
        verify(status.pinned)
        mouseClick(this, width - 1, height - 1)
        tryCompare(tip, "visible", false)
        verify(!status.pinned)
        away()
    }

    // A short message with nothing lasting behind it has nothing more to
    // show: no tip, no count, a click changes nothing.
    function test_shortStatusHasNoTip() {
        const view = make()
        const status = part(view, "statusText")
        const tip = part(status, "wholeTip")
        view.backend.setState({ statusMessage: "Sample added." })
        verify(!part(status, "reasonCount").visible)
        compare(status.rightPadding, 0)
        mouseMove(status, 40, status.height / 2)
        mouseClick(status, 40, status.height / 2)
        waitScaled(AppTheme.tooltipDelay + 200)
        verify(!tip.visible)
        verify(!status.pinned)
        mouseMove(this, width - 1, height - 1)
    }

    function test_connectionDot() {
        const view = make()
        const dot = part(view, "connectionDot")
        compare(dot.x, 9)
        compare(dot.width, 7)
        compare(dot.radius, 4)
        fuzzyCompare(dot.y, (22 - 7) / 2, 0.5)
        compareColor(dot.color, AppTheme.muted, "down")
        view.backend.setState({ connected: true })
        compareColor(dot.color, AppTheme.success, "up")
        view.backend.setState({ connected: false })
        compareColor(dot.color, AppTheme.muted, "down again")
    }

    function test_toolTipTexts() {
        const view = make()
        const t = tile(view, 0)
        const add = part(view, "addTile")
        const modeTile = part(view, "modeTile")
        const liveTip = "Left: play sample\nRight: play + next media\nShift + click two samples to move"
        const editTip = "Edit mode: click to edit sample\nShift + click two samples to move"
        compare(t.ToolTip.text, liveTip)
        compare(t.ToolTip.timeout, 7000)
        compare(t.ToolTip.delay, 650)
        compare(add.ToolTip.text, "Add sample")
        compare(add.ToolTip.timeout, 5000)
        compare(add.ToolTip.delay, 650)
        compare(modeTile.ToolTip.text, "Switch to edit mode")
        compare(modeTile.ToolTip.timeout, 6000)
        compare(modeTile.ToolTip.delay, 650)

        // The shown tip follows a change of mode.
        mouseMove(t, 26, 26)
        const tip = t.ToolTip.toolTip
        tryCompare(tip, "visible", true, 1500)
        compare(tip.text, liveTip)
        view.backend.settingsMode = true
        compare(tip.text, editTip)
        compare(modeTile.ToolTip.text, "Switch to live mode")
        mouseMove(this, width - 1, height - 1)
        tryCompare(tip, "visible", false, 1000)

        mouseMove(add, 26, 26)
        tryCompare(tip, "visible", true, 1500)
        compare(tip.text, "Add sample")
        mouseMove(this, width - 1, height - 1)
    }

    // The mode changed right after the pointer arrived (the mode tile clicked
    // at once): the tip that then appears tells the new mode.
    function test_toolTipFollowsModeChangedDuringDelay_data() {
        return [
            { tag: "sample tile", item: "sampleTile",
              text: "Edit mode: click to edit sample\nShift + click two samples to move" },
            { tag: "mode tile", item: "modeTile", text: "Switch to live mode" }
        ]
    }

    function test_toolTipFollowsModeChangedDuringDelay(data) {
        const view = make()
        const item = data.item === "sampleTile" ? tile(view, 0) : part(view, data.item)
        const tip = item.ToolTip.toolTip
        mouseMove(item, 26, 26)
        if (data.item === "modeTile")
            mouseClick(item, 26, 26)
        else
            view.backend.settingsMode = true
        verify(view.backend.settingsMode)
        tryCompare(tip, "visible", true, 1500)
        compare(tip.text, data.text)
        compareToolTipWidth(tip)
        mouseMove(this, width - 1, height - 1)
        tryCompare(tip, "visible", false, 1000)
    }

    // A three-line tip is as wide as its longest line, not as all three laid
    // end to end.
    function test_multiLineToolTipWidth() {
        const view = make()
        const t = tile(view, 0)
        const tip = t.ToolTip.toolTip
        mouseMove(t, 26, 26)
        tryCompare(tip, "visible", true, 1500)
        compare(tip.text.split("\n").length, 3)
        compareToolTipWidth(tip)
        mouseMove(this, width - 1, height - 1)
        tryCompare(tip, "visible", false, 1000)
    }

    function test_cursorsAndButtons() {
        const view = make()
        const tileMouse = part(tile(view, 0), "tileMouse")
        compare(tileMouse.acceptedButtons, Qt.LeftButton | Qt.RightButton)
        compare(tileMouse.cursorShape, Qt.PointingHandCursor)
        verify(tileMouse.hoverEnabled)
        for (const name of ["addTile", "modeTile"]) {
            const area = part(part(view, name), "tileMouse")
            compare(area.acceptedButtons, Qt.LeftButton, name)
            compare(area.cursorShape, Qt.PointingHandCursor, name)
            verify(area.hoverEnabled, name)
        }
    }
}
