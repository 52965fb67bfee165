pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrelo

// The body of the cue window: one tile per media of the quick slot on stage,
// in a wrapping grid that scrolls vertically. A click puts that media on the
// stage and, by mouse button, plays an extra sound with it. Tiles called up
// from here stay marked as seen.
Item {
    id: workspace

    required property var backend

    readonly property int gridGap: 10
    // The tile width is worked out for a row 4 px wider than the grid, so at
    // some widths the Flow fits one tile fewer per row than columnCount.
    readonly property int columnCount: Math.max(3, Math.floor((width - 28 + gridGap) / 148))
    readonly property int tileWidth: Math.max(116, Math.min(146,
        Math.floor((width - 28 - (columnCount - 1) * gridGap) / columnCount)))
    readonly property int previewHeight: Math.floor(tileWidth * 9 / 16 + 0.5)
    readonly property int tileHeight: previewHeight + 28
    // The still's decoded size: 1.5 times its frame, at least 160 × 90, from
    // the layout numbers so it is decoded once and not again when the frame
    // gets its size. Worked out here once for every tile.
    readonly property size pictureSize: Qt.size(Math.trunc(Math.max(tileWidth * 1.5, 160)),
                                                Math.trunc(Math.max(previewHeight * 1.5, 90)))

    // A refill of the preview list rebuilds every tile. While it is the same
    // slide (its media moved, added or removed: some media stay) the grid
    // keeps its scroll position; other media start at the top.
    QtObject {
        id: scrollKeeper

        property var urlsBeforeReset: []
        property real contentYBeforeReset: 0
        property bool resetPending: false

        function noteReset() {
            const urls = []
            for (let row = 0; row < previewRepeater.count; ++row) {
                const tile = previewRepeater.itemAt(row)
                if (tile)
                    urls.push(tile.fileUrl)
            }
            urlsBeforeReset = urls
            contentYBeforeReset = previewFlick.contentY
            resetPending = true
        }

        // Runs once the new tiles have their places, so the old position can
        // be held within the new content.
        function settle() {
            if (!resetPending)
                return
            resetPending = false
            let kept = false
            for (let row = 0; row < previewRepeater.count && !kept; ++row) {
                const tile = previewRepeater.itemAt(row)
                kept = tile !== null && urlsBeforeReset.indexOf(tile.fileUrl) >= 0
            }
            const maxY = Math.max(0, previewFlick.contentHeight - previewFlick.height)
            previewFlick.contentY = kept ? Math.min(contentYBeforeReset, maxY) : 0
            urlsBeforeReset = []
        }
    }

    Connections {
        target: workspace.backend.previewItems

        function onModelAboutToBeReset() {
            scrollKeeper.noteReset()
        }
    }

    Flickable {
        id: previewFlick
        objectName: "previewFlick"

        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 18
        anchors.topMargin: 14
        anchors.bottomMargin: statusLine.visible ? 34 : 14
        visible: workspace.backend.stageActive && previewRepeater.count > 0
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, previewGrid.childrenRect.height)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        Flow {
            id: previewGrid
            objectName: "previewGrid"

            width: previewFlick.width
            height: childrenRect.height
            spacing: workspace.gridGap

            // The tiles of a refill get their places in the polish before
            // the frame is drawn.
            onPositioningComplete: scrollKeeper.settle()

            Repeater {
                id: previewRepeater
                objectName: "previewRepeater"

                model: workspace.backend.previewItems

                delegate: Rectangle {
                    id: tile
                    objectName: "cueTile"

                    required property int index
                    required property string fileName
                    required property string fileUrl
                    required property bool isVideo
                    required property bool isCurrent
                    required property bool isDimmed
                    // Set by this tile's own click, so it looks seen at once
                    // whatever the backend then does.
                    property bool localDimmed: false
                    readonly property bool seen: isDimmed || localDimmed
                    readonly property bool pressed: tileMouse.pressed
                    readonly property bool hovered: tileMouse.containsMouse
                    readonly property int previewHeight: workspace.previewHeight
                    readonly property size pictureSize: workspace.pictureSize

                    width: workspace.tileWidth
                    height: workspace.tileHeight
                    radius: AppTheme.tileRadius
                    clip: true
                    color: AppTheme.tileFill(tileMouse.pressed, false, tileMouse.containsMouse)
                    border.width: seen ? 2 : 1
                    border.color: seen ? AppTheme.success
                                : isCurrent ? AppTheme.accent : AppTheme.border

                    // What the tile shows is built in short slices between frames:
                    // a slot of many media makes all its tiles at once, and
                    // building their insides in one go would hold the interface
                    // for several frames. Until then the tile shows its fill.
                    Loader {
                        id: tileFace
                        objectName: "tileFace"

                        anchors.fill: parent
                        asynchronous: true
                        Component.onCompleted: setSource(Qt.resolvedUrl("PreviewTileFace.qml"), { "tile": tile })
                    }

                    MouseArea {
                        id: tileMouse
                        objectName: "tileMouse"
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
                        cursorShape: Qt.PointingHandCursor
                        onClicked: mouse => {
                            tile.localDimmed = true
                            const action = mouse.button === Qt.LeftButton ? 1
                                         : mouse.button === Qt.RightButton ? 2 : 0
                            workspace.backend.playPreviewMedia(tile.index, action)
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: scrollIndicator
        objectName: "scrollIndicator"

        readonly property bool overflowing: previewFlick.visible
                                            && previewFlick.contentHeight > previewFlick.height

        anchors.right: parent.right
        anchors.rightMargin: 7
        width: 3
        radius: 2
        color: AppTheme.alpha(AppTheme.accent, 0.58)
        height: overflowing ? Math.max(28, previewFlick.height * previewFlick.height / previewFlick.contentHeight) : 0
        y: previewFlick.y + (overflowing
            ? previewFlick.contentY * (previewFlick.height - height) / (previewFlick.contentHeight - previewFlick.height)
            : 0)
        visible: height > 0
    }

    ColumnLayout {
        objectName: "emptyState"
        anchors.centerIn: parent
        spacing: 8
        visible: !workspace.backend.stageActive

        AppIcon {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignHCenter
            name: "panel"
            lineColor: AppTheme.alpha(AppTheme.muted, 0.36)
        }

        AppText {
            text: "No active slide"
            color: AppTheme.alpha(AppTheme.muted, 0.62)
            font.weight: Font.Medium
        }
    }

    StatusText {
        id: statusLine
        objectName: "statusLine"

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottomMargin: 10
        text: workspace.backend.statusMessage
        reasons: workspace.backend.lastingReasons
        color: AppTheme.muted
        font.pixelSize: 11
        visible: text !== ""
    }
}
