pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrelo

// A status line: cut to the room it has, and shown whole on demand. Pointed
// at, or clicked to keep it open, a tip above it gives the whole text,
// wrapped, and the reasons that still hold which a later message took the
// line from (`reasons`, counted at the line's right end). The tip lies over
// the view, so nothing around the line moves.
AppText {
    id: line

    // The lasting reasons the line does not show, oldest first.
    property var reasons: []
    // Kept open by a click, until the next click, Escape or a press elsewhere.
    property bool pinned: false
    // Closed by that next click: not opened again by the pointer's rest
    // until the pointer has left.
    property bool dismissed: false
    readonly property bool hasMore: truncated || reasons.length > 0

    component TipText: AppText {
        width: parent ? parent.width : 0
        color: wholeTip.palette.toolTipText
        font.pixelSize: 11
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }

    rightPadding: reasonCount.visible ? reasonCount.width + 6 : 0

    onHasMoreChanged: {
        if (!hasMore)
            pinned = false
    }

    Rectangle {
        id: reasonCount
        objectName: "reasonCount"
        visible: line.reasons.length > 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(height, countText.implicitWidth + 8)
        height: 13
        radius: height / 2
        color: AppTheme.alpha(AppTheme.warning, 0.18)
        border.width: 1
        border.color: AppTheme.warning

        AppText {
            id: countText
            objectName: "countText"
            anchors.centerIn: parent
            text: line.reasons.length
            color: AppTheme.warning
            font.pixelSize: 9
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        id: pointer
        objectName: "pointer"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: line.hasMore ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (!line.hasMore)
                return
            // Read first: closing the tip unpins it at once.
            const wasPinned = line.pinned
            line.pinned = !wasPinned
            line.dismissed = wasPinned
        }
        onContainsMouseChanged: {
            if (!containsMouse)
                line.dismissed = false
        }
    }

    ToolTip {
        id: wholeTip
        objectName: "wholeTip"
        x: 0
        y: -height - 4
        width: Math.max(line.width, 240)
        visible: line.hasMore && !line.dismissed && (pointer.containsMouse || line.pinned)
        delay: line.pinned ? 0 : AppTheme.tooltipDelay
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: line.pinned = false

        contentItem: Column {
            spacing: 4

            TipText {
                objectName: "wholeText"
                text: line.text
            }

            TipText {
                objectName: "reasonsTitle"
                visible: line.reasons.length > 0
                topPadding: 2
                text: "Still in effect:"
                font.weight: Font.DemiBold
            }

            Repeater {
                model: line.reasons

                delegate: TipText {
                    required property string modelData
                    objectName: "reasonText"
                    leftPadding: 8
                    text: modelData
                }
            }
        }
    }
}
