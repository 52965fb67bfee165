import QtQuick
import Vantrelo

// The rounded, bordered card that panels, window bodies and popups are laid
// out on. Declared children land in the padded content area.
Rectangle {
    id: panel

    property int padding: 14
    property color panelColor: AppTheme.surface
    default property alias contentData: content.data

    radius: AppTheme.panelRadius
    color: panelColor
    border.width: 1
    border.color: AppTheme.border
    clip: true

    Item {
        id: content
        objectName: "content"
        anchors.fill: parent
        anchors.margins: panel.padding
    }
}
