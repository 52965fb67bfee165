pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrelo

// The operator's launch pad: twelve quick-slot tiles that open a slot on the
// stage or ask for its assignment, and a row of fixed samples, pause and stop.
// It holds no state: popups and windows are asked for through its signals.
AppPanel {
    id: panel

    required property var backend
    property bool timerRunning: false

    signal assignQuickSlotRequested(int index)
    signal timerRequested()
    signal managerRequested()

    padding: 0
    panelColor: AppTheme.surface

    Rectangle {
        id: slotSurface
        objectName: "slotSurface"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(132, parent.height - 54)
        radius: 10
        color: AppTheme.inputBackground
        border.width: 1
        border.color: AppTheme.border
        clip: true

        GridLayout {
            id: slotGrid
            objectName: "slotGrid"
            // Centred to the half pixel, as the tiles' box is laid out.
            x: (slotSurface.width - width) / 2
            y: (slotSurface.height - height) / 2
            width: 184
            height: 132
            columns: 4
            rowSpacing: 4
            columnSpacing: 4

            Repeater {
                objectName: "slotRepeater"
                model: panel.backend.quickSlides

                delegate: Rectangle {
                    id: quickTile
                    objectName: "quickTile"

                    required property int index
                    required property string folderName
                    required property bool isDefault
                    required property bool hasSample

                    readonly property bool active: panel.backend.stageActive
                                                   && panel.backend.currentSlideIndex === index

                    visible: index < 12
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    radius: 7
                    clip: true
                    color: AppTheme.tileFill(quickMouse.pressed, active, quickMouse.containsMouse)
                    border.width: 1
                    border.color: active ? AppTheme.accent : AppTheme.border

                    ToolTip.visible: quickMouse.containsMouse
                    ToolTip.delay: AppTheme.tooltipDelay
                    ToolTip.timeout: 6500
                    ToolTip.text: "Left: open slide\nRight: assign slide"

                    ToolTipSync { host: quickTile }

                    Text {
                        objectName: "tileLabel"
                        anchors.fill: parent
                        anchors.margins: 4
                        text: quickTile.isDefault ? String(quickTile.index + 1) : quickTile.folderName
                        textFormat: Text.PlainText
                        color: AppTheme.text
                        font.family: AppTheme.fontFamily
                        font.weight: Font.DemiBold
                        font.pixelSize: quickTile.isDefault ? 15 : 8
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }

                    Rectangle {
                        objectName: "cueDot"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 4
                        width: 5
                        height: 5
                        radius: 3
                        color: AppTheme.warning
                        visible: !quickTile.isDefault && quickTile.hasSample
                    }

                    MouseArea {
                        id: quickMouse
                        objectName: "quickMouse"
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        cursorShape: Qt.PointingHandCursor
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton || panel.backend.settingsMode)
                                panel.assignQuickSlotRequested(quickTile.index)
                            else
                                panel.backend.playQuickSlide(quickTile.index)
                        }
                    }
                }
            }
        }

        IconButton {
            objectName: "managerButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 7
            side: 24
            iconSize: 15
            iconSource: "qrc:/assets/icons/slides.svg"
            showChrome: false
            tip: "Open slides manager"
            onClicked: panel.managerRequested()
        }
    }

    Row {
        id: controlRow
        objectName: "controlRow"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 7
        height: 34
        spacing: 5

        ControlButton {
            objectName: "p1Button"
            iconSource: "qrc:/assets/icons/play.svg"
            tip: "P1 sound\nRight: sound + next media"
            onClicked: mouse => panel.backend.playFixedSample(0, mouse.button === Qt.RightButton)
        }

        ControlButton {
            objectName: "okButton"
            iconSource: "qrc:/assets/icons/thumb-up.svg"
            tip: "OK sound\nRight: sound + next media"
            onClicked: mouse => panel.backend.playFixedSample(1, mouse.button === Qt.RightButton)
        }

        ControlButton {
            objectName: "noButton"
            iconSource: "qrc:/assets/icons/thumb-down.svg"
            tip: "NO sound\nRight: sound + next media"
            onClicked: mouse => panel.backend.playFixedSample(2, mouse.button === Qt.RightButton)
        }

        ControlButton {
            objectName: "timerButton"
            iconSource: "qrc:/assets/icons/timer.svg"
            accentFill: panel.timerRunning
            tip: "Timer sound\nMiddle: open timer\nRight: sound + next media"
            // The middle button opens the timer window instead of playing.
            onClicked: mouse => {
                if (mouse.button === Qt.MiddleButton)
                    panel.timerRequested()
                else
                    panel.backend.playFixedSample(3, mouse.button === Qt.RightButton)
            }
        }

        ControlButton {
            objectName: "pauseButton"
            iconSource: panel.backend.audioPaused ? "qrc:/assets/icons/play.svg" : "qrc:/assets/icons/pause.svg"
            accentFill: panel.backend.audioPaused
            tip: panel.backend.audioPaused ? "Resume all sounds" : "Pause all sounds"
            onClicked: panel.backend.togglePause()
        }

        ControlButton {
            objectName: "stopButton"
            iconSource: "qrc:/assets/icons/stop.svg"
            dangerFill: true
            tip: "Stop all sounds"
            onClicked: panel.backend.stopAllSamples()
        }
    }
}
