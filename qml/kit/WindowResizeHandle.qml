import QtQuick

// An invisible strip or corner square along the edge of a frameless window;
// a left press hands the resize of `edge` to the platform.
Item {
    id: handle

    property int edge: Qt.RightEdge
    property int thickness: 8
    readonly property bool hasLeft: (edge & Qt.LeftEdge) !== 0
    readonly property bool hasRight: (edge & Qt.RightEdge) !== 0
    readonly property bool hasTop: (edge & Qt.TopEdge) !== 0
    readonly property bool hasBottom: (edge & Qt.BottomEdge) !== 0

    MouseArea {
        objectName: "mouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: {
            const horizontal = handle.hasLeft || handle.hasRight
            const vertical = handle.hasTop || handle.hasBottom
            if (horizontal && vertical)
                return handle.hasLeft === handle.hasTop ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
            return horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor
        }
        onPressed: {
            const window = handle.Window.window
            if (window)
                window.startSystemResize(handle.edge)
        }
    }
}
