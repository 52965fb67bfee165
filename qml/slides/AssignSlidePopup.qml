pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrelo

// The modal choice of what one quick slot holds: a click on a library slide
// copies it into the slot, "Clear" empties the slot, "New slide" adds a slide
// to the library. The list shows only the slides whose folder name and type
// match the search, without gaps for the others.
AppDialog {
    id: popup

    required property var backend
    property int quickIndex: -1
    property string searchText: ""

    function openFor(index) {
        quickIndex = index
        open()
    }

    // Whether a slide with this folder name and type matches searchText.
    function slideMatches(folderName, slideType) {
        return search.matches(String(folderName), String(slideType))
    }

    preferredWidth: 460
    height: parent ? Math.min(500, parent.height - 70) : 500

    // The list reads only the matching rows; `libraryIndex` is the row in
    // librarySlides.
    SlideSearchModel {
        id: search
        sourceModel: popup.backend ? popup.backend.librarySlides : null
        searchMedia: false
        query: popup.searchText
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        spacing: 8

        AppText {
            objectName: "title"
            Layout.preferredWidth: 92
            text: "Quick slot"
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }

        AppTextField {
            objectName: "searchField"
            Layout.fillWidth: true
            placeholderText: "Search"
            text: popup.searchText
            onTextChanged: popup.searchText = text
        }

        IconButton {
            objectName: "newSlideButton"
            side: 32
            iconSize: 16
            iconName: "plus"
            tip: "New slide"
            onClicked: popup.backend.createLibrarySlide()
        }

        IconButton {
            objectName: "clearButton"
            side: 32
            iconSize: 16
            iconName: "close"
            tip: "Clear"
            dangerFill: true
            onClicked: {
                popup.backend.clearQuickSlide(popup.quickIndex)
                popup.close()
            }
        }
    }

    ListView {
        id: slideList
        objectName: "slideList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        model: search

        delegate: Rectangle {
            id: row
            objectName: "slideRow"

            required property int libraryIndex
            required property string folderName
            required property string slideType
            required property int mediaCount
            required property bool hasSample

            width: ListView.view ? ListView.view.width : 380
            height: 58
            radius: AppTheme.tileRadius
            color: rowMouse.containsMouse ? AppTheme.tileHover : AppTheme.tile
            border.width: 1
            border.color: AppTheme.border
            clip: true

            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 10

                AppIcon {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    name: "projector"
                    lineColor: AppTheme.text
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    AppText {
                        objectName: "name"
                        Layout.fillWidth: true
                        text: row.folderName
                        font.weight: Font.DemiBold
                    }

                    AppText {
                        objectName: "detail"
                        Layout.fillWidth: true
                        text: row.slideType + " / " + row.mediaCount + (row.hasSample ? " + cue" : "")
                        color: AppTheme.muted
                        font.pixelSize: 10
                        font.weight: Font.Normal
                    }
                }
            }

            MouseArea {
                id: rowMouse
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton
                onClicked: {
                    popup.backend.assignQuickSlide(popup.quickIndex, row.libraryIndex)
                    popup.close()
                }
            }
        }
    }
}
