import QtQuick
import QtQuick.Layouts
import Vantrelo

// The frameless main window's caption: a drag area that moves the window
// (double click maximises or restores) and, at the right, the host, remote
// and help buttons and the three window buttons. Every control only asks;
// the main window does what is asked.
Item {
    id: titleBar

    property bool maximized: false

    signal hostRequested()
    signal remoteRequested()
    signal helpRequested()
    signal minimizeRequested()
    signal maximizeRequested()
    signal closeRequested()

    implicitHeight: 42

    MouseArea {
        id: dragArea
        objectName: "dragArea"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: controls.left
        acceptedButtons: Qt.LeftButton
        // The move is handed to the window system once the pressed pointer
        // travels, not on the press itself: a window manager that grabs the
        // pointer for a move swallows the release, and a double click would
        // never arrive.
        property point pressPoint
        property bool moving: false
        onPressed: mouse => {
            pressPoint = Qt.point(mouse.x, mouse.y)
            moving = false
        }
        onPositionChanged: mouse => {
            if (moving || !pressed)
                return
            const travel = Math.max(Math.abs(mouse.x - pressPoint.x), Math.abs(mouse.y - pressPoint.y))
            const window = titleBar.Window.window
            if (window && travel >= Qt.styleHints.startDragDistance) {
                moving = true
                window.startSystemMove()
            }
        }
        onDoubleClicked: titleBar.maximizeRequested()
    }

    RowLayout {
        id: controls
        objectName: "controls"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 30
        spacing: 6

        IconButton {
            objectName: "hostButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 30
            showChrome: false
            side: 30
            iconSize: 16
            iconSource: "qrc:/assets/icons/host.svg"
            tip: "Host connection"
            onClicked: titleBar.hostRequested()
        }
        IconButton {
            objectName: "remoteButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 30
            showChrome: false
            side: 30
            iconSize: 16
            iconSource: "qrc:/assets/icons/remote.svg"
            tip: "Video remote"
            onClicked: titleBar.remoteRequested()
        }
        IconButton {
            objectName: "helpButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 30
            showChrome: false
            side: 30
            iconSize: 16
            iconName: "help"
            tip: "Quick help"
            onClicked: titleBar.helpRequested()
        }
        Rectangle {
            objectName: "separator"
            Layout.preferredWidth: 1
            Layout.preferredHeight: 30
            color: AppTheme.border
        }
        ChromeButton {
            objectName: "minimizeButton"
            Layout.preferredWidth: 34
            Layout.preferredHeight: 30
            iconName: "min"
            tip: "Minimize"
            onClicked: titleBar.minimizeRequested()
        }
        ChromeButton {
            objectName: "maximizeButton"
            Layout.preferredWidth: 34
            Layout.preferredHeight: 30
            iconName: titleBar.maximized ? "restore" : "max"
            tip: titleBar.maximized ? "Restore" : "Maximize"
            onClicked: titleBar.maximizeRequested()
        }
        ChromeButton {
            objectName: "closeButton"
            Layout.preferredWidth: 34
            Layout.preferredHeight: 30
            destructive: true
            iconName: "close"
            tip: "Close"
            onClicked: titleBar.closeRequested()
        }
    }
}
