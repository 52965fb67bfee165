import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vantrelo

// The operator's stopwatch: whole seconds counted up from zero by a
// one-second tick, shown as hours, minutes and seconds. It keeps counting
// while hidden; showing or hiding it touches neither the count nor the state.
Window {
    id: timerWindow

    property int seconds: 0
    property bool running: false
    readonly property string displayText: formatElapsed(seconds)

    // "HH:MM:SS"; hours grow past two digits instead of wrapping.
    function formatElapsed(total) {
        const pad = value => (value < 10 ? "0" : "") + value
        const hours = Math.floor(total / 3600)
        const minutes = Math.floor((total % 3600) / 60)
        return pad(hours) + ":" + pad(minutes) + ":" + pad(total % 60)
    }

    // No position of its own: first where the platform puts it, then where
    // the operator left it.
    function openTimer() {
        show()
        raise()
        requestActivate()
    }

    width: 330
    height: 188
    minimumWidth: 300
    minimumHeight: 170
    visible: false
    title: "VELMORANTE SAMPLER / Timer"
    color: "transparent"
    flags: Qt.FramelessWindowHint | Qt.Tool

    Timer {
        objectName: "tick"
        interval: 1000
        repeat: true
        running: timerWindow.running
        onTriggered: timerWindow.seconds += 1
    }

    Rectangle {
        objectName: "shell"
        anchors.fill: parent
        anchors.margins: 8
        radius: 18
        color: AppTheme.surface
        border.width: 1
        border.color: AppTheme.border
        clip: true

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10

            Item {
                objectName: "header"
                Layout.fillWidth: true
                Layout.preferredHeight: 28

                MouseArea {
                    objectName: "dragArea"
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onPressed: timerWindow.startSystemMove()
                }

                RowLayout {
                    anchors.fill: parent
                    spacing: 8

                    AppIcon {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 18
                        name: "clock"
                        lineColor: AppTheme.accent
                    }

                    AppText {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: timerWindow.title
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }

                    ChromeButton {
                        objectName: "closeButton"
                        iconName: "close"
                        destructive: true
                        onClicked: timerWindow.hide()
                    }
                }
            }

            AppText {
                objectName: "display"
                Layout.alignment: Qt.AlignHCenter
                text: timerWindow.displayText
                font.pixelSize: 34
                font.weight: Font.DemiBold
            }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8

                IconButton {
                    objectName: "startButton"
                    side: 34
                    iconSize: 17
                    iconName: "play"
                    tip: "Start"
                    accentFill: timerWindow.running
                    onClicked: timerWindow.running = true
                }

                IconButton {
                    objectName: "pauseButton"
                    side: 34
                    iconSize: 17
                    iconName: "pause"
                    tip: "Pause"
                    onClicked: timerWindow.running = false
                }

                IconButton {
                    objectName: "resetButton"
                    side: 34
                    iconSize: 17
                    iconName: "close"
                    tip: "Reset"
                    dangerFill: true
                    onClicked: {
                        timerWindow.running = false
                        timerWindow.seconds = 0
                    }
                }
            }
        }
    }
}
