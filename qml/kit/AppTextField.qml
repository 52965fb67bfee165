import QtQuick
import QtQuick.Controls.Basic
import Vantrelo

// One-line text entry in the theme's colours. Users bind `text` to a property
// of their own and write changes back from onTextChanged.
TextField {
    id: field

    color: AppTheme.text
    placeholderTextColor: AppTheme.muted
    selectionColor: AppTheme.primary
    selectedTextColor: AppTheme.text
    font.family: AppTheme.fontFamily
    font.pixelSize: 13
    leftPadding: 12
    rightPadding: 12

    // No implicit size: the field's size follows its text and paddings.
    background: Rectangle {
        objectName: "background"
        radius: AppTheme.controlRadius
        color: AppTheme.inputBackground
        border.width: 1
        border.color: field.activeFocus ? AppTheme.accent : AppTheme.inputBorder
    }
}
