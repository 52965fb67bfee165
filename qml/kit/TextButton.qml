import QtQuick
import QtQuick.Controls
import Vantrelo

// A button with a one-line caption; reports left clicks only.
Item {
    id: button

    property string text: ""
    property bool accentFill: false
    property bool dangerFill: false
    property string tip: ""

    signal clicked(var mouse)

    implicitWidth: 86
    implicitHeight: 34
    opacity: enabled ? 1.0 : 0.45

    ToolTip.visible: tip.length > 0 && mouseArea.containsMouse
    ToolTip.text: tip
    ToolTip.delay: AppTheme.tooltipDelay
    ToolTip.timeout: 5000

    ToolTipSync { host: button }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: AppTheme.controlRadius
        color: {
            if (mouseArea.pressed)
                return button.accentFill ? AppTheme.secondary : AppTheme.tilePressed
            if (button.accentFill)
                return AppTheme.primary
            if (button.dangerFill)
                return Qt.rgba(0.55, 0.12, 0.18, 0.32)
            return mouseArea.containsMouse ? AppTheme.tileHover : AppTheme.tile
        }
        border.width: 1
        border.color: button.accentFill ? AppTheme.accent
                                        : button.dangerFill ? AppTheme.danger : AppTheme.border
    }

    Text {
        objectName: "caption"
        anchors.fill: parent
        text: button.text
        textFormat: Text.PlainText
        color: AppTheme.text
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: mouse => button.clicked(mouse)
    }
}
