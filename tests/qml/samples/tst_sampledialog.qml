import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

SamplesTestCase {
    id: testCase
    name: "SampleDialog"

    // What lies beneath the popup: it must not see a press outside.
    MouseArea {
        id: beneath
        property int presses: 0
        anchors.fill: parent
        onPressed: presses += 1
    }

    Component { id: dialogComponent; SampleDialog {} }

    readonly property var chipColors: ["#d1495b", "#f5e9eb", "#8b1e2d", "#ff4d5e", "#d69e2e", "#2f9e73"]

    function make() {
        beneath.presses = 0
        const backend = makeBackend()
        return createTemporaryObject(dialogComponent, testCase, { backend: backend })
    }

    function openWith(dialog, index, name, volume, stopSounds, color) {
        dialog.openEditor(index, name, volume, stopSounds, color)
        tryCompare(dialog, "opened", true)
        // The press of the centre button must reach the popup, not the
        // pointer left over from an earlier test.
        mouseMove(testCase, 1, 1)
    }

    function chips(dialog) {
        return delegates(part(dialog.contentItem, "colorRow"), "colorChip")
    }

    function markedChips(dialog) {
        const marked = []
        chips(dialog).forEach((chip, i) => {
            if (chip.border.width === 3)
                marked.push(i)
        })
        return marked
    }

    function control(dialog, name) {
        return part(dialog.contentItem, name)
    }

    // Types into the name field as the operator does (an assignment from
    // here would replace the field's binding).
    function typeName(dialog, text) {
        const field = control(dialog, "nameField")
        mouseClick(field)
        field.selectAll()
        for (const ch of text)
            keyClick(ch)
    }

    function click(dialog, name, button) {
        const item = control(dialog, name)
        mouseClick(item, item.width / 2, item.height / 2, button === undefined ? Qt.LeftButton : button)
    }

    function test_closedAtStartWithInitialValues() {
        const dialog = make()
        verify(!dialog.visible)
        compare(dialog.sampleIndex, -1)
        compare(dialog.sampleName, "")
        compare(dialog.sampleVolume, 1.0)
        compare(dialog.sampleStopSounds, false)
        compareColor(dialog.sampleColor, "#d1495b", "colour")
        verify(dialog.modal)
        verify(dialog.focus)
        compare(dialog.closePolicy, Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    }

    function test_geometry_data() {
        return [{ tag: "wide parent", width: 800, expected: 430 },
                { tag: "narrow parent", width: 400, expected: 360 }]
    }

    function test_geometry(data) {
        const dialog = make()
        testCase.width = data.width
        openWith(dialog, 0, "Intro", 1, false, "#d1495b")
        compare(dialog.width, data.expected)
        compare(dialog.height, 374)
        compare(dialog.x, (data.width - data.expected) / 2)
        compare(dialog.y, (600 - 374) / 2)
        compareColor(dialog.background.panelColor, AppTheme.surfaceRaised, "background")
        compare(dialog.background.padding, 0)
        compare(control(dialog, "title").text, "Sample")
        compare(control(dialog, "title").font.pixelSize, 17)
        compare(control(dialog, "volumeBar").height, 30)
        // The dimming beneath is the kit's modal overlay.
        const layer = testCase.Overlay.overlay
        let dims = 0
        for (let i = 0; i < layer.children.length; ++i) {
            if (layer.children[i].roundedHost !== undefined && layer.children[i].visible)
                dims += 1
        }
        compare(dims, 1)
        dialog.close()
        testCase.width = 800
    }

    function test_openEditorFillsTheFields() {
        const dialog = make()
        openWith(dialog, 2, "Drum roll", 0.5, true, "#8b1e2d")
        compare(dialog.sampleIndex, 2)
        compare(control(dialog, "nameField").text, "Drum roll")
        compare(control(dialog, "nameField").placeholderText, "Name")
        verify(!control(dialog, "nameField").activeFocus, "the name field waits for a click")
        compare(control(dialog, "volumePercent").text, "50%")
        verify(control(dialog, "stopSoundsBox").checked)
        compare(control(dialog, "stopSoundsBox").text, "Stop other sounds")
        compare(markedChips(dialog), [2])
    }

    function test_chips() {
        const dialog = make()
        const all = chips(dialog)
        compare(all.length, 6)
        all.forEach((chip, i) => {
            compareColor(chip.color, chipColors[i], "chip " + i)
            compare(chip.width, 28)
            compare(chip.radius, 14)
        })
        openWith(dialog, 0, "Intro", 1, false, "#f2c94c")
        compare(markedChips(dialog), [], "the default colour is not a chip")
        for (const chip of all) {
            compare(chip.border.width, 1)
            compareColor(chip.border.color, AppTheme.border, "unmarked border")
        }
        mouseClick(all[0], 14, 14)
        compare(markedChips(dialog), [0])
        compareColor(all[0].border.color, AppTheme.text, "marked border")
        compareColor(dialog.sampleColor, "#d1495b", "kept colour")
        mouseClick(all[5], 14, 14, Qt.RightButton)
        compare(markedChips(dialog), [0], "left button only")
        mouseClick(all[5], 14, 14)
        compare(markedChips(dialog), [5])
    }

    function test_saveSendsTheKeptValues_data() {
        return [
            { tag: "unchanged default colour", name: "Intro", volume: 1, stop: false, color: "#f2c94c",
              call: "updateSample(0, Intro, 1, false, #f2c94c)" },
            { tag: "untrimmed name", name: "  Spaced  ", volume: 0.125, stop: true, color: "#8b1e2d",
              call: "updateSample(0,   Spaced  , 0.125, true, #8b1e2d)" },
            { tag: "volume above 1 unchanged", name: "Loud", volume: 1.5, stop: false, color: "#2F9E73",
              call: "updateSample(0, Loud, 1.5, false, #2f9e73)" },
            { tag: "empty name", name: "", volume: 0.3, stop: false, color: "#d69e2e",
              call: "updateSample(0, , 0.3, false, #d69e2e)" }
        ]
    }

    function test_saveSendsTheKeptValues(data) {
        const dialog = make()
        openWith(dialog, 0, data.name, data.volume, data.stop, data.color)
        click(dialog, "saveButton")
        compare(callTexts(dialog.backend), [data.call])
        tryCompare(dialog, "visible", false)
    }

    function test_editsThenSave() {
        const dialog = make()
        openWith(dialog, 3, "Buzzer", 0.75, false, "#8b1e2d")
        typeName(dialog, "bz")
        verify(control(dialog, "nameField").activeFocus)
        compare(dialog.sampleName, "bz")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        verify(dialog.opened, "Enter neither saves nor closes")
        compare(callTexts(dialog.backend), [])

        click(dialog, "stopSoundsBox")
        verify(dialog.sampleStopSounds)
        verify(control(dialog, "stopSoundsBox").checked)
        mouseClick(chips(dialog)[4], 14, 14)
        const bar = control(dialog, "volumeBar")
        mousePress(bar, 187, 15)
        mouseRelease(bar, 187, 15)
        compare(dialog.sampleVolume, 187 / bar.width)
        click(dialog, "saveButton")
        compare(callTexts(dialog.backend), ["updateSample(3, bz, " + (187 / bar.width) + ", true, #d69e2e)"])
        verify(!dialog.opened)
    }

    function test_percentLabel_data() {
        return [
            { tag: "0", volume: 0, text: "0%" },
            { tag: "0.124", volume: 0.124, text: "12%" },
            { tag: "0.125 rounds half up", volume: 0.125, text: "13%" },
            { tag: "0.5", volume: 0.5, text: "50%" },
            { tag: "1", volume: 1, text: "100%" },
            { tag: "1.5 above the bar", volume: 1.5, text: "150%" }
        ]
    }

    function test_percentLabel(data) {
        const dialog = make()
        openWith(dialog, 0, "Intro", data.volume, false, "#d1495b")
        compare(control(dialog, "volumePercent").text, data.text)
        const bar = control(dialog, "volumeBar")
        const handle = part(bar, "handle")
        const fill = part(bar, "fill")
        compare(handle.x, Math.min(1, data.volume) * (bar.width - 20))
        compare(fill.width, Math.min(1, data.volume) * bar.width)
    }

    function test_volumeBarPressAndDrag() {
        const dialog = make()
        openWith(dialog, 0, "Intro", 0.5, false, "#d1495b")
        const bar = control(dialog, "volumeBar")
        const percent = control(dialog, "volumePercent")
        const w = bar.width

        mousePress(bar, 0, 15)
        compare(dialog.sampleVolume, 0)
        compare(percent.text, "0%")
        mouseRelease(bar, 0, 15)

        // The last pixel of the bar is a hair short of 1, shown as 100%.
        mousePress(bar, w - 1, 15)
        compare(dialog.sampleVolume, (w - 1) / w)
        compare(percent.text, "100%")
        mouseRelease(bar, w - 1, 15)

        mousePress(bar, w / 4, 15)
        mouseMove(bar, -60, 40)
        compare(dialog.sampleVolume, 0, "held at 0 left of the bar")
        mouseMove(bar, w + 60, -20)
        compare(dialog.sampleVolume, 1, "held at 1 right of the bar")
        compare(percent.text, "100%")
        mouseMove(bar, w / 2, 80)
        compare(dialog.sampleVolume, 0.5, "follows back over the bar, also off it vertically")
        mouseRelease(bar, w / 2, 80)
        mouseMove(bar, w / 4, 15)
        compare(dialog.sampleVolume, 0.5, "a move after the release changes nothing")

        mouseClick(bar, w / 4, 15, Qt.RightButton)
        compare(dialog.sampleVolume, 0.5, "left button only")
        mouseWheel(bar, w / 4, 15, 0, -120)
        compare(dialog.sampleVolume, 0.5, "the wheel changes nothing")

        click(dialog, "saveButton")
        compare(callTexts(dialog.backend), ["updateSample(0, Intro, 0.5, false, #d1495b)"])
    }

    function test_volumeBarLook() {
        const dialog = make()
        openWith(dialog, 0, "Intro", 0.5, false, "#d1495b")
        const bar = control(dialog, "volumeBar")
        const track = part(bar, "track")
        const handle = part(bar, "handle")
        compare(track.height, 6)
        compare(track.radius, 3)
        compare(track.width, bar.width)
        compare(track.y, 12)
        compareColor(track.color, AppTheme.inputBackground, "track")
        compareColor(track.border.color, AppTheme.inputBorder, "track border")
        compareColor(part(bar, "fill").color, AppTheme.accent, "filled part")
        compare(handle.width, 20)
        compare(handle.radius, 10)
        compare(handle.y, 5)
        compareColor(handle.color, AppTheme.muted, "idle handle")
        compareColor(handle.border.color, AppTheme.accent, "idle handle border")
        mouseMove(bar, 5, 15)
        compareColor(handle.color, AppTheme.text, "hover handle")
        compareColor(handle.border.color, AppTheme.accentHover, "hover handle border")
        mousePress(bar, 5, 15)
        mouseMove(bar, 5, 200)
        compareColor(handle.color, AppTheme.text, "pressed handle off the bar")
        mouseRelease(bar, 5, 200)
        compareColor(handle.color, AppTheme.muted, "released away")
        compare(part(bar, "volumeMouse").cursorShape, Qt.PointingHandCursor)
    }

    function test_waysOutWithoutSaving_data() {
        return [{ tag: "Cancel", way: "cancel" }, { tag: "Escape", way: "escape" },
                { tag: "press outside", way: "outside" }]
    }

    function test_waysOutWithoutSaving(data) {
        const dialog = make()
        openWith(dialog, 1, "Applause", 0.5, true, "#2f9e73")
        typeName(dialog, "Changed")
        click(dialog, "stopSoundsBox")
        mouseClick(chips(dialog)[0], 14, 14)
        if (data.way === "cancel")
            click(dialog, "cancelButton")
        else if (data.way === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, 5, 5)
        tryCompare(dialog, "visible", false)
        compare(callTexts(dialog.backend), [], "nothing sent")
        compare(beneath.presses, 0, "nothing beneath acted")

        // Closing resets nothing; the next opening overwrites every field.
        compare(dialog.sampleName, "Changed")
        openWith(dialog, 1, "Applause", 0.5, true, "#2f9e73")
        compare(control(dialog, "nameField").text, "Applause")
        verify(control(dialog, "stopSoundsBox").checked)
        compare(markedChips(dialog), [5])
    }

    function test_rightClickOnCancelOrSaveDoesNothing() {
        const dialog = make()
        openWith(dialog, 0, "Intro", 1, false, "#d1495b")
        click(dialog, "cancelButton", Qt.RightButton)
        click(dialog, "saveButton", Qt.RightButton)
        verify(dialog.opened)
        compare(callTexts(dialog.backend), [])
    }

    function test_fileActsAtOnceAndStaysOpen_data() {
        return [{ tag: "left", button: Qt.LeftButton }, { tag: "right", button: Qt.RightButton },
                { tag: "middle", button: Qt.MiddleButton }]
    }

    function test_fileActsAtOnceAndStaysOpen(data) {
        const dialog = make()
        openWith(dialog, 4, "Outro", 0.3, false, "#d69e2e")
        typeName(dialog, "Edited")
        click(dialog, "fileButton", data.button)
        compare(callTexts(dialog.backend), ["changeSampleFile(4)"])
        verify(dialog.opened)
        compare(dialog.sampleName, "Edited", "the kept fields stay")
        click(dialog, "cancelButton")
        tryCompare(dialog, "visible", false)
        compare(callTexts(dialog.backend), ["changeSampleFile(4)"], "only the file was replaced")
    }

    function test_deleteActsAtOnceAndCloses() {
        const dialog = make()
        openWith(dialog, 1, "Applause", 0.5, true, "#2f9e73")
        const button = control(dialog, "deleteButton")
        verify(button.dangerFill)
        compare(button.iconName, "trash")
        compare(button.tip, "Delete")
        compare(control(dialog, "fileButton").iconName, "file")
        compare(control(dialog, "fileButton").tip, "File")
        click(dialog, "deleteButton")
        compare(callTexts(dialog.backend), ["deleteSample(1)"])
        compare(dialog.backend.sampleNames(), ["Intro", "Drum roll", "Buzzer", "Outro"])
        tryCompare(dialog, "visible", false)
    }

    function test_buttonRowOrder() {
        const dialog = make()
        openWith(dialog, 0, "Intro", 1, false, "#d1495b")
        const names = ["fileButton", "deleteButton", "cancelButton", "saveButton"]
        const xs = names.map(n => control(dialog, n).mapToItem(dialog.contentItem, 0, 0).x)
        for (let i = 1; i < xs.length; ++i)
            verify(xs[i] > xs[i - 1], names[i] + " after " + names[i - 1])
        compare(control(dialog, "fileButton").width, 32)
        const save = control(dialog, "saveButton")
        verify(save.accentFill)
        compare(save.text, "Save")
        compare(control(dialog, "cancelButton").text, "Cancel")
        // The row sits at the bottom of the content column.
        const bottom = save.mapToItem(dialog.contentItem, 0, save.height).y
        compare(bottom, dialog.contentItem.height - 16)
    }
}
