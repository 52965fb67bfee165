import QtQuick
import Vantrelo

// A labelled check box that only reports: a click emits toggled() with the
// state it asks for, and the owner stores it and binds `checked` to it.
Item {
    id: control

    property bool checked: false
    property string text: ""

    signal toggled(bool checked)

    implicitWidth: row.implicitWidth
    implicitHeight: 24
    opacity: enabled ? 1.0 : 0.45

    Row {
        id: row
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Rectangle {
            objectName: "box"
            width: 22
            height: 22
            radius: 6
            color: control.checked ? AppTheme.primary : AppTheme.inputBackground
            border.width: 1
            border.color: control.checked ? AppTheme.accent
                                           : mouseArea.containsMouse ? AppTheme.muted : AppTheme.inputBorder

            AppIcon {
                objectName: "tick"
                anchors.centerIn: parent
                width: 14
                height: 14
                name: "check"
                lineColor: AppTheme.text
                visible: control.checked
            }
        }

        AppText {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: mouseArea.containsMouse ? AppTheme.text : AppTheme.muted
        }
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        enabled: control.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        // Never assigns `checked`, so the owner's binding stays in force.
        onClicked: control.toggled(!control.checked)
    }
}
