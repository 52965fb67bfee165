import QtQuick
import Vantrelo

// One library slide in the slide library: thumbnail, name, info line, the
// add-media, folder and delete buttons, and the media strip below them when
// the slide has media. The library answers the selection and deletion it
// asks for. (Not bound: the strip's component is built asynchronously, which
// a bound component may not be in this Qt.)
Rectangle {
    id: card
    objectName: "slideCard"

    required property var backend
    required property SlideSearchModel search
    property bool selected: false

    // The slide's row in librarySlides.
    required property int libraryIndex
    required property string folderName
    required property string slideType
    required property int mediaCount
    required property bool hasSample
    required property string firstMediaUrl
    required property var mediaPaths
    required property var mediaSampleNames
    required property var mediaHasSamples
    required property var mediaRepeats

    readonly property int cardHeight: mediaCount > 0 ? 168 : 94

    // A left click on the card's ground, thumbnail or texts.
    signal selectClicked()
    signal deleteClicked()

    height: cardHeight
    radius: AppTheme.tileRadius
    color: selected ? AppTheme.surfaceSoft : cardHover.hovered ? AppTheme.tileHover : AppTheme.tile
    border.width: 1
    border.color: selected ? AppTheme.accent : AppTheme.border
    clip: true

    HoverHandler {
        id: cardHover
    }

    // Beneath the content: the thumbnail, texts and ground select the card;
    // the buttons and the strip keep their presses.
    MouseArea {
        objectName: "selectArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: card.selectClicked()
    }

    Column {
        anchors.fill: parent
        anchors.margins: 9
        spacing: 8

        Row {
            id: topRow
            width: parent.width
            height: 70
            spacing: 9

            Rectangle {
                objectName: "thumbnail"
                width: 72
                height: topRow.height
                radius: 8
                color: AppTheme.inputBackground
                border.width: 1
                border.color: AppTheme.inputBorder
                clip: true

                StillImage {
                    objectName: "thumbnailImage"
                    anchors.fill: parent
                    visible: card.firstMediaUrl !== ""
                    file: card.firstMediaUrl
                    sourceSize.width: 72
                    sourceSize.height: 70
                    fillMode: Image.PreserveAspectCrop
                }

                AppIcon {
                    objectName: "placeholder"
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    visible: card.firstMediaUrl === ""
                    name: card.mediaCount > 0 ? "play" : "image"
                    lineColor: AppTheme.muted
                }
            }

            Column {
                width: topRow.width - 72 - topRow.spacing
                height: topRow.height
                spacing: 4

                AppText {
                    objectName: "title"
                    width: parent.width
                    text: card.folderName
                    font.weight: Font.DemiBold
                }

                AppText {
                    objectName: "info"
                    width: parent.width
                    text: card.slideType + " / " + card.mediaCount + (card.hasSample ? " + cues" : "")
                    color: AppTheme.muted
                    font.pixelSize: 10
                    font.weight: Font.Normal
                }

                Row {
                    width: parent.width
                    spacing: 5

                    IconButton {
                        objectName: "addMediaButton"
                        side: 28
                        iconSize: 14
                        iconName: "image"
                        tip: "Add media"
                        onClicked: card.backend.addMediaToLibrarySlide(card.libraryIndex)
                    }

                    IconButton {
                        objectName: "openFolderButton"
                        side: 28
                        iconSize: 14
                        iconName: "folder"
                        tip: "Open slide folder"
                        onClicked: card.backend.openLibraryFolder(card.libraryIndex)
                    }

                    IconButton {
                        objectName: "deleteButton"
                        side: 28
                        iconSize: 14
                        iconName: "trash"
                        tip: "Delete slide"
                        dangerFill: true
                        onClicked: card.deleteClicked()
                    }
                }
            }
        }

        // Built off the frame that shows the card: the tiles' buttons cost far
        // more than the card, and typing must not wait for them.
        Loader {
            objectName: "stripLoader"
            width: parent.width
            height: 72
            active: card.mediaCount > 0
            asynchronous: true
            // qmllint disable unqualified
            sourceComponent: SlideMediaStrip {
                backend: card.backend
                search: card.search
                slideIndex: card.libraryIndex
                mediaPaths: card.mediaPaths
                mediaSampleNames: card.mediaSampleNames
                mediaHasSamples: card.mediaHasSamples
                mediaRepeats: card.mediaRepeats
            }
            // qmllint enable unqualified
        }
    }
}
