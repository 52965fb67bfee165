pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrelo

// The modal editor of one sample. It keeps its own copies of the values and
// hands them over in one updateSample call on Save; Cancel, Escape and a
// press outside drop them. File and Delete act on the backend at once.
AppDialog {
    id: dialog

    required property var backend
    property int sampleIndex: -1
    property string sampleName: ""
    property real sampleVolume: 1.0
    property bool sampleStopSounds: false
    property color sampleColor: AppTheme.sampleSwatches[0]

    readonly property var chipColors: AppTheme.sampleSwatches

    function openEditor(index, name, volume, stopSounds, colorValue) {
        sampleIndex = index
        sampleName = name
        sampleVolume = volume
        sampleStopSounds = stopSounds
        sampleColor = colorValue
        open()
    }

    // "#rrggbb" in lower case, the form the backend takes and gives.
    function colorText(value) {
        const hex = component => ("0" + Math.round(component * 255).toString(16)).slice(-2)
        return "#" + hex(value.r) + hex(value.g) + hex(value.b)
    }

    function setVolumeFromX(x) {
        sampleVolume = Math.max(0, Math.min(1, x / Math.max(1, volumeBar.width)))
    }

    preferredWidth: 430
    height: 374

    AppText {
        objectName: "title"
        Layout.fillWidth: true
        text: "Sample"
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }

    AppTextField {
        objectName: "nameField"
        Layout.fillWidth: true
        placeholderText: "Name"
        text: dialog.sampleName
        onTextChanged: dialog.sampleName = text
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        RowLayout {
            Layout.fillWidth: true

            AppText {
                Layout.fillWidth: true
                text: "Volume"
                color: AppTheme.muted
                font.pixelSize: 11
            }

            AppText {
                objectName: "volumePercent"
                // Math.round takes halves upward: 12.5 shows 13.
                text: Math.round(dialog.sampleVolume * 100) + "%"
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }

        Item {
            id: volumeBar
            objectName: "volumeBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 30

            Rectangle {
                id: track
                objectName: "track"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 6
                radius: 3
                color: AppTheme.inputBackground
                border.width: 1
                border.color: AppTheme.inputBorder

                Rectangle {
                    objectName: "fill"
                    // A stored volume above 1 fills the track, no further.
                    width: Math.max(0, Math.min(dialog.sampleVolume, 1)) * volumeBar.width
                    height: parent.height
                    radius: 3
                    color: AppTheme.accent
                }
            }

            Rectangle {
                objectName: "handle"
                readonly property bool lit: volumeMouse.pressed || volumeMouse.containsMouse
                x: Math.max(0, Math.min(volumeBar.width - 20, dialog.sampleVolume * (volumeBar.width - 20)))
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 10
                color: lit ? AppTheme.text : AppTheme.muted
                border.width: 1
                border.color: lit ? AppTheme.accentHover : AppTheme.accent
            }

            MouseArea {
                id: volumeMouse
                objectName: "volumeMouse"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                preventStealing: true
                onPressed: mouse => dialog.setVolumeFromX(mouse.x)
                onPositionChanged: mouse => {
                    if (pressed)
                        dialog.setVolumeFromX(mouse.x)
                }
            }
        }
    }

    AppCheckBox {
        objectName: "stopSoundsBox"
        text: "Stop other sounds"
        checked: dialog.sampleStopSounds
        onToggled: value => dialog.sampleStopSounds = value
    }

    Row {
        objectName: "colorRow"
        spacing: 10

        Repeater {
            model: dialog.chipColors

            delegate: Rectangle {
                required property string modelData
                readonly property bool marked: Qt.colorEqual(dialog.sampleColor, modelData)

                objectName: "colorChip"
                width: 28
                height: 28
                radius: 14
                color: modelData
                border.width: marked ? 3 : 1
                border.color: marked ? AppTheme.text : AppTheme.border

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onClicked: dialog.sampleColor = parent.modelData
                }
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        IconButton {
            objectName: "fileButton"
            side: 32
            iconSize: 16
            iconName: "file"
            tip: "File"
            onClicked: dialog.backend.changeSampleFile(dialog.sampleIndex)
        }

        IconButton {
            objectName: "deleteButton"
            side: 32
            iconSize: 16
            iconName: "trash"
            tip: "Delete"
            dangerFill: true
            onClicked: {
                dialog.backend.deleteSample(dialog.sampleIndex)
                dialog.close()
            }
        }

        Item {
            Layout.fillWidth: true
        }

        TextButton {
            objectName: "cancelButton"
            text: "Cancel"
            onClicked: dialog.close()
        }

        TextButton {
            objectName: "saveButton"
            text: "Save"
            accentFill: true
            onClicked: {
                dialog.backend.updateSample(dialog.sampleIndex, dialog.sampleName, dialog.sampleVolume,
                                            dialog.sampleStopSounds, dialog.colorText(dialog.sampleColor))
                dialog.close()
            }
        }
    }
}
