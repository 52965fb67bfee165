import QtQuick
import Vantrelo

// The dimming layer behind a modal popup. It follows the window's frame:
// 5 px in with rounded corners while the window is not maximised (the frame
// sits inside a transparent margin), edge to edge when maximised.
Item {
    id: overlay

    readonly property var hostWindow: Window.window
    readonly property bool roundedHost: !!hostWindow && hostWindow.visibility !== Window.Maximized

    Rectangle {
        objectName: "dim"
        anchors.fill: parent
        anchors.margins: overlay.roundedHost ? 5 : 0
        radius: overlay.roundedHost ? AppTheme.shellRadius : 0
        color: AppTheme.overlay
    }
}
