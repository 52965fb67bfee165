import QtQuick
import QtQuick.Layouts
import Vantrelo

// Pauses, resumes and restarts the stage video. It holds no state: the lines
// and the buttons follow the backend's stage properties, and the buttons only
// ask the backend, whose stage window acts on the video on display.
SecondaryWindow {
    id: remoteWindow

    required property var backend

    readonly property bool videoOnStage: backend.stageActive && backend.currentMediaIsVideo

    function openRemote() {
        remoteWindow.openBeside(92, 92)
    }

    width: 340
    height: 174
    minimumWidth: 300
    minimumHeight: 150
    title: "VELMORANTE SAMPLER / Remote"
    // Moved by its header; it has no way to be resized.
    resizable: false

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

                AppText {
                    objectName: "stateLine"
                    Layout.fillWidth: true
                    text: remoteWindow.backend.currentMediaIsVideo ? "Video control" : "No active video"
                    color: remoteWindow.backend.currentMediaIsVideo ? AppTheme.text : AppTheme.muted
                    font.weight: Font.DemiBold
                }

                AppText {
                    objectName: "detailLine"
                    Layout.fillWidth: true
                    text: {
                        const backend = remoteWindow.backend
                        if (backend.currentMediaIsVideo)
                            return backend.currentMediaRepeats ? "Loop enabled" : "Last frame hold"
                        return backend.stageActive ? "Current media is not video" : "Stage is closed"
                    }
                    color: AppTheme.muted
                    font.pixelSize: 10
                }
            }
        }
    }
}
