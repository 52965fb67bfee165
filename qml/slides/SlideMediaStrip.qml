pragma ComponentBehavior: Bound
import QtQuick
import Vantrelo

// The media of one library slide as a sideways row of tiles, each with its
// move, repeat, cue and delete buttons. Every button makes one backend call
// with the slide's row and the media's position; the tiles follow the row
// when the backend announces it changed. Only the tiles in view exist, so a
// card costs the same with three media or thirty.
ListView {
    id: strip
    objectName: "mediaFlick"

    required property var backend
    // The library's search, whose fileName gives the captions.
    required property SlideSearchModel search
    required property int slideIndex
    property var mediaPaths: []
    property var mediaSampleNames: []
    property var mediaHasSamples: []
    property var mediaRepeats: []

    // The buttons of a media tile: one small size.
    component TileButton: IconButton {
        width: 20
        height: 20
        side: 20
        iconSize: 11
    }

    // Entry `i` of a per-media list; absent entries are undefined.
    function entry(list, i) {
        return list && i < list.length ? list[i] : undefined
    }

    height: 72
    clip: true
    orientation: ListView.Horizontal
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    cacheBuffer: 0
    contentHeight: height
    spacing: 7
    model: strip.mediaPaths

    delegate: Rectangle {
        id: tile
        objectName: "mediaTile"

        required property int index
        required property string modelData

        readonly property bool isVideo: strip.backend ? strip.backend.isVideoPath(modelData) : false
        readonly property bool hasCue: !!strip.entry(strip.mediaHasSamples, index)
        readonly property string cueName: {
            const name = strip.entry(strip.mediaSampleNames, index)
            return name === undefined ? "" : String(name)
        }
        readonly property bool repeats: !!strip.entry(strip.mediaRepeats, index)
        readonly property string pictureUrl: strip.backend ? strip.backend.urlForPath(modelData) : ""

        width: 206
        height: 66
        radius: 8
        color: mediaHover.hovered ? AppTheme.tileHover : AppTheme.inputBackground
        border.width: 1
        border.color: repeats ? AppTheme.success : hasCue ? AppTheme.accent : AppTheme.inputBorder
        clip: true

        HoverHandler {
            id: mediaHover
        }

        Row {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 6

            Rectangle {
                objectName: "thumbnail"
                width: 42
                height: parent.height
                radius: 6
                color: AppTheme.surfacePressed
                border.width: 1
                border.color: AppTheme.border
                clip: true

                StillImage {
                    objectName: "picture"
                    anchors.fill: parent
                    anchors.margins: 3
                    file: tile.isVideo ? "" : tile.pictureUrl
                    sourceSize.width: 36
                    sourceSize.height: 48
                    fillMode: Image.PreserveAspectCrop
                }

                AppIcon {
                    objectName: "placeholder"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: tile.isVideo || tile.pictureUrl === ""
                    name: tile.isVideo ? "play" : "image"
                    lineColor: AppTheme.muted
                }
            }

            Column {
                width: parent.width - 42 - parent.spacing
                height: parent.height
                spacing: 4

                AppText {
                    objectName: "fileCaption"
                    width: parent.width
                    text: strip.search.fileName(tile.modelData)
                    font.pixelSize: 9
                    elide: Text.ElideMiddle
                }

                AppText {
                    objectName: "cueCaption"
                    width: parent.width
                    text: tile.hasCue ? tile.cueName : "no cue"
                    color: tile.hasCue ? AppTheme.accent : AppTheme.muted
                    font.pixelSize: 9
                }

                Row {
                    objectName: "buttonRow"
                    spacing: 3

                    TileButton {
                        objectName: "earlierButton"
                        iconName: "up"
                        tip: "Move media earlier"
                        enabled: tile.index > 0
                        onClicked: strip.backend.moveLibrarySlideMedia(strip.slideIndex, tile.index, tile.index - 1)
                    }

                    TileButton {
                        objectName: "laterButton"
                        iconName: "down"
                        tip: "Move media later"
                        enabled: tile.index + 1 < strip.mediaPaths.length
                        onClicked: strip.backend.moveLibrarySlideMedia(strip.slideIndex, tile.index, tile.index + 1)
                    }

                    TileButton {
                        objectName: "repeatButton"
                        iconName: "repeat"
                        tip: "Toggle video repeat"
                        accentFill: tile.repeats
                        enabled: tile.isVideo
                        onClicked: strip.backend.setLibrarySlideMediaRepeats(strip.slideIndex, tile.index, !tile.repeats)
                    }

                    TileButton {
                        objectName: "cueButton"
                        iconName: "audio"
                        tip: tile.hasCue ? "Left: change cue\nRight: remove cue" : "Assign cue sound"
                        accentFill: tile.hasCue
                        onClicked: mouse => {
                            if (mouse.button === Qt.RightButton && tile.hasCue)
                                strip.backend.clearSampleFromLibrarySlideMedia(strip.slideIndex, tile.index)
                            else
                                strip.backend.addSampleToLibrarySlideMedia(strip.slideIndex, tile.index)
                        }
                    }

                    TileButton {
                        objectName: "removeCueButton"
                        visible: tile.hasCue
                        iconName: "close"
                        tip: "Remove cue"
                        dangerFill: true
                        onClicked: strip.backend.clearSampleFromLibrarySlideMedia(strip.slideIndex, tile.index)
                    }

                    TileButton {
                        objectName: "deleteMediaButton"
                        iconName: "trash"
                        tip: "Delete media"
                        dangerFill: true
                        onClicked: strip.backend.deleteLibrarySlideMedia(strip.slideIndex, tile.index)
                    }
                }
            }
        }
    }
}
