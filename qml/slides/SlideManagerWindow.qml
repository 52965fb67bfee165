import QtQuick
import QtQuick.Layouts
import Vantrelo

// The frameless window that holds the slide library and its slide editor,
// placed beside the main window each time it is opened. Closing only hides
// it, so the library keeps its search, selection and scroll position.
Window {
    id: manager

    required property var backend
    property real ownerX: 0
    property real ownerY: 0

    function openManager() {
        x = Math.round(Math.max(40, ownerX + 48))
        y = Math.round(Math.max(40, ownerY + 48))
        show()
        raise()
        requestActivate()
    }

    width: 760
    height: 520
    minimumWidth: 620
    minimumHeight: 430
    visible: false
    title: "VELMORANTE SAMPLER / Slides"
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint

    Rectangle {
        id: shell
        objectName: "shell"
        anchors.fill: parent
        anchors.margins: 6
        radius: AppTheme.shellRadius
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            Item {
                objectName: "header"
                Layout.fillWidth: true
                Layout.preferredHeight: 34
                Layout.minimumHeight: 34
                Layout.maximumHeight: 34

                MouseArea {
                    objectName: "dragArea"
                    anchors.left: parent.left
                    anchors.right: closeButton.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    acceptedButtons: Qt.LeftButton
                    onPressed: manager.startSystemMove()
                }

                Text {
                    objectName: "title"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: manager.title
                    textFormat: Text.PlainText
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
                    onClicked: manager.hide()
                }
            }

            AppPanel {
                objectName: "body"
                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 10
                panelColor: AppTheme.surface

                SlideLibrary {
                    id: library
                    objectName: "slideLibrary"
                    anchors.fill: parent
                    backend: manager.backend
                    onEditSlideRequested: (index, folderName, slideType) =>
                        slideDialog.openEditor(index, folderName, slideType)
                }
            }
        }
    }

    SlideDialog {
        id: slideDialog
        objectName: "slideDialog"
        parent: shell
        backend: manager.backend
    }

    EdgeResizeHandle {
        objectName: "rightHandle"
        edge: Qt.RightEdge
    }

    EdgeResizeHandle {
        objectName: "bottomHandle"
        edge: Qt.BottomEdge
    }

    EdgeResizeHandle {
        objectName: "cornerHandle"
        edge: Qt.RightEdge | Qt.BottomEdge
        cornerSize: thickness + 6
    }
}
