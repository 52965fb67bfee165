pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrelo

// The grid of sample tiles on the dashboard, with the add and mode tiles and
// a status row. It keeps no record of its own: it shows the backend's
// properties and the rows of `samples`, and acts through the backend or by
// asking its owner for the sample editor.
AppPanel {
    id: samplesConsole

    required property var backend
    // Row index of the first of two Shift+clicks; -1 while none is marked.
    property int moveFromIndex: -1

    signal editSampleRequested(int index, string sampleName, real volume, bool stopSounds, var sampleColor)

    padding: 0
    panelColor: AppTheme.surface

    function tileClicked(tile, mouse) {
        if (mouse.modifiers & Qt.ShiftModifier) {
            if (moveFromIndex < 0) {
                moveFromIndex = tile.index
            } else {
                backend.moveSample(moveFromIndex, tile.index)
                moveFromIndex = -1
            }
            return
        }
        moveFromIndex = -1
        if (backend.settingsMode)
            editSampleRequested(tile.index, tile.sampleName, tile.sampleVolume, tile.sampleStopSounds, tile.foreColor)
        else
            backend.playSample(tile.index, mouse.button === Qt.RightButton)
    }

    // The add and mode tiles: an SVG icon on a tile that takes left clicks.
    component ActionTile: Rectangle {
        id: actionTile

        property alias iconSource: icon.source

        signal clicked()

        width: 52
        height: 52
        radius: 8
        color: AppTheme.tileFill(tileMouse.pressed, false, tileMouse.containsMouse)
        border.width: 1

        ToolTip.visible: tileMouse.containsMouse
        ToolTip.delay: AppTheme.tooltipDelay

        ToolTipSync { host: actionTile }

        Image {
            id: icon
            objectName: "icon"
            anchors.centerIn: parent
            width: 22
            height: 22
            sourceSize.width: 22
            sourceSize.height: 22
        }

        MouseArea {
            id: tileMouse
            objectName: "tileMouse"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: actionTile.clicked()
        }
    }

    Rectangle {
        id: sampleSurface
        objectName: "sampleSurface"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: statusRow.top
        anchors.bottomMargin: 4
        radius: 10
        color: AppTheme.inputBackground
        border.width: 1
        border.color: AppTheme.border
        clip: true

        Flickable {
            id: flick
            objectName: "flick"
            anchors.fill: parent
            anchors.margins: 8
            contentWidth: width
            contentHeight: Math.max(sampleFlow.height, height)
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Flow {
                id: sampleFlow
                objectName: "sampleFlow"
                width: flick.width
                spacing: 10

                Repeater {
                    model: samplesConsole.backend.samples

                    delegate: Rectangle {
                        id: sampleTile
                        objectName: "sampleTile"

                        required property int index
                        required property string sampleName
                        required property bool isPlaying
                        required property color foreColor
                        required property real sampleVolume
                        required property bool sampleStopSounds

                        readonly property bool moveSource: samplesConsole.moveFromIndex === index

                        width: 52
                        height: 52
                        radius: 8
                        clip: true
                        color: AppTheme.tileFill(tileMouse.pressed, isPlaying, tileMouse.containsMouse)
                        border.width: moveSource ? 2 : 1
                        border.color: moveSource ? AppTheme.success
                                    : isPlaying ? AppTheme.accent : foreColor

                        ToolTip.visible: tileMouse.containsMouse
                        ToolTip.delay: AppTheme.tooltipDelay
                        ToolTip.timeout: 7000
                        ToolTip.text: samplesConsole.backend.settingsMode
                                      ? "Edit mode: click to edit sample\nShift + click two samples to move"
                                      : "Left: play sample\nRight: play + next media\nShift + click two samples to move"

                        ToolTipSync { host: sampleTile }

                        AppText {
                            objectName: "nameText"
                            anchors.fill: parent
                            anchors.margins: 5
                            text: sampleTile.sampleName
                            color: sampleTile.foreColor
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.Wrap
                        }

                        Rectangle {
                            objectName: "stopSoundsDot"
                            visible: sampleTile.sampleStopSounds
                            width: 6
                            height: 6
                            radius: 3
                            color: AppTheme.warning
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.rightMargin: 5
                            anchors.bottomMargin: 5
                        }

                        MouseArea {
                            id: tileMouse
                            objectName: "tileMouse"
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: mouse => samplesConsole.tileClicked(sampleTile, mouse)
                        }
                    }
                }

                ActionTile {
                    id: addTile
                    objectName: "addTile"
                    iconSource: "qrc:/assets/icons/plus.svg"
                    border.color: AppTheme.border
                    ToolTip.timeout: 5000
                    ToolTip.text: "Add sample"
                    onClicked: samplesConsole.backend.addSample()
                }

                ActionTile {
                    id: modeTile
                    objectName: "modeTile"
                    iconSource: "qrc:/assets/icons/settings.svg"
                    border.color: samplesConsole.backend.settingsMode ? AppTheme.accent : AppTheme.border
                    ToolTip.timeout: 6000
                    ToolTip.text: samplesConsole.backend.settingsMode ? "Switch to live mode" : "Switch to edit mode"
                    onClicked: samplesConsole.backend.settingsMode = !samplesConsole.backend.settingsMode

                    Rectangle {
                        objectName: "modeDot"
                        width: 7
                        height: 7
                        radius: 4
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.rightMargin: 5
                        anchors.topMargin: 5
                        color: samplesConsole.backend.settingsMode ? AppTheme.success : AppTheme.muted
                    }
                }
            }
        }
    }

    Item {
        id: statusRow
        objectName: "statusRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 3
        height: 22

        Rectangle {
            objectName: "connectionDot"
            width: 7
            height: 7
            radius: 4
            anchors.left: parent.left
            anchors.leftMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            color: samplesConsole.backend.connected ? AppTheme.success : AppTheme.muted
        }

        StatusText {
            objectName: "statusText"
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: modeText.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: samplesConsole.backend.statusMessage.length > 0 ? samplesConsole.backend.statusMessage
                : samplesConsole.backend.stageActive ? "Stage active" : "Ready"
            reasons: samplesConsole.backend.lastingReasons
            color: AppTheme.muted
            font.pixelSize: 10
        }

        AppText {
            id: modeText
            objectName: "modeText"
            anchors.right: parent.right
            anchors.rightMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            text: samplesConsole.backend.settingsMode ? "EDIT" : "LIVE"
            color: samplesConsole.backend.settingsMode ? AppTheme.accent : AppTheme.muted
            font.pixelSize: 10
            font.weight: Font.DemiBold
        }
    }
}
