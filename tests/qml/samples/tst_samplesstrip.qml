import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

SamplesTestCase {
    name: "SamplesStrip"

    Component {
        id: stripComponent
        SamplesStrip {
            property var requests: []
            onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                requests = requests.concat([{ index: index, sampleName: sampleName, volume: volume,
                                              stopSounds: stopSounds, sampleColor: sampleColor }])
        }
    }

    function make(props) {
        const strip = createTemporaryObject(stripComponent, this,
                                            Object.assign({ backend: makeBackend(), width: 700, height: 60 }, props || {}))
        mouseMove(this, width - 1, height - 1)
        waitForItemPolished(strip)
        return strip
    }

    function chip(strip, row) { return delegateAt(strip, "chip", row) }

    function test_listView() {
        const strip = make()
        compare(strip.orientation, ListView.Horizontal)
        compare(strip.spacing, 10)
        verify(strip.clip)
        compare(strip.boundsBehavior, Flickable.StopAtBounds)
        compare(strip.count, 5)
        compare(delegates(strip, "chip").map(c => c.sampleName), ["Intro", "Applause", "Drum roll", "Buzzer", "Outro"])
        compare(chip(strip, 1).x, 128)
    }

    function test_chipSize_data() {
        return [
            { tag: "60 high", height: 60, chip: 58, stripe: 40 },
            { tag: "48 high", height: 48, chip: 46, stripe: 28 },
            { tag: "30 high clips", height: 30, chip: 46, stripe: 28 }
        ]
    }

    function test_chipSize(data) {
        const strip = make({ height: data.height })
        const c = chip(strip, 0)
        compare(c.width, 118)
        compare(c.height, data.chip)
        compare(c.radius, AppTheme.tileRadius)
        verify(c.clip)
        const stripe = part(c, "stripe")
        compare(stripe.height, data.stripe)
        compare(stripe.width, 5)
        compare(stripe.x, 9)
        compare(stripe.radius, 3)
        compare(stripe.y, (data.chip - data.stripe) / 2)
        compareColor(stripe.color, "#d1495b", "stripe in the sample's colour")
    }

    function test_name() {
        const strip = make()
        const name = part(chip(strip, 2), "nameText")
        compare(name.text, "Drum roll")
        compare(name.textFormat, Text.PlainText)
        compareColor(name.color, AppTheme.text, "name")
        compare(name.font.pixelSize, 12)
        compare(name.font.weight, Font.Medium)
        compare(name.x, 22)
        compare(name.y, 7)
        compare(name.width, 118 - 22 - 9)
        compare(name.height, 58 - 14)
        compare(name.horizontalAlignment, Text.AlignLeft)
        compare(name.verticalAlignment, Text.AlignVCenter)
        compare(name.wrapMode, Text.Wrap)
        compare(name.elide, Text.ElideRight)
    }

    function test_chipLook_data() {
        return [
            { tag: "idle", row: 0, state: "idle", fill: AppTheme.tile, border: AppTheme.border },
            { tag: "hover", row: 0, state: "hover", fill: AppTheme.tileHover, border: AppTheme.border },
            { tag: "pressed", row: 0, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "playing", row: 3, state: "idle", fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "playing hover", row: 3, state: "hover", fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "playing pressed", row: 3, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.accent }
        ]
    }

    function test_chipLook(data) {
        const strip = make()
        const c = chip(strip, data.row)
        drivePointer(c, data.state)
        compareColor(c.color, data.fill, "fill")
        compareColor(c.border.color, data.border, "border")
        compare(c.border.width, 1)
        releasePointer(c)
    }

    function test_clicks_data() {
        return [
            { tag: "live left", button: Qt.LeftButton, calls: ["playSample(2, false)"] },
            { tag: "live right", button: Qt.RightButton, calls: ["playSample(2, true)"] },
            { tag: "live shift", button: Qt.LeftButton, modifiers: Qt.ShiftModifier, calls: ["playSample(2, false)"] },
            { tag: "live middle", button: Qt.MiddleButton, calls: [] },
            { tag: "edit left", edit: true, button: Qt.LeftButton, calls: [], requests: 1 },
            { tag: "edit right", edit: true, button: Qt.RightButton, calls: [], requests: 1 },
            { tag: "edit shift", edit: true, button: Qt.LeftButton, modifiers: Qt.ShiftModifier, calls: [], requests: 1 },
            { tag: "edit middle", edit: true, button: Qt.MiddleButton, calls: [] }
        ]
    }

    function test_clicks(data) {
        const strip = make()
        strip.backend.settingsMode = !!data.edit
        mouseClick(chip(strip, 2), 50, 20, data.button, data.modifiers || Qt.NoModifier)
        compare(callTexts(strip.backend), data.calls)
        compare(strip.requests.length, data.requests || 0)
        if (data.requests) {
            const request = strip.requests[0]
            compare(request.index, 2)
            compare(request.sampleName, "Drum roll")
            compare(request.volume, 0.125)
            compare(request.stopSounds, false)
            compareColor(request.sampleColor, "#f2c94c", "colour")
        }
    }

    function test_mouseArea() {
        const strip = make()
        const area = part(chip(strip, 0), "chipMouse")
        compare(area.acceptedButtons, Qt.LeftButton | Qt.RightButton)
        verify(area.hoverEnabled)
        compare(area.cursorShape, Qt.ArrowCursor)
    }

    function test_toolTip() {
        const strip = make()
        const c = chip(strip, 0)
        compare(c.ToolTip.delay, 650)
        compare(c.ToolTip.timeout, 6500)
        compare(c.ToolTip.text, "Left: play sample\nRight: play + next media")
        mouseMove(c, 30, 20)
        const tip = c.ToolTip.toolTip
        tryCompare(tip, "visible", true, 1500)
        strip.backend.settingsMode = true
        compare(tip.text, "Edit mode: click to edit sample")
        mouseMove(this, width - 1, height - 1)
        tryCompare(tip, "visible", false, 1000)
    }

    function test_rowsFollow() {
        const strip = make()
        strip.backend.setPlaying(0, true)
        compareColor(chip(strip, 0).color, AppTheme.primary, "playing")
        strip.backend.moveSample(0, 4)
        compare(delegates(strip, "chip").map(c => c.sampleName), ["Applause", "Drum roll", "Buzzer", "Outro", "Intro"])
        strip.backend.deleteSample(0)
        compare(strip.count, 4)
    }
}
