import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vantrelo

// The rounded shell and header of a frameless secondary window: a left press
// on the header, title included, hands the move to the platform; the close
// button only hides the window. Declared children go below the header.
Item {
    id: frame

    property string title: ""
    default property alias contentData: column.data

    anchors.fill: parent

    Rectangle {
        objectName: "shell"
        anchors.fill: parent
        anchors.margins: 6
        radius: AppTheme.shellRadius
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
        clip: true

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 10
            spacing: 10

            Item {
                objectName: "header"
                Layout.fillWidth: true
                Layout.preferredHeight: 32

                MouseArea {
                    objectName: "dragArea"
                    anchors.left: parent.left
                    anchors.right: closeButton.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    acceptedButtons: Qt.LeftButton
                    onPressed: frame.Window.window.startSystemMove()
                }

                Text {
                    objectName: "title"
                    anchors.left: parent.left
                    anchors.leftMargin: 3
                    anchors.verticalCenter: parent.verticalCenter
                    text: frame.title
                    color: AppTheme.text
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }

                ChromeButton {
                    id: closeButton
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    destructive: true
                    onClicked: frame.Window.window.hide()
                }
            }
        }
    }
}
