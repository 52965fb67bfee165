import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vantrelo

// The cue window: a frameless window around the cue workspace, moved by its
// header, resized from its right and bottom edges. Closing only hides it, so
// the workspace and its seen marks stay for the next opening.
Window {
    id: previewWindow

    required property var backend
    // The main window's position; read only when the window is opened.
    property real ownerX: 0
    property real ownerY: 0

    // Places the window at its offset from the main window (never above or
    // left of 40 px) and brings it to the front; the size stays as it is.
    function openPreview() {
        x = Math.trunc(Math.max(40, ownerX + 64))
        y = Math.trunc(Math.max(40, ownerY + 92))
        show()
        raise()
        requestActivate()
    }

    width: 620
    height: 320
    minimumWidth: 460
    minimumHeight: 260
    visible: false
    title: "VELMORANTE SAMPLER / Slide selection"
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
                id: header
                objectName: "header"

                Layout.fillWidth: true
                Layout.preferredHeight: 34

                MouseArea {
                    objectName: "dragArea"
                    anchors.left: parent.left
                    anchors.right: closeButton.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    acceptedButtons: Qt.LeftButton
                    onPressed: previewWindow.startSystemMove()
                }

                Text {
                    objectName: "headerText"
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: "VELMORANTE SAMPLER / Cue"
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
                    onClicked: previewWindow.hide()
                }
            }

            AppPanel {
                objectName: "body"

                Layout.fillWidth: true
                Layout.fillHeight: true
                padding: 0
                panelColor: AppTheme.surface

                PreviewWorkspace {
                    objectName: "workspace"
                    anchors.fill: parent
                    backend: previewWindow.backend
                }
            }
        }
    }

    // Above the shell, so they take the presses over the transparent margin
    // and the shell's outer edge; the corner square comes last to win where
    // the strips meet.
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
