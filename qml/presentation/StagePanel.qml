import QtQuick
import QtQuick.Controls
import QtMultimedia
import Vantrelo

// A small preview of the media on the stage (CUR) or of the one after it
// (NEXT), with the controls that step the stage. Videos play here through a
// muted player of their own, independent of the stage window's.
AppPanel {
    id: panel

    required property var backend
    property bool showNextPreview: false
    property bool previewVideoReady: false

    readonly property string previewUrl: showNextPreview && backend.nextMediaUrl !== ""
                                         ? backend.nextMediaUrl : backend.currentMediaUrl
    readonly property string previewLower: previewUrl.toLowerCase()
    // The panel's own test, by the URL's ending: five of the stage's video kinds.
    readonly property bool previewIsVideo: /\.(mp4|mov|avi|mkv|webm)$/.test(previewLower)
    readonly property string activePreviewVideoUrl: previewIsVideo ? previewUrl : ""

    signal previewRequested()

    padding: 0
    panelColor: AppTheme.surface

    // A video starts from its beginning each time it becomes the preview;
    // a still or nothing leaves the player empty and the output empty. The
    // player changes its clip on a thread of its own; quick steps in a row
    // end on the newest.
    onActivePreviewVideoUrlChanged: {
        previewVideoReady = false
        frameWatcher.clear()
        if (activePreviewVideoUrl === "")
            previewPlayer.release()
        else
            previewPlayer.play(activePreviewVideoUrl)
    }

    Rectangle {
        id: previewFrame
        objectName: "previewFrame"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 14
        width: Math.min(196, parent.width - 28)
        height: Math.min(116, Math.max(72, parent.height - 70))
        radius: 11
        color: AppTheme.inputBackground
        border.width: 2
        border.color: AppTheme.inputBorder
        clip: true

        AppIcon {
            objectName: "placeholderIcon"
            anchors.centerIn: parent
            width: 28
            height: 28
            name: panel.previewIsVideo ? "play" : "image"
            lineColor: AppTheme.alpha(AppTheme.muted, 0.55)
            visible: panel.previewUrl === "" || (panel.previewIsVideo && !panel.previewVideoReady)
        }

        // The still decoded as the stage decodes it, so that it looks as it
        // does there; the current one is the stage's own decode. Mipmaps keep
        // a screen-sized picture smooth at this size.
        Item {
            objectName: "previewStillBox"
            anchors.fill: parent
            anchors.margins: 4

            StillPicture {
                id: previewStill
                objectName: "previewStill"
                stageScreen: panel.backend.stageScreen
                file: panel.previewIsVideo ? "" : panel.previewUrl
                mipmap: true
                visible: String(file) !== ""
            }
        }

        ClipPlayer {
            id: previewPlayer
            objectName: "previewPlayer"
            videoSink: previewVideo.videoSink
            muted: true
            loops: panel.backend.currentMediaRepeats
        }

        VideoOutput {
            id: previewVideo
            objectName: "previewVideo"
            anchors.fill: parent
            anchors.margins: 4
            fillMode: VideoOutput.PreserveAspectFit
            visible: panel.previewIsVideo
            opacity: panel.previewVideoReady ? 1 : 0
        }

        // Only real pictures count as ready; the empty frames a source change
        // or a stop pushes are not. A video that has ended keeps its last frame.
        VideoFrameWatcher {
            id: frameWatcher
            videoSink: previewVideo.videoSink
            holdLastFrame: true
            // Until the switch is made, a frame is still the previous video's.
            onValidFrame: {
                if (panel.activePreviewVideoUrl !== "" && !previewPlayer.switching
                        && String(previewPlayer.source) === panel.activePreviewVideoUrl)
                    panel.previewVideoReady = true
            }
        }
    }

    Row {
        id: previewControls
        objectName: "previewControls"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 7
        height: 36
        spacing: 7

        ControlButton {
            objectName: "previousButton"
            iconSource: "qrc:/assets/icons/prev.svg"
            tip: "Previous media"
            onClicked: panel.backend.previousSlide()
        }

        ControlButton {
            objectName: "nextButton"
            iconSource: "qrc:/assets/icons/next.svg"
            tip: "Next media"
            onClicked: panel.backend.nextSlide()
        }

        Rectangle {
            objectName: "counterBox"
            width: 58
            height: 34
            radius: 9
            color: AppTheme.tile
            border.width: 1
            border.color: AppTheme.border

            AppText {
                objectName: "counterText"
                anchors.centerIn: parent
                text: panel.backend.slideCounterText
                font.weight: Font.DemiBold
            }
        }

        ControlButton {
            objectName: "cueButton"
            iconSource: "qrc:/assets/icons/cue.svg"
            tip: "Open cue window"
            onClicked: panel.previewRequested()
        }

        Rectangle {
            id: previewToggle
            objectName: "previewToggle"
            width: 54
            height: 34
            radius: 9
            color: AppTheme.tileFill(previewToggleMouse.pressed, false, previewToggleMouse.containsMouse)
            border.width: 1
            border.color: panel.showNextPreview ? AppTheme.accent : AppTheme.border

            ToolTip.visible: previewToggleMouse.containsMouse
            ToolTip.delay: AppTheme.tooltipDelay
            ToolTip.timeout: 5000
            ToolTip.text: "Toggle current/next preview"

            ToolTipSync { host: previewToggle }

            AppText {
                objectName: "toggleText"
                anchors.centerIn: parent
                text: panel.showNextPreview ? "NEXT" : "CUR"
                color: panel.showNextPreview ? AppTheme.text : AppTheme.muted
                font.pixelSize: 9
                font.weight: Font.DemiBold
            }

            MouseArea {
                id: previewToggleMouse
                objectName: "previewToggleMouse"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                acceptedButtons: Qt.LeftButton
                onClicked: panel.showNextPreview = !panel.showNextPreview
            }
        }
    }
}
