import QtQuick
import QtQuick.Controls.Basic
import Vantrelo

// A sliding on/off switch in the theme's colours; draws no text.
Switch {
    id: control

    implicitWidth: 54
    implicitHeight: 30

    indicator: Rectangle {
        objectName: "track"
        implicitWidth: 54
        implicitHeight: 30
        radius: 15
        color: control.checked ? AppTheme.primary : AppTheme.inputBackground
        border.width: 1
        border.color: control.checked ? AppTheme.accent : AppTheme.inputBorder

        Rectangle {
            objectName: "knob"
            width: 22
            height: 22
            radius: 11
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 4
            color: control.checked ? AppTheme.text : AppTheme.muted

            Behavior on x {
                NumberAnimation {
                    duration: 120
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    contentItem: Item {}
}
