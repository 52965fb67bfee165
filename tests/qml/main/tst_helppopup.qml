import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Vantrelo
import "../common"

// The quick help: its size and place in parents of several sizes, its cards
// and rows, how it closes, and the scroll position kept between openings.
VantreloTestCase {
    id: testCase
    name: "HelpPopup"
    width: 800
    height: 1100

    Item { id: host; width: 608; height: 500 }

    Component { id: popupComponent; HelpPopup {} }

    function makePopup(w, h) {
        host.width = w
        host.height = h
        return createTemporaryObject(popupComponent, host)
    }

    function openPopup(popup) {
        popup.open()
        tryCompare(popup, "opened", true)
        waitForItemPolished(part(popup.contentItem, "contentColumn"))
    }

    function test_size_data() {
        return [
            { tag: "610x390, the window's minimum", w: 610, h: 390, size: [560, 330] },
            { tag: "608x500, the window's start", w: 608, h: 500, size: [560, 440] },
            { tag: "794x1080, the window's maximum", w: 794, h: 1080, size: [560, 520] },
            { tag: "580 high", w: 700, h: 580, size: [560, 520] },
            { tag: "590 wide", w: 590, h: 600, size: [550, 520] }
        ]
    }

    function test_size(data) {
        const popup = makePopup(data.w, data.h)
        openPopup(popup)
        compare([popup.width, popup.height], data.size)
        compare([popup.x, popup.y], [(data.w - data.size[0]) / 2, (data.h - data.size[1]) / 2])
    }

    function test_sizeWithoutParent() {
        const popup = createTemporaryObject(popupComponent, null)
        compare([popup.width, popup.height], [560, 520])
    }

    // A resize while open re-sizes and re-centres at once.
    function test_followsParentWhileOpen() {
        const popup = makePopup(608, 500)
        openPopup(popup)
        host.width = 794
        host.height = 1080
        compare([popup.width, popup.height], [560, 520])
        compare([popup.x, popup.y], [117, 280])
        popup.close()
    }

    function cards(popup) {
        const column = part(popup.contentItem, "contentColumn")
        const found = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].objectName === "card")
                found.push(column.children[i])
        }
        return found
    }

    function rowsOf(card) {
        const found = []
        const inner = card.children[0]
        for (let i = 0; i < inner.children.length; ++i) {
            if (inner.children[i].objectName === "shortcutRow")
                found.push(inner.children[i])
        }
        return found
    }

    function test_cards() {
        const popup = makePopup(608, 500)
        openPopup(popup)
        const all = cards(popup)
        compare(all.map(c => c.children[0].objectName),
                ["quickColumn", "samplesColumn", "cueColumn", "slidesColumn"])
        compare(all.map(c => findChild(c, "sectionTitle").text),
                ["Main panel", "Samples", "Cue window", "Slides manager"])
        compare(all.map(c => rowsOf(c).map(r => r.keys)),
                [["Quick slots", "Fixed sounds", "Timer button"],
                 ["Sample tile", "Settings", "Shift + click"],
                 ["Left click", "Right click", "Wheel click"],
                 ["Audio button", "Repeat", "Mouse wheel"]])
        compare(rowsOf(all[3])[2].detail, "Scrolls long sample, slide, and cue lists.")

        const flick = part(popup.contentItem, "flick")
        const column = part(popup.contentItem, "contentColumn")
        compare(column.width, flick.width)
        compare(flick.contentWidth, flick.width)
        let sum = 36
        for (const card of all) {
            const inner = card.children[0]
            compare(card.width, column.width)
            compare(card.height, inner.implicitHeight + 20)
            compare([inner.x, inner.y, inner.width], [10, 10, card.width - 20])
            sum += card.height
        }
        compare(flick.contentHeight, sum)
        // Under the 34 px header with a 12 px gap, inset 16 px in the content area.
        const header = part(popup.contentItem, "header")
        compare(header.height, 34)
        compare(flick.mapToItem(popup.contentItem, 0, 0).y, 16 + 34 + 12)
        compare(flick.height, popup.availableHeight - 32 - 34 - 12)
        popup.close()
    }

    function test_closes_data() {
        return [
            { tag: "close button, left", how: "button", mouse: Qt.LeftButton },
            { tag: "close button, right", how: "button", mouse: Qt.RightButton },
            { tag: "close button, middle", how: "button", mouse: Qt.MiddleButton },
            { tag: "Escape", how: "escape" },
            { tag: "press outside", how: "outside" }
        ]
    }

    function test_closes(data) {
        const popup = makePopup(608, 500)
        openPopup(popup)
        if (data.how === "button")
            mouseClick(part(popup.contentItem, "closeButton"), 16, 16, data.mouse)
        else if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(host, 5, 5)
        tryCompare(popup, "visible", false)
    }

    function test_closeButton() {
        const popup = makePopup(608, 500)
        const button = part(popup.contentItem, "closeButton")
        compare([button.width, button.height, button.iconSize], [32, 32, 16])
        compare(button.tip, "Close")
        verify(button.dangerFill)
    }

    // Wheel and drag stop exactly at both ends; the place is kept when the
    // popup closes and opens again.
    function test_scroll() {
        const popup = makePopup(610, 390)
        openPopup(popup)
        const flick = part(popup.contentItem, "flick")
        // Wrapped rows may still settle their heights: the end is read live.
        const end = () => flick.contentHeight - flick.height
        verify(end() > 0, "the cards are taller than the view")
        for (let i = 0; i < 40; ++i)
            mouseWheel(flick, flick.width / 2, flick.height / 2, 0, -120)
        tryVerify(() => flick.contentY === end(), 3000, "stops at the last card's bottom")
        for (let i = 0; i < 40; ++i)
            mouseWheel(flick, flick.width / 2, flick.height / 2, 0, 120)
        tryCompare(flick, "contentY", 0)
        mouseDrag(flick, flick.width / 2, flick.height - 10, 0, -(flick.height - 20))
        tryCompare(flick, "moving", false)
        verify(flick.contentY > 0 && flick.contentY <= end(), "dragged within the range: " + flick.contentY)
        compare(flick.contentX, 0)
        const kept = flick.contentY
        popup.close()
        tryCompare(popup, "visible", false)
        openPopup(popup)
        compare(flick.contentY, kept)
        popup.close()
    }

    // --- the section title and the shortcut row, inside a popup of a given width ---

    // The first card's title and a row of it, given new texts.
    function makeRow(parentWidth, keys, detailText) {
        const popup = makePopup(parentWidth, 1000)
        openPopup(popup)
        const card = cards(popup)[0]
        const row = rowsOf(card)[0]
        row.keys = keys
        row.detail = detailText
        waitForItemPolished(card.children[0])
        return { row: row, title: findChild(card, "sectionTitle"), column: card.children[0] }
    }

    function chip(row) { return findChild(row, "keyChip") }
    function detail(row) { return findChild(row, "detailText") }

    function test_rowOneLine() {
        const made = makeRow(794, "Left click", "Shows the media.")
        const row = made.row
        compare(row.width, made.column.width)
        compare(row.height, 28)
        compare([chip(row).x, chip(row).width, chip(row).height], [0, 132, 28])
        compare(detail(row).x, 140)
        compare(detail(row).width, row.width - 140)
        compare(detail(row).lineCount, 1)
        verify(Math.abs(detail(row).y - (28 - detail(row).height) / 2) <= 0.5, "centred beside the chip")
        compare(findChild(row, "keyText").width, 116)
        compare(findChild(row, "keyText").height, 28)
    }

    function test_rowWraps() {
        const row = makeRow(794, "Fixed sounds", "Left click plays the sound. Right click plays it and moves "
                            + "the stage media forward, and this sentence goes on long enough to need more lines.").row
        verify(detail(row).lineCount >= 2, "wrapped: " + detail(row).lineCount)
        compare(row.height, detail(row).height)
        verify(row.height > 28)
        compare(chip(row).height, 28)
        compare(chip(row).y, (row.height - 28) / 2)
    }

    // In a narrow popup the detail wraps; the chip keeps between 112 and 132 px.
    function test_rowNarrow_data() {
        return [{ tag: "parent 400", w: 400 }, { tag: "parent 260", w: 260 }]
    }

    function test_rowNarrow(data) {
        const row = makeRow(data.w, "Wheel click", "Shows only the selected media without an extra sound.").row
        verify(chip(row).width >= 112 && chip(row).width <= 132, "chip width: " + chip(row).width)
        verify(detail(row).lineCount > 1, "the detail wraps in what is left")
        compare(chip(row).height, 28)
    }

    function test_rowEmpty() {
        const row = makeRow(794, "", "").row
        compare([chip(row).width, chip(row).height], [132, 28])
        compare(chip(row).border.width, 1)
        compare(row.height, 28)
    }

    function test_longTextsElide() {
        const made = makeRow(794, "A key name far too long for its chip", "x")
        const keyText = findChild(made.row, "keyText")
        verify(keyText.truncated, "the key is elided")
        compare(keyText.lineCount, 1)
        compare(chip(made.row).height, 28)
        made.title.text = "A section title that is much much longer than the width of the card it sits on, "
                          + "so that it has to be cut at its right end with an ellipsis"
        verify(made.title.truncated, "the title is elided")
        compare(made.title.width, made.column.width)
        compare(made.title.lineCount, 1)
    }
}
