import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vantrelo

// The host help text in a resizable frameless window, placed at an offset
// from the main window each time it is asked for.
SecondaryWindow {
    id: infoWindow

    function openInfo() {
        infoWindow.openBeside(120, 86)
    }

    width: 560
    height: 520
    minimumWidth: 460
    minimumHeight: 360
    title: "VELMORANTE SAMPLER / Host info"
    cutsFractions: true

    ScrollView {
        id: scrollView
        objectName: "scrollView"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        // Wrapped at the view's width: the text scrolls only vertically.
        contentWidth: availableWidth

        background: Rectangle {
            radius: AppTheme.panelRadius
            color: AppTheme.surface
            border.width: 1
            border.color: AppTheme.border
        }

        TextArea {
            objectName: "helpText"
            readOnly: true
            selectByMouse: true
            wrapMode: TextArea.Wrap
            textFormat: TextEdit.PlainText
            color: AppTheme.text
            selectionColor: AppTheme.primary
            selectedTextColor: AppTheme.text
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            background: null
            text: HostHelp.text
        }
    }
}
