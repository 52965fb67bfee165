pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrelo

// A scrolling list of sample cards with play or stop, edit, file and delete
// buttons on each, and a header button that adds a sample.
Item {
    id: manager

    required property var backend
    readonly property int columns: width > 760 ? 3 : width > 480 ? 2 : 1

    signal editSampleRequested(int index, string sampleName, real volume, bool stopSounds, var sampleColor)

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 32
            spacing: 8

            AppText {
                objectName: "title"
                Layout.fillWidth: true
                text: "Samples"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }

            IconButton {
                objectName: "addButton"
                side: 32
                iconSize: 16
                iconName: "plus"
                tip: "Add sample"
                onClicked: manager.backend.addSample()
            }
        }

        Flickable {
            id: scrollArea
            objectName: "scrollArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: cardFlow.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ScrollBar.vertical: ScrollBar {}

            Flow {
                id: cardFlow
                objectName: "cardFlow"
                width: scrollArea.width
                height: Math.max(implicitHeight, scrollArea.height)
                spacing: 10

                Repeater {
                    model: manager.backend.samples

                    delegate: Rectangle {
                        id: card
                        objectName: "card"

                        required property int index
                        required property string sampleName
                        required property string fileName
                        required property string durationText
                        required property bool isPlaying
                        required property color foreColor
                        required property real sampleVolume
                        required property bool sampleStopSounds

                        width: Math.max(190, (cardFlow.width - 10 * (manager.columns - 1)) / manager.columns)
                        height: 112
                        radius: AppTheme.tileRadius
                        color: cardHover.hovered ? AppTheme.tileHover : AppTheme.tile
                        border.width: 1
                        border.color: isPlaying ? AppTheme.accent : AppTheme.border
                        clip: true

                        Rectangle {
                            objectName: "colorBar"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.margins: 10
                            width: 5
                            radius: 3
                            color: card.foreColor
                        }

                        // Held to the top: a column a pixel taller than its
                        // content would otherwise spread it.
                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.leftMargin: 24
                            anchors.rightMargin: 10
                            anchors.topMargin: 10
                            spacing: 6

                            AppText {
                                objectName: "nameText"
                                Layout.fillWidth: true
                                text: card.sampleName
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }

                            AppText {
                                objectName: "fileText"
                                Layout.fillWidth: true
                                text: card.fileName.length > 0 ? card.fileName : "No file"
                                color: AppTheme.muted
                                font.pixelSize: 10
                                elide: Text.ElideMiddle
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 7

                                AppText {
                                    objectName: "durationText"
                                    text: card.durationText
                                    color: AppTheme.muted
                                    font.pixelSize: 10
                                }

                                Rectangle {
                                    objectName: "stopSoundsDot"
                                    Layout.alignment: Qt.AlignVCenter
                                    Layout.preferredWidth: 6
                                    Layout.preferredHeight: 6
                                    radius: 3
                                    color: card.sampleStopSounds ? AppTheme.warning : AppTheme.inputBorder
                                }

                                AppText {
                                    objectName: "volumeText"
                                    Layout.fillWidth: true
                                    // Math.round takes halves upward.
                                    text: Math.round(card.sampleVolume * 100) + "%"
                                    color: AppTheme.muted
                                    font.pixelSize: 10
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 6

                                IconButton {
                                    objectName: "playButton"
                                    side: 30
                                    iconSize: 15
                                    iconName: card.isPlaying ? "stop" : "play"
                                    tip: card.isPlaying ? "Stop" : "Play"
                                    onClicked: {
                                        if (card.isPlaying)
                                            manager.backend.stopSample(card.index)
                                        else
                                            manager.backend.playSample(card.index, false)
                                    }
                                }

                                IconButton {
                                    objectName: "editButton"
                                    side: 30
                                    iconSize: 15
                                    iconName: "edit"
                                    tip: "Edit"
                                    onClicked: manager.editSampleRequested(card.index, card.sampleName, card.sampleVolume,
                                                                           card.sampleStopSounds, card.foreColor)
                                }

                                IconButton {
                                    objectName: "fileButton"
                                    side: 30
                                    iconSize: 15
                                    iconName: "file"
                                    tip: "File"
                                    onClicked: manager.backend.changeSampleFile(card.index)
                                }

                                IconButton {
                                    objectName: "deleteButton"
                                    side: 30
                                    iconSize: 15
                                    iconName: "trash"
                                    tip: "Delete"
                                    dangerFill: true
                                    onClicked: manager.backend.deleteSample(card.index)
                                }

                                Item {
                                    Layout.fillWidth: true
                                }
                            }
                        }

                        // Hover only, passive: it takes no button and leaves
                        // the buttons their own hover and clicks (a hover
                        // MouseArea on top would take the buttons' hover).
                        HoverHandler {
                            id: cardHover
                            objectName: "cardHover"
                        }
                    }
                }
            }
        }
    }
}
