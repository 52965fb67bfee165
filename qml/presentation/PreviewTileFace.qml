import QtQuick
import QtQuick.Controls
import Vantrelo

// What a cue tile shows over its fill: the preview frame with the still (or
// a placeholder icon), the veil and the number badge, the file-name line and
// the tooltip. The tile loads it asynchronously and hands itself over as
// `tile`.
Item {
    id: face

    // The cue tile: index, fileName, fileUrl, isVideo, isCurrent, seen,
    // pressed, hovered, previewHeight and pictureSize.
    required property var tile

    ToolTip.visible: face.tile.hovered
    ToolTip.delay: AppTheme.tooltipDelay
    ToolTip.timeout: 7500
    ToolTip.text: "Left: media + P1 sound\nRight: media + OK sound\nWheel click: media only"

    ToolTipSync { host: face }

    Rectangle {
        id: previewFrame
        objectName: "previewFrame"

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: face.tile.previewHeight
        color: AppTheme.inputBackground

        // Decoded at the tile's picture size; videos load nothing.
        StillImage {
            objectName: "picture"
            anchors.fill: parent
            file: face.tile.isVideo ? "" : face.tile.fileUrl
            fillMode: Image.PreserveAspectCrop
            sourceSize: face.tile.pictureSize
            visible: String(file) !== ""
        }

        AppIcon {
            objectName: "placeholder"
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: face.tile.isVideo || face.tile.fileUrl === ""
            name: face.tile.isVideo ? "play" : "image"
            lineColor: AppTheme.muted
        }

        Rectangle {
            objectName: "veil"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.44)
            visible: face.tile.seen || face.tile.pressed
        }

        Rectangle {
            objectName: "badge"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 6
            width: 22
            height: 18
            radius: 5
            color: face.tile.seen ? AppTheme.success : AppTheme.alpha(AppTheme.background, 0.72)
            border.width: 1
            border.color: face.tile.seen ? AppTheme.success
                        : face.tile.isCurrent ? AppTheme.accent : AppTheme.alpha(AppTheme.border, 0.55)

            AppText {
                objectName: "badgeText"
                anchors.centerIn: parent
                text: face.tile.index + 1
                color: face.tile.seen ? "#06170f" : face.tile.isCurrent ? AppTheme.accent : AppTheme.text
                font.pixelSize: 10
                font.weight: Font.DemiBold
            }
        }
    }

    AppText {
        objectName: "fileNameLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: 28
        text: face.tile.fileName
        color: face.tile.seen ? AppTheme.success : AppTheme.text
        font.pixelSize: 10
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
