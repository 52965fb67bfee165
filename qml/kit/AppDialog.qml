import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrelo

// The shell of a modal popup: centred on its parent, `preferredWidth` wide
// but at least 40 px narrower than the parent, on a raised panel, dimming
// the window behind it; Escape or a press outside closes it. Declared
// children go into a column inset 16, spaced 12. Users set the height.
Popup {
    id: dialog

    property int preferredWidth: 420
    default property alias contentData: column.data

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(preferredWidth, parent.width - 40) : preferredWidth
    anchors.centerIn: parent

    Overlay.modal: AppModalOverlay {}

    background: AppPanel {
        padding: 0
        panelColor: AppTheme.surfaceRaised
    }

    ColumnLayout {
        id: column
        objectName: "contentLayout"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
    }
}
