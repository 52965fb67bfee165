import QtQuick
import QtQuick.Controls
import Vantrelo

// A button showing one icon, an SVG resource or a drawn glyph. It reports
// left, right and middle clicks; the user's handler tells them apart.
Item {
    id: button

    property string iconName: "play"
    property url iconSource: ""
    property string tip: ""
    property bool accentFill: false
    property bool dangerFill: false
    property bool showChrome: true
    property int side: 46
    // side × 0.45 rounded half up, in integers so no binary fraction tips it.
    property int iconSize: Math.max(16, Math.floor((side * 45 + 50) / 100))

    signal clicked(var mouse)

    implicitWidth: side
    implicitHeight: side
    opacity: enabled ? 1.0 : 0.45

    ToolTip.visible: tip.length > 0 && mouseArea.containsMouse
    ToolTip.text: tip
    ToolTip.delay: AppTheme.tooltipDelay
    ToolTip.timeout: 6000

    ToolTipSync { host: button }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: AppTheme.controlRadius
        color: {
            if (!button.showChrome)
                return "transparent"
            if (mouseArea.pressed)
                return button.dangerFill ? AppTheme.secondary : AppTheme.tilePressed
            if (button.accentFill)
                return AppTheme.primary
            if (button.dangerFill)
                return Qt.rgba(0.55, 0.12, 0.18, 0.36)
            return mouseArea.containsMouse ? AppTheme.tileHover : AppTheme.tile
        }
        border.width: button.showChrome ? 1 : 0
        border.color: button.accentFill ? AppTheme.accent
                                        : button.dangerFill ? AppTheme.danger : AppTheme.border
    }

    Item {
        id: iconBox
        objectName: "iconBox"
        anchors.centerIn: parent
        width: button.iconSize
        height: button.iconSize
        // Without chrome the icon stays dimmed until hovered; a disabled
        // button is already dimmed as a whole.
        opacity: button.showChrome || !button.enabled || mouseArea.containsMouse ? 1.0 : 0.74

        Image {
            objectName: "image"
            anchors.fill: parent
            visible: String(button.iconSource) !== ""
            source: button.iconSource
            fillMode: Image.PreserveAspectFit
            // Render the SVG once, at the displayed pixel size (the box's
            // size, known before layout, so no second decode follows).
            sourceSize.width: button.iconSize
            sourceSize.height: button.iconSize
        }

        AppIcon {
            objectName: "glyph"
            anchors.fill: parent
            visible: String(button.iconSource) === ""
            name: button.iconName
            lineColor: button.dangerFill ? "#ffdbe0" : AppTheme.text
        }
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        onClicked: mouse => button.clicked(mouse)
    }
}
