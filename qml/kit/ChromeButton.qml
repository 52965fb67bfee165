import QtQuick
import QtQuick.Controls
import Vantrelo

// The small window button of title bars and window headers ("min", "max",
// "restore", "close"); reports left clicks only and has no disabled look.
Item {
    id: button

    property string iconName: "min"
    property bool destructive: false
    property string tip: ""

    signal clicked(var mouse)

    implicitWidth: 38
    implicitHeight: 30

    ToolTip.visible: tip.length > 0 && mouseArea.containsMouse
    ToolTip.text: tip
    ToolTip.delay: AppTheme.tooltipDelay
    ToolTip.timeout: 5000

    ToolTipSync { host: button }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 8
        color: {
            if (mouseArea.pressed)
                return button.destructive ? "#5a1823" : AppTheme.tilePressed
            if (mouseArea.containsMouse)
                return button.destructive ? "#46131b" : AppTheme.tileHover
            return "transparent"
        }
        // A press dragged off the button keeps its fill but loses the border.
        border.width: mouseArea.containsMouse ? 1 : 0
        border.color: button.destructive ? AppTheme.danger : AppTheme.border
    }

    AppIcon {
        objectName: "glyph"
        anchors.centerIn: parent
        width: 15
        height: 15
        name: button.iconName
        lineColor: button.destructive ? "#ffe3e7" : AppTheme.muted
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton
        onClicked: mouse => button.clicked(mouse)
    }
}
