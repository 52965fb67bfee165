import QtQuick
import QtTest
import Vantrelo
import "../common"

// AppTextField, AppCheckBox and AppSwitch.
VantreloTestCase {
    name: "Inputs"

    Component { id: fieldComponent; AppTextField { width: 200 } }

    // An owner that stores what the box reports, as the sample editor does.
    Component {
        id: ownedBox
        Item {
            property bool ownerState: false
            property alias box: box
            width: 200
            height: 30
            AppCheckBox {
                id: box
                text: "Stop other sounds"
                checked: parent.ownerState
                onToggled: value => parent.ownerState = value
            }
        }
    }

    Component {
        id: lonelyBox
        AppCheckBox {
            property var reported: []
            text: "Label"
            onToggled: value => reported = reported.concat([value])
        }
    }

    Component { id: switchComponent; AppSwitch {} }

    function place(item) {
        item.x = 20
        item.y = 20
        drivePointer(item, "idle")
        return item
    }

    function test_textFieldLook() {
        const field = place(createTemporaryObject(fieldComponent, this))
        compareColor(field.color, AppTheme.text, "text")
        compareColor(field.placeholderTextColor, AppTheme.muted, "placeholder")
        compareColor(field.selectionColor, AppTheme.primary, "selection")
        compareColor(field.selectedTextColor, AppTheme.text, "selected text")
        compare(field.font.family, AppTheme.fontFamily)
        compare(field.font.pixelSize, 13)
        compare(field.leftPadding, 12)
        compare(field.rightPadding, 12)
        const background = field.background
        compare(background.radius, AppTheme.controlRadius)
        compareColor(background.color, AppTheme.inputBackground, "fill")
        compare(background.border.width, 1)
        compare(background.implicitWidth, 0)
        compare(background.implicitHeight, 0)
    }

    function test_textFieldBorderFollowsActiveFocus() {
        const field = place(createTemporaryObject(fieldComponent, this))
        const other = place(createTemporaryObject(fieldComponent, this))
        other.y = 80
        compareColor(field.background.border.color, AppTheme.inputBorder, "unfocused")
        mouseClick(field)
        verify(field.activeFocus)
        compareColor(field.background.border.color, AppTheme.accent, "focused")
        other.forceActiveFocus()
        compareColor(field.background.border.color, AppTheme.inputBorder, "focus moved away")
        compareColor(other.background.border.color, AppTheme.accent, "the other one focused")
    }

    function test_checkBoxReportsWithoutStoring_data() {
        return [{ tag: "unchecked asks for checked", checked: false },
                { tag: "checked asks for unchecked", checked: true }]
    }

    function test_checkBoxReportsWithoutStoring(data) {
        const box = place(createTemporaryObject(lonelyBox, this, { checked: data.checked }))
        mouseClick(box)
        compare(box.reported, [!data.checked])
        compare(box.checked, data.checked, "the box never stores the state itself")
        compare(part(box, "tick").visible, data.checked)
        // Right clicks are not taken.
        mouseClick(box, 5, 5, Qt.RightButton)
        compare(box.reported, [!data.checked])
    }

    function test_checkBoxOwnerBindingStays() {
        const owner = place(createTemporaryObject(ownedBox, this))
        const box = owner.box
        // The label takes clicks as well as the box.
        const label = part(box, "label")
        mouseClick(label, label.width / 2, label.height / 2)
        verify(owner.ownerState)
        verify(box.checked)
        mouseClick(box, 5, 5)
        verify(!owner.ownerState)
        verify(!box.checked)
        // Still bound: the owner's change reaches the box.
        owner.ownerState = true
        verify(box.checked)
    }

    function test_checkBoxLook_data() {
        return [
            { tag: "unchecked idle", checked: false, state: "idle", fill: AppTheme.inputBackground, border: AppTheme.inputBorder, label: AppTheme.muted },
            { tag: "unchecked hover", checked: false, state: "hover", fill: AppTheme.inputBackground, border: AppTheme.muted, label: AppTheme.text },
            { tag: "checked idle", checked: true, state: "idle", fill: AppTheme.primary, border: AppTheme.accent, label: AppTheme.muted },
            { tag: "checked hover keeps accent", checked: true, state: "hover", fill: AppTheme.primary, border: AppTheme.accent, label: AppTheme.text },
            { tag: "disabled shows no hover", checked: false, state: "hover", enabled: false, fill: AppTheme.inputBackground, border: AppTheme.inputBorder, label: AppTheme.muted }
        ]
    }

    function test_checkBoxLook(data) {
        const box = place(createTemporaryObject(lonelyBox, this,
                                                { checked: data.checked, enabled: data.enabled !== false }))
        const square = part(box, "box")
        const label = part(box, "label")
        drivePointer(box, data.state)
        compareColor(square.color, data.fill, "fill")
        compareColor(square.border.color, data.border, "border")
        compareColor(label.color, data.label, "label")
        compare(box.opacity, data.enabled === false ? 0.45 : 1.0)
    }

    function test_checkBoxLayout() {
        const box = place(createTemporaryObject(lonelyBox, this, { text: "<i>not italic</i>" }))
        const square = part(box, "box")
        const label = part(box, "label")
        const tick = part(box, "tick")
        compare(square.width, 22)
        compare(square.height, 22)
        compare(square.radius, 6)
        compare(tick.width, 14)
        compare(tick.name, "check")
        compare(label.textFormat, Text.PlainText)
        compare(label.font.pixelSize, 12)
        compare(label.font.family, AppTheme.fontFamily)
        compare(box.implicitHeight, 24)
        compare(box.implicitWidth, 22 + 8 + label.implicitWidth)
        compare(label.x, 30)
    }

    function test_disabledCheckBoxIgnoresClicks() {
        const box = place(createTemporaryObject(lonelyBox, this, { enabled: false }))
        mouseClick(box)
        compare(box.reported, [])
    }

    function test_switch() {
        const control = place(createTemporaryObject(switchComponent, this, { text: "hidden" }))
        compare(control.implicitWidth, 54)
        compare(control.implicitHeight, 30)
        const track = part(control, "track")
        const knob = part(control, "knob")
        compare(track.x, 0)
        compare(track.width, 54)
        compare(track.height, 30)
        compare(track.radius, 15)
        compare(knob.width, 22)
        compare(knob.y, 4)
        compare(knob.x, 4)
        compareColor(track.color, AppTheme.inputBackground, "off track")
        compareColor(track.border.color, AppTheme.inputBorder, "off border")
        compareColor(knob.color, AppTheme.muted, "off knob")

        mouseClick(control)
        verify(control.checked)
        // Colours change at once; the knob slides over 120 ms.
        compareColor(track.color, AppTheme.primary, "on track")
        compareColor(track.border.color, AppTheme.accent, "on border")
        compareColor(knob.color, AppTheme.text, "on knob")
        verify(knob.x < 28, "the knob should still be moving")
        tryCompare(knob, "x", 28, 1000)

        mouseClick(control)
        verify(!control.checked)
        tryCompare(knob, "x", 4, 1000)
        compare(control.contentItem.children.length, 0, "draws no text")
    }
}
