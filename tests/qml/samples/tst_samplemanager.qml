import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

SamplesTestCase {
    name: "SampleManager"

    Component {
        id: managerComponent
        SampleManager {
            property var requests: []
            onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                requests = requests.concat([{ index: index, sampleName: sampleName, volume: volume,
                                              stopSounds: stopSounds, sampleColor: sampleColor }])
        }
    }

    function make(props, rows) {
        const manager = createTemporaryObject(managerComponent, this,
                                              Object.assign({ backend: makeBackend(rows), width: 700, height: 500 }, props || {}))
        mouseMove(this, width - 1, height - 1)
        settle(manager)
        return manager
    }

    function settle(manager) {
        waitForItemPolished(part(manager, "cardFlow"))
    }

    function card(manager, row) { return delegateAt(manager, "card", row) }
    function button(manager, row, name) { return part(card(manager, row), name) }

    function test_header() {
        const manager = make()
        const title = part(manager, "title")
        compare(title.text, "Samples")
        compareColor(title.color, AppTheme.text, "title")
        compare(title.font.pixelSize, 15)
        compare(title.font.weight, Font.DemiBold)
        compare(title.elide, Text.ElideRight)
        const add = part(manager, "addButton")
        compare(add.side, 32)
        compare(add.iconSize, 16)
        compare(add.iconName, "plus")
        compare(add.tip, "Add sample")
        compare(add.x + add.width, 700)
        mouseClick(add)
        compare(callTexts(manager.backend), ["addSample()"])
        settle(manager)
        compare(delegates(manager, "card").length, 6)

        const area = part(manager, "scrollArea")
        compare(area.y, 42)
        compare(area.width, 700)
        compare(area.height, 500 - 42)
        compare(area.contentWidth, 700)
        compare(area.boundsBehavior, Flickable.StopAtBounds)
        verify(area.clip)
        verify(area.ScrollBar.vertical !== null)
    }

    function test_emptyModel() {
        const manager = make({}, [])
        compare(delegates(manager, "card").length, 0)
        compare(part(manager, "title").text, "Samples")
        const area = part(manager, "scrollArea")
        compare(area.contentHeight, area.height)
        compare(part(manager, "cardFlow").height, area.height)
    }

    function test_columns_data() {
        return [
            { tag: "480", width: 480, columns: 1, cardWidth: 480 },
            { tag: "481", width: 481, columns: 2, cardWidth: 235.5 },
            { tag: "760", width: 760, columns: 2, cardWidth: 375 },
            { tag: "761", width: 761, columns: 3, cardWidth: 247 },
            { tag: "150 keeps 190", width: 150, columns: 1, cardWidth: 190 }
        ]
    }

    function test_columns(data) {
        const manager = make({ width: data.width })
        compare(manager.columns, data.columns)
        const cards = delegates(manager, "card")
        for (const c of cards)
            compare(c.width, data.cardWidth)
        // Cards run left to right and wrap after `columns` of them (or one
        // when a card is wider than the flow).
        const perLine = Math.max(1, data.columns * data.cardWidth + 10 * (data.columns - 1) <= data.width ? data.columns : 1)
        cards.forEach((c, i) => {
            compare(c.x, (i % perLine) * (data.cardWidth + 10), "x of card " + i)
            compare(c.y, Math.floor(i / perLine) * 122, "y of card " + i)
        })
    }

    function test_cardContent_data() {
        return [
            { tag: "with file", row: 0, file: "intro.wav", duration: "01:05", volume: "100%", dot: AppTheme.inputBorder,
              color: "#d1495b" },
            { tag: "stop sounds", row: 1, file: "applause.wav", duration: "00:00", volume: "50%", dot: AppTheme.warning,
              color: "#2f9e73" },
            { tag: "half rounds up", row: 2, file: "drum.wav", volume: "13%", dot: AppTheme.inputBorder, color: "#f2c94c" },
            { tag: "no file", row: 3, file: "No file", volume: "75%", dot: AppTheme.inputBorder, color: "#8b1e2d" }
        ]
    }

    function test_cardContent(data) {
        const manager = make()
        const c = card(manager, data.row)
        compare(c.height, 112)
        compare(c.radius, AppTheme.tileRadius)
        verify(c.clip)
        compare(part(c, "nameText").text, manager.backend.sampleNames()[data.row])
        compare(part(c, "nameText").font.pixelSize, 13)
        compare(part(c, "nameText").textFormat, Text.PlainText)
        const file = part(c, "fileText")
        compare(file.text, data.file)
        compare(file.elide, Text.ElideMiddle)
        compareColor(file.color, AppTheme.muted, "file")
        if (data.duration !== undefined)
            compare(part(c, "durationText").text, data.duration)
        compare(part(c, "volumeText").text, data.volume)
        const dot = part(c, "stopSoundsDot")
        compare(dot.width, 6)
        compare(dot.radius, 3)
        compareColor(dot.color, data.dot, "dot")
        const bar = part(c, "colorBar")
        compareColor(bar.color, data.color, "colour bar")
        compare(bar.x, 10)
        compare(bar.y, 10)
        compare(bar.width, 5)
        compare(bar.height, 112 - 20)
        compare(part(c, "nameText").mapToItem(c, 0, 0).x, 24)
        compare(part(c, "nameText").mapToItem(c, 0, 0).y, 10)
    }

    function test_buttons() {
        const manager = make()
        const expected = [["playButton", "play", "Play"], ["editButton", "edit", "Edit"],
                          ["fileButton", "file", "File"], ["deleteButton", "trash", "Delete"]]
        let lastX = -1
        for (const e of expected) {
            const b = button(manager, 0, e[0])
            compare(b.iconName, e[1], e[0])
            compare(b.tip, e[2], e[0])
            compare(b.side, 30)
            compare(b.iconSize, 15)
            verify(b.x > lastX, e[0] + " in order")
            lastX = b.x
        }
        verify(button(manager, 0, "deleteButton").dangerFill)
    }

    function test_buttonClicks_data() {
        return [
            { tag: "play", name: "playButton", calls: ["playSample(2, false)"] },
            { tag: "play right", name: "playButton", button: Qt.RightButton, calls: ["playSample(2, false)"] },
            { tag: "file", name: "fileButton", calls: ["changeSampleFile(2)"] },
            { tag: "file middle", name: "fileButton", button: Qt.MiddleButton, calls: ["changeSampleFile(2)"] },
            { tag: "delete", name: "deleteButton", calls: ["deleteSample(2)"], left: 4 },
            { tag: "edit", name: "editButton", calls: [], requests: 1 },
            { tag: "edit right", name: "editButton", button: Qt.RightButton, calls: [], requests: 1 }
        ]
    }

    function test_buttonClicks(data) {
        const manager = make()
        mouseClick(button(manager, 2, data.name), 15, 15, data.button || Qt.LeftButton)
        compare(callTexts(manager.backend), data.calls)
        compare(manager.requests.length, data.requests || 0)
        if (data.requests) {
            const request = manager.requests[0]
            compare(request.index, 2)
            compare(request.sampleName, "Drum roll")
            compare(request.volume, 0.125)
            compare(request.stopSounds, false)
            compareColor(request.sampleColor, "#f2c94c", "colour")
        }
        if (data.left !== undefined) {
            settle(manager)
            compare(delegates(manager, "card").length, data.left, "deleted at once")
        }
    }

    function test_playingCardStops() {
        const manager = make()
        const c = card(manager, 3)
        const play = button(manager, 3, "playButton")
        compareColor(c.border.color, AppTheme.accent, "playing border")
        compare(play.iconName, "stop")
        compare(play.tip, "Stop")
        mouseClick(play, 15, 15)
        compare(callTexts(manager.backend), ["stopSample(3)"])
        manager.backend.setPlaying(3, false)
        compare(play.iconName, "play")
        compare(play.tip, "Play")
        compareColor(c.border.color, AppTheme.border, "idle border")
    }

    // The card lights under the pointer and leaves the buttons their own
    // hover, tool tips and clicks.
    function test_hoverReachesCardAndButtons() {
        const manager = make()
        const c = card(manager, 0)
        compareColor(c.color, AppTheme.tile, "idle")
        mouseMove(c, 150, 20)
        compareColor(c.color, AppTheme.tileHover, "hovered card")
        const edit = button(manager, 0, "editButton")
        mouseMove(edit, 15, 15)
        compareColor(c.color, AppTheme.tileHover, "card still hovered over a button")
        compareColor(part(edit, "background").color, AppTheme.tileHover, "button hovered")
        tryCompare(edit.ToolTip.toolTip, "visible", true, 1500)
        compare(edit.ToolTip.toolTip.text, "Edit")
        mouseMove(this, width - 1, height - 1)
        compareColor(c.color, AppTheme.tile, "left")
    }

    function test_scrolls() {
        const rows = []
        for (let i = 0; i < 12; ++i)
            rows.push({ name: "S" + i })
        const manager = make({ width: 400, height: 300 }, rows)
        const area = part(manager, "scrollArea")
        compare(area.contentHeight, 12 * 122 - 10)
        verify(area.contentHeight > area.height)
    }
}
