import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo
import VantreloTest
import "../common"

VantreloTestCase {
    id: testCase
    name: "QuickSlotsPanel"

    width: 400
    height: 300

    Component { id: backendComponent; FakeBackend {} }

    Component {
        id: panelComponent
        QuickSlotsPanel {
            // The request signals, in the order they came.
            property var requests: []
            onAssignQuickSlotRequested: index => requests = requests.concat(["assign(" + index + ")"])
            onTimerRequested: requests = requests.concat(["timer()"])
            onManagerRequested: requests = requests.concat(["manager()"])
        }
    }

    // Twelve slots: 0 and 2 assigned with a cue, 1 assigned without one,
    // 3 with a name too long for its tile, the rest empty.
    readonly property var slotRows: [
        { folderName: "Opening", mediaPaths: ["Content/Opening/a.jpg"], cueNames: ["fanfare"] },
        { folderName: "Quiz", mediaPaths: ["Content/Quiz/q1.jpg", "Content/Quiz/q2.jpg"] },
        { folderName: "Finale", mediaPaths: ["Content/Finale/f.mp4", "Content/Finale/g.jpg"], cueNames: ["", "drums"] },
        { folderName: "Extraordinarilylongsinglewordfoldername and more words", mediaPaths: ["x.jpg"] },
        {}, {}, {}, {}, {}, {}, {}, {}
    ]

    function make(props) {
        const backend = createTemporaryObject(backendComponent, testCase)
        backend.setSlides(false, slotRows)
        const panel = createTemporaryObject(panelComponent, testCase,
                                            Object.assign({ backend: backend, width: 251, height: 215 }, props || {}))
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        waitForItemPolished(part(panel, "slotGrid"))
        return panel
    }

    function tile(panel, row) { return part(panel, "slotRepeater").itemAt(row) }

    // Calls to the backend and requests to the owner, as "name(args)" texts.
    function events(panel) {
        return callTexts(panel.backend).concat(panel.requests)
    }

    function openStage(panel, slot) {
        panel.backend.setState({ currentSlideIndex: slot })
        panel.backend.setState({ stageActive: true })
    }

    function closeStage(panel) {
        panel.backend.setState({ currentSlideIndex: -1 })
        panel.backend.setState({ stageActive: false })
    }

    function test_layoutAtDashboardSize() {
        const panel = make()
        compare(panel.padding, 0)
        compareColor(panel.panelColor, AppTheme.surface, "panel")
        const surface = part(panel, "slotSurface")
        compare([surface.x, surface.y, surface.width, surface.height], [0, 0, 251, 161])
        compare(surface.radius, 10)
        compareColor(surface.color, AppTheme.inputBackground, "surface fill")
        compareColor(surface.border.color, AppTheme.border, "surface border")
        compare(surface.border.width, 1)
        verify(surface.clip)

        const grid = part(panel, "slotGrid")
        compare([grid.x, grid.y, grid.width, grid.height], [33.5, 14.5, 184, 132])

        const manager = part(panel, "managerButton")
        const m = manager.mapToItem(panel, 0, 0)
        compare([m.x, m.y, manager.width, manager.height], [220, 7, 24, 24])
        compare(manager.iconSize, 15)
        verify(!manager.showChrome)

        const row = part(panel, "controlRow")
        compare([row.x, row.y, row.width, row.height], [11, 174, 229, 34])
        for (const name of ["p1Button", "okButton", "noButton", "timerButton", "pauseButton", "stopButton"]) {
            const b = part(panel, name)
            compare([b.width, b.height, b.side, b.iconSize, b.showChrome], [34, 34, 34, 18, true], name)
        }
    }

    // The slot surface against the panel's height: never under 132, a 13 px
    // gap to the control row from 186 up, the row over its edge below 173.
    function test_surfaceFollowsHeight_data() {
        return [
            { tag: "135", height: 135, surface: 132, rowTop: 94 },
            { tag: "172", height: 172, surface: 132, rowTop: 131 },
            { tag: "186", height: 186, surface: 132, rowTop: 145 },
            { tag: "215", height: 215, surface: 161, rowTop: 174 },
            { tag: "300", height: 300, surface: 246, rowTop: 259 }
        ]
    }

    function test_surfaceFollowsHeight(data) {
        const panel = make({ height: data.height })
        const surface = part(panel, "slotSurface")
        const row = part(panel, "controlRow")
        compare(surface.height, data.surface)
        compare(row.y, data.rowTop)
        compare(part(panel, "slotGrid").y, (data.surface - 132) / 2)
        if (data.height >= 186)
            compare(row.y - surface.height, 13)
    }

    function test_tilesInGridOrder() {
        const panel = make()
        compare(part(panel, "slotRepeater").count, 12)
        for (let i = 0; i < 12; ++i) {
            const t = tile(panel, i)
            verify(t.visible)
            compare([t.width, t.height, t.radius, t.border.width, t.clip], [40, 40, 7, 1, true], "tile " + i)
            if (i % 4 > 0) {
                verify(t.x > tile(panel, i - 1).x, "tile " + i + " right of its neighbour")
                compare(t.y, tile(panel, i - 1).y)
            }
            if (i >= 4)
                verify(t.y > tile(panel, i - 4).y, "tile " + i + " below the one above")
        }
    }

    function test_tileLabel_data() {
        return [
            { tag: "empty first", row: 4, text: "5", size: 15 },
            { tag: "empty last", row: 11, text: "12", size: 15 },
            { tag: "assigned", row: 0, text: "Opening", size: 8 },
            { tag: "assigned without cue", row: 1, text: "Quiz", size: 8 }
        ]
    }

    function test_tileLabel(data) {
        const panel = make()
        const label = part(tile(panel, data.row), "tileLabel")
        compare(label.text, data.text)
        compare(label.font.pixelSize, data.size)
        compare(label.textFormat, Text.PlainText)
        compare(label.font.weight, Font.DemiBold)
        compare(label.font.family, AppTheme.fontFamily)
        compareColor(label.color, AppTheme.text, "label")
        compare([label.x, label.y, label.width, label.height], [4, 4, 32, 32])
        compare(label.horizontalAlignment, Text.AlignHCenter)
        compare(label.verticalAlignment, Text.AlignVCenter)
        verify(!label.truncated)
    }

    function test_longNameWrapsAndElides() {
        const panel = make()
        const label = part(tile(panel, 3), "tileLabel")
        compare(label.wrapMode, Text.Wrap)
        compare(label.elide, Text.ElideRight)
        verify(label.lineCount > 1, "the name wraps")
        verify(label.truncated, "the name ends in an ellipsis")
        verify(label.contentHeight <= 32 + 1)
    }

    function test_folderNameIsPlainText() {
        const panel = make()
        panel.backend.replaceQuickSlide(5, { folderName: "<b>Bold</b>", mediaPaths: ["a.jpg"] })
        const label = part(tile(panel, 5), "tileLabel")
        compare(label.text, "<b>Bold</b>")
        compare(label.textFormat, Text.PlainText)
    }

    function test_cueDot_data() {
        return [
            { tag: "assigned with cue", row: 0, dot: true },
            { tag: "assigned without cue", row: 1, dot: false },
            { tag: "cue on a later media", row: 2, dot: true },
            { tag: "empty", row: 6, dot: false }
        ]
    }

    function test_cueDot(data) {
        const panel = make()
        const t = tile(panel, data.row)
        const dot = part(t, "cueDot")
        compare(dot.visible, data.dot)
        compare([dot.x, dot.y, dot.width, dot.height, dot.radius], [31, 31, 5, 5, 3])
        compareColor(dot.color, AppTheme.warning, "dot")
    }

    // Rows overwritten in place: the same tile follows the new values.
    function test_tileFollowsReplacedRow() {
        const panel = make()
        const before = tile(panel, 0)
        panel.backend.replaceQuickSlide(0, {})
        compare(tile(panel, 0), before)
        compare(part(before, "tileLabel").text, "1")
        compare(part(before, "tileLabel").font.pixelSize, 15)
        verify(!part(before, "cueDot").visible)
        panel.backend.replaceQuickSlide(6, { folderName: "Encore", mediaPaths: ["e.jpg"], cueNames: ["bell"] })
        compare(part(tile(panel, 6), "tileLabel").text, "Encore")
        verify(part(tile(panel, 6), "cueDot").visible)
        // A slot whose last cue goes loses its dot.
        panel.backend.replaceQuickSlide(6, { folderName: "Encore", mediaPaths: ["e.jpg"] })
        verify(!part(tile(panel, 6), "cueDot").visible)
    }

    // Fill by pointer and stage state; the accent border marks the slot on stage.
    function test_tileLook_data() {
        return [
            { tag: "idle", pointer: "idle", onStage: false, fill: AppTheme.tile, border: AppTheme.border },
            { tag: "hover", pointer: "hover", onStage: false, fill: AppTheme.tileHover, border: AppTheme.border },
            { tag: "pressed", pointer: "pressed", onStage: false, fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "right pressed", pointer: "pressed", button: Qt.RightButton, onStage: false,
              fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "on stage", pointer: "idle", onStage: true, fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "on stage, hover", pointer: "hover", onStage: true, fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "on stage, pressed", pointer: "pressed", onStage: true, fill: AppTheme.tilePressed, border: AppTheme.accent },
            { tag: "on stage, right pressed", pointer: "pressed", button: Qt.RightButton, onStage: true,
              fill: AppTheme.tilePressed, border: AppTheme.accent }
        ]
    }

    function test_tileLook(data) {
        const panel = make()
        if (data.onStage)
            openStage(panel, 1)
        const t = tile(panel, 1)
        compare(t.active, data.onStage)
        if (data.pointer === "idle")
            mouseMove(t, t.width + 40, t.height + 40)
        else if (data.pointer === "hover")
            mouseMove(t, 20, 20)
        else
            mousePress(t, 20, 20, data.button || Qt.LeftButton)
        compareColor(t.color, data.fill, "fill")
        compareColor(t.border.color, data.border, "border")
        if (data.pointer === "pressed") {
            mouseMove(t, t.width + 40, t.height + 40)
            mouseRelease(t, t.width + 40, t.height + 40, data.button || Qt.LeftButton)
        }
    }

    function test_activeTileFollowsStage() {
        const panel = make()
        const activeRows = () => {
            const rows = []
            for (let i = 0; i < 12; ++i)
                if (tile(panel, i).active)
                    rows.push(i)
            return rows
        }
        compare(activeRows(), [])
        openStage(panel, 2)
        compare(activeRows(), [2])
        compareColor(tile(panel, 2).color, AppTheme.primary, "slot on stage")
        panel.backend.setState({ currentSlideIndex: 0 })
        compare(activeRows(), [0])
        compareColor(tile(panel, 2).color, AppTheme.tile, "former slot back to idle")
        closeStage(panel)
        compare(activeRows(), [])
        compareColor(tile(panel, 0).color, AppTheme.tile, "idle once the stage closed")
        // An index left over without an open stage marks nothing.
        panel.backend.setState({ currentSlideIndex: 3 })
        compare(activeRows(), [])
    }

    // Clicks on a tile: live left opens, right asks for the assignment;
    // edit mode asks for it on both; the middle button does nothing.
    function test_tileClick_data() {
        return [
            { tag: "live left, assigned", edit: false, row: 0, button: Qt.LeftButton, events: ["playQuickSlide(0)"] },
            { tag: "live left, empty", edit: false, row: 7, button: Qt.LeftButton, events: ["playQuickSlide(7)"] },
            { tag: "live right", edit: false, row: 2, button: Qt.RightButton, events: ["assign(2)"] },
            { tag: "live right, empty", edit: false, row: 11, button: Qt.RightButton, events: ["assign(11)"] },
            { tag: "live middle", edit: false, row: 0, button: Qt.MiddleButton, events: [] },
            { tag: "edit left", edit: true, row: 0, button: Qt.LeftButton, events: ["assign(0)"] },
            { tag: "edit left, empty", edit: true, row: 9, button: Qt.LeftButton, events: ["assign(9)"] },
            { tag: "edit right", edit: true, row: 1, button: Qt.RightButton, events: ["assign(1)"] },
            { tag: "edit middle", edit: true, row: 1, button: Qt.MiddleButton, events: [] }
        ]
    }

    function test_tileClick(data) {
        const panel = make()
        panel.backend.settingsMode = data.edit
        mouseClick(tile(panel, data.row), 20, 20, data.button)
        compare(events(panel), data.events)
    }

    function test_activeTileOpensAgain() {
        const panel = make()
        openStage(panel, 0)
        mouseClick(tile(panel, 0), 20, 20)
        compare(events(panel), ["playQuickSlide(0)"])
    }

    // The six buttons with each mouse button, in both modes: the panel
    // passes the click on; the backend decides what edit mode does.
    function test_controlClick_data() {
        const rows = []
        const buttons = { left: Qt.LeftButton, right: Qt.RightButton, middle: Qt.MiddleButton }
        const expected = {
            p1Button: { left: "playFixedSample(0, false)", right: "playFixedSample(0, true)", middle: "playFixedSample(0, false)" },
            okButton: { left: "playFixedSample(1, false)", right: "playFixedSample(1, true)", middle: "playFixedSample(1, false)" },
            noButton: { left: "playFixedSample(2, false)", right: "playFixedSample(2, true)", middle: "playFixedSample(2, false)" },
            timerButton: { left: "playFixedSample(3, false)", right: "playFixedSample(3, true)", middle: "timer()" },
            pauseButton: { left: "togglePause()", right: "togglePause()", middle: "togglePause()" },
            stopButton: { left: "stopAllSamples()", right: "stopAllSamples()", middle: "stopAllSamples()" },
            managerButton: { left: "manager()", right: "manager()", middle: "manager()" }
        }
        for (const name in expected)
            for (const b in buttons)
                for (const edit of [false, true])
                    rows.push({ tag: name + " " + b + (edit ? " edit" : " live"), name: name,
                                button: buttons[b], edit: edit, events: [expected[name][b]] })
        return rows
    }

    function test_controlClick(data) {
        const panel = make()
        panel.backend.settingsMode = data.edit
        mouseClick(part(panel, data.name), 10, 10, data.button)
        compare(events(panel), data.events)
    }

    function test_pauseLook() {
        const panel = make()
        const pause = part(panel, "pauseButton")
        compare(String(pause.iconSource), "qrc:/assets/icons/pause.svg")
        verify(!pause.accentFill)
        compare(pause.tip, "Pause all sounds")
        panel.backend.setState({ audioPaused: true })
        compare(String(pause.iconSource), "qrc:/assets/icons/play.svg")
        verify(pause.accentFill)
        compare(pause.tip, "Resume all sounds")
        // The click only asks; the look follows the backend's flag alone.
        mouseClick(pause, 10, 10)
        verify(pause.accentFill)
        panel.backend.setState({ audioPaused: false })
        verify(!pause.accentFill)
        compare(String(pause.iconSource), "qrc:/assets/icons/pause.svg")
    }

    function test_timerLookFollowsRunning() {
        const panel = make()
        const timer = part(panel, "timerButton")
        verify(!timer.accentFill)
        panel.timerRunning = true
        verify(timer.accentFill)
        mouseClick(timer, 10, 10, Qt.MiddleButton)
        verify(timer.accentFill)
        panel.timerRunning = false
        verify(!timer.accentFill)
        verify(part(panel, "stopButton").dangerFill)
        verify(!part(panel, "p1Button").accentFill && !part(panel, "p1Button").dangerFill)
    }

    function test_iconsAndTips() {
        const panel = make()
        const expected = [
            ["p1Button", "qrc:/assets/icons/play.svg", "P1 sound\nRight: sound + next media"],
            ["okButton", "qrc:/assets/icons/thumb-up.svg", "OK sound\nRight: sound + next media"],
            ["noButton", "qrc:/assets/icons/thumb-down.svg", "NO sound\nRight: sound + next media"],
            ["timerButton", "qrc:/assets/icons/timer.svg", "Timer sound\nMiddle: open timer\nRight: sound + next media"],
            ["pauseButton", "qrc:/assets/icons/pause.svg", "Pause all sounds"],
            ["stopButton", "qrc:/assets/icons/stop.svg", "Stop all sounds"],
            ["managerButton", "qrc:/assets/icons/slides.svg", "Open slides manager"]
        ]
        for (const [name, icon, tip] of expected) {
            const b = part(panel, name)
            compare(String(b.iconSource), icon, name)
            compare(b.tip, tip, name)
        }
    }

    function test_tileToolTip_data() {
        return [{ tag: "live", edit: false }, { tag: "edit", edit: true }]
    }

    function test_tileToolTip(data) {
        const panel = make()
        panel.backend.settingsMode = data.edit
        const t = tile(panel, 4)
        compare(t.ToolTip.text, "Left: open slide\nRight: assign slide")
        compare(t.ToolTip.delay, 650)
        compare(t.ToolTip.timeout, 6500)
        mouseMove(t, 20, 20)
        tryCompare(t.ToolTip.toolTip, "visible", true, 2000)
        compare(t.ToolTip.toolTip.text, "Left: open slide\nRight: assign slide")
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(t.ToolTip.toolTip, "visible", false, 2000)
    }
}
