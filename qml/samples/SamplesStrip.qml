pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrelo

// A horizontal strip of sample chips: a click plays the sample in live mode
// and asks for its editor in edit mode.
ListView {
    id: strip

    required property var backend

    signal editSampleRequested(int index, string sampleName, real volume, bool stopSounds, var sampleColor)

    orientation: ListView.Horizontal
    spacing: 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: backend.samples

    delegate: Rectangle {
        id: chip
        objectName: "chip"

        required property int index
        required property string sampleName
        required property bool isPlaying
        required property color foreColor
        required property real sampleVolume
        required property bool sampleStopSounds

        width: 118
        height: Math.max(46, strip.height - 2)
        radius: AppTheme.tileRadius
        clip: true
        color: AppTheme.tileFill(chipMouse.pressed, isPlaying, chipMouse.containsMouse)
        border.width: 1
        border.color: isPlaying ? AppTheme.accent : AppTheme.border

        ToolTip.visible: chipMouse.containsMouse
        ToolTip.delay: AppTheme.tooltipDelay
        ToolTip.timeout: 6500
        ToolTip.text: strip.backend.settingsMode ? "Edit mode: click to edit sample"
                                                 : "Left: play sample\nRight: play + next media"

        ToolTipSync { host: chip }

        Rectangle {
            objectName: "stripe"
            x: 9
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: parent.height - 18
            radius: 3
            color: chip.foreColor
        }

        Text {
            objectName: "nameText"
            anchors.fill: parent
            anchors.leftMargin: 22
            anchors.rightMargin: 9
            anchors.topMargin: 7
            anchors.bottomMargin: 7
            text: chip.sampleName
            textFormat: Text.PlainText
            color: AppTheme.text
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }

        MouseArea {
            id: chipMouse
            objectName: "chipMouse"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            hoverEnabled: true
            onClicked: mouse => {
                if (strip.backend.settingsMode)
                    strip.editSampleRequested(chip.index, chip.sampleName, chip.sampleVolume,
                                              chip.sampleStopSounds, chip.foreColor)
                else
                    strip.backend.playSample(chip.index, mouse.button === Qt.RightButton)
            }
        }
    }
}
