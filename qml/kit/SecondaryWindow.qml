pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vantrelo

// A frameless secondary window: a rounded shell inset 6 px, whose header
// moves the window on a left press (the title included) and whose close
// button only hides it. Declared children go below the header, in a column.
// A resizable window has handles on its right and bottom edges, above the
// shell. The windows differ only in the properties below.
Window {
    id: secondary

    // The main window's position; read only by openBeside.
    property real ownerX: 0
    property real ownerY: 0
    // What the header says: the window's title unless set.
    property string headerText: secondary.title
    // The column's inset in the shell, and the space between its rows.
    property int gap: 10
    property int headerHeight: 32
    property int headerTextMargin: 3
    // A fractional owner position is cut toward zero instead of rounded.
    property bool cutsFractions: false
    property bool resizable: true
    property int resizeCornerSize: 13
    readonly property Item shell: shellRect
    default property alias contentData: column.data

    // Places the window beside the main window (see Placement.beside) and
    // brings it to the front; the size stays as it is.
    function openBeside(dx, dy) {
        const whole = cutsFractions ? Math.trunc : Math.round
        const place = Placement.beside(ownerX, ownerY, dx, dy)
        x = whole(place.x)
        y = whole(place.y)
        show()
        raise()
        requestActivate()
    }

    visible: false
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint

    Rectangle {
        id: shellRect
        objectName: "shell"
        anchors.fill: parent
        anchors.margins: 6
        radius: AppTheme.shellRadius
        color: AppTheme.background
        border.width: 1
        border.color: AppTheme.border
        clip: true

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: secondary.gap
            spacing: secondary.gap

            Item {
                objectName: "header"
                Layout.fillWidth: true
                Layout.preferredHeight: secondary.headerHeight
                Layout.minimumHeight: secondary.headerHeight
                Layout.maximumHeight: secondary.headerHeight

                MouseArea {
                    objectName: "dragArea"
                    anchors.left: parent.left
                    anchors.right: closeButton.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    acceptedButtons: Qt.LeftButton
                    onPressed: secondary.startSystemMove()
                }

                AppText {
                    objectName: "title"
                    anchors.left: parent.left
                    anchors.leftMargin: secondary.headerTextMargin
                    anchors.verticalCenter: parent.verticalCenter
                    text: secondary.headerText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }

                ChromeButton {
                    id: closeButton
                    objectName: "closeButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    destructive: true
                    onClicked: secondary.hide()
                }
            }
        }
    }

    // Above the shell, so they take the presses over the transparent margin
    // and the shell's outer edge; the corner square comes last to win where
    // the strips meet.
    Repeater {
        model: secondary.resizable ? [
            { name: "rightHandle", edge: Qt.RightEdge },
            { name: "bottomHandle", edge: Qt.BottomEdge },
            { name: "cornerHandle", edge: Qt.RightEdge | Qt.BottomEdge }
        ] : []

        EdgeResizeHandle {
            required property var modelData
            objectName: modelData.name
            edge: modelData.edge
            cornerSize: secondary.resizeCornerSize
        }
    }
}
