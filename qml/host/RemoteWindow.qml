import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vantrelo

// Pauses, resumes and restarts the stage video. It holds no state: the lines
// and the buttons follow the backend's stage properties, and the buttons only
// ask the backend, whose stage window acts on the video on display.
Window {
    id: remoteWindow

    required property var backend
    property real ownerX: 0
    property real ownerY: 0

    readonly property bool videoOnStage: backend.stageActive && backend.currentMediaIsVideo

    function openRemote() {
        x = Math.round(Math.max(40, ownerX + 92))
        y = Math.round(Math.max(40, ownerY + 92))
        show()
        raise()
        requestActivate()
    }

    width: 340
    height: 174
    minimumWidth: 300
    minimumHeight: 150
    visible: false
    title: "VELMORANTE SAMPLER / Remote"
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint

    SecondaryWindowFrame {
        title: remoteWindow.title

        AppPanel {
            objectName: "body"
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 12
            panelColor: AppTheme.surface

            RowLayout {
                anchors.fill: parent
                spacing: 12

                IconButton {
                    objectName: "pauseButton"
                    Layout.preferredWidth: 46
                    Layout.preferredHeight: 46
                    side: 46
                    iconName: "pause"
                    accentFill: true
                    enabled: remoteWindow.videoOnStage
                    onClicked: remoteWindow.backend.toggleStageVideoPause()
                }

                IconButton {
                    objectName: "restartButton"
                    Layout.preferredWidth: 46
                    Layout.preferredHeight: 46
                    side: 46
                    iconName: "restart"
                    enabled: remoteWindow.videoOnStage
                    onClicked: remoteWindow.backend.restartStageVideo()
                }

                ColumnLayout {
                    objectName: "textColumn"
                    Layout.fillWidth: true
                    spacing: 4

                    Text {
                        objectName: "stateLine"
                        Layout.fillWidth: true
                        text: remoteWindow.backend.currentMediaIsVideo ? "Video control" : "No active video"
                        color: remoteWindow.backend.currentMediaIsVideo ? AppTheme.text : AppTheme.muted
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }

                    Text {
                        objectName: "detailLine"
                        Layout.fillWidth: true
                        text: {
                            const backend = remoteWindow.backend
                            if (backend.currentMediaIsVideo)
                                return backend.currentMediaRepeats ? "Loop enabled" : "Last frame hold"
                            return backend.stageActive ? "Current media is not video" : "Stage is closed"
                        }
                        color: AppTheme.muted
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 10
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
