pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrelo

// The quick help: a read-only sheet of the mouse gestures of the whole
// interface, four cards of three rows. It only opens, scrolls and closes;
// the scroll position is kept between openings.
AppDialog {
    id: popup

    // A card's heading.
    component SectionTitle: AppText {
        Layout.fillWidth: true
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    // A key chip beside the sentence that explains it; the chip gives up at
    // most 20 px before the sentence has to wrap.
    component ShortcutRow: RowLayout {
        id: shortcutRow

        property string keys: ""
        property string detail: ""

        Layout.fillWidth: true
        spacing: 8

        Rectangle {
            objectName: "keyChip"
            Layout.preferredWidth: 132
            Layout.minimumWidth: 112
            Layout.preferredHeight: 28
            radius: 7
            color: AppTheme.inputBackground
            border.color: AppTheme.inputBorder
            border.width: 1

            AppText {
                objectName: "keyText"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                text: shortcutRow.keys
                color: AppTheme.accent
                font.pixelSize: 10
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        AppText {
            objectName: "detailText"
            Layout.fillWidth: true
            text: shortcutRow.detail
            color: AppTheme.muted
            font.pixelSize: 11
            lineHeight: 1.12
            wrapMode: Text.WordWrap
            // Wrapped in full, never cut short.
            elide: Text.ElideNone
        }
    }

    preferredWidth: 560
    height: parent ? Math.min(520, parent.height - 60) : 520

    RowLayout {
        objectName: "header"
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        spacing: 10

        AppIcon {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            name: "help"
            lineColor: AppTheme.accent
        }

        AppText {
            objectName: "title"
            Layout.fillWidth: true
            text: "Quick help"
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }

        IconButton {
            objectName: "closeButton"
            side: 32
            iconSize: 16
            iconName: "close"
            tip: "Close"
            dangerFill: true
            onClicked: popup.close()
        }
    }

    Flickable {
        id: flick
        objectName: "flick"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: contentColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: contentColumn
            objectName: "contentColumn"
            width: flick.width
            spacing: 12

            // The four cards, top to bottom: a column name, a title, three rows.
            Repeater {
                model: [
                    { column: "quickColumn", title: "Main panel", rows: [
                        ["Quick slots", "Left click opens the slide. Right click assigns another slide to that slot."],
                        ["Fixed sounds", "Left click plays the sound. Right click plays it and moves the stage media forward."],
                        ["Timer button", "Middle click opens the timer window. Left/right click still works as a fixed sound."]] },
                    { column: "samplesColumn", title: "Samples", rows: [
                        ["Sample tile", "Left click plays. Right click plays and moves the stage media forward."],
                        ["Settings", "Turn on edit mode, then click a sample to rename it, change volume, color, or file."],
                        ["Shift + click", "Click the first sample, then the target sample, to move it in the grid."]] },
                    { column: "cueColumn", title: "Cue window", rows: [
                        ["Left click", "Shows selected media and plays the first regular sample."],
                        ["Right click", "Shows selected media and plays the OK fixed sound."],
                        ["Wheel click", "Shows only the selected media without an extra sound."]] },
                    { column: "slidesColumn", title: "Slides manager", rows: [
                        ["Audio button", "Left click assigns a cue sound to media. Right click removes the assigned cue."],
                        ["Repeat", "Available for video media; it toggles loop playback on the stage."],
                        ["Mouse wheel", "Scrolls long sample, slide, and cue lists."]] }
                ]

                Rectangle {
                    id: card
                    required property var modelData

                    objectName: "card"
                    Layout.fillWidth: true
                    implicitHeight: innerColumn.implicitHeight + 20
                    radius: AppTheme.tileRadius
                    color: AppTheme.surface
                    border.color: AppTheme.border
                    border.width: 1

                    ColumnLayout {
                        id: innerColumn
                        objectName: card.modelData.column
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 10
                        spacing: 8

                        SectionTitle {
                            objectName: "sectionTitle"
                            text: card.modelData.title
                        }

                        Repeater {
                            model: card.modelData.rows

                            ShortcutRow {
                                required property var modelData
                                objectName: "shortcutRow"
                                keys: modelData[0]
                                detail: modelData[1]
                            }
                        }
                    }
                }
            }
        }
    }
}
