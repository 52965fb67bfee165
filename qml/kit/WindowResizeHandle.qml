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
    readonly property bool horizontal: hasLeft || hasRight
    readonly property bool vertical: hasTop || hasBottom

    MouseArea {
        objectName: "mouseArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: {
            if (handle.horizontal && handle.vertical)
                return handle.hasLeft === handle.hasTop ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
            return handle.horizontal ? Qt.SizeHorCursor : Qt.SizeVerCursor
        }
        onPressed: {
            const window = handle.Window.window
            if (window)
                window.startSystemResize(handle.edge)
        }
    }
}
