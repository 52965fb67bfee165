pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vantrelo

// The application's frameless, transparent root window. Its visible body is
// three concentric rounded layers (shadow, frame, shell); the shell holds
// the title bar and the dashboard, and eight resize strips lie over the
// window's edges. The window is the only reader of `samplerBackend`.
ApplicationWindow {
    id: root

    width: 608
    height: 500
    minimumWidth: 610
    minimumHeight: 390
    maximumWidth: 794
    maximumHeight: 1080
    visible: true
    title: "VELMORANTE SAMPLER"
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint
    background: Rectangle { color: "transparent" }

    // The one context property, published by the start-up.
    readonly property var backend: samplerBackend // qmllint disable unqualified
    readonly property bool maximized: visibility === Window.Maximized

    // The close goes ahead regardless; the data is written before it does.
    // Closing the main window in any way ends the program: an open stage
    // window would otherwise keep it running.
    onClosing: {
        root.backend.saveAll()
        Qt.quit()
    }

    Rectangle {
        id: windowShadow
        objectName: "windowShadow"
        anchors.fill: parent
        anchors.margins: root.maximized ? 0 : 3
        radius: root.maximized ? 0 : 17
        color: AppTheme.shadow
        opacity: root.maximized ? 0 : 0.5
    }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        anchors.margins: root.maximized ? 0 : 5
        radius: root.maximized ? 0 : 15
        color: AppTheme.border

        Rectangle {
            id: shell
            objectName: "shell"
            anchors.fill: parent
            anchors.margins: root.maximized ? 0 : 1
            radius: root.maximized ? 0 : AppTheme.shellRadius
            color: AppTheme.background
            border.width: 1
            border.color: AppTheme.alpha(AppTheme.accent, 0.2)
            clip: true

            TitleBar {
                id: titleBar
                objectName: "titleBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 42
                maximized: root.maximized
                onHostRequested: hostPopup.open()
                onRemoteRequested: remoteWindow.openRemote()
                onHelpRequested: helpPopup.open()
                onMinimizeRequested: root.showMinimized()
                onMaximizeRequested: root.maximized ? root.showNormal() : root.showMaximized()
                onCloseRequested: {
                    root.backend.saveAll()
                    Qt.quit()
                }
            }

            DashboardView {
                id: dashboard
                objectName: "dashboard"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.top: titleBar.bottom
                backend: root.backend
                timerRunning: timerWindow.running
                onAssignQuickSlotRequested: index => assignPopup.openFor(index)
                onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                    sampleDialog.openEditor(index, sampleName, volume, stopSounds, sampleColor)
                onTimerRequested: timerWindow.openTimer()
                onManagerRequested: slideManagerWindow.openManager()
                onPreviewRequested: previewSelectWindow.openPreview()
            }
        }
    }

    // Resize strips: edges first, the corner squares above them.
    Repeater {
        model: [
            { name: "leftStrip", edge: Qt.LeftEdge },
            { name: "rightStrip", edge: Qt.RightEdge },
            { name: "topStrip", edge: Qt.TopEdge },
            { name: "bottomStrip", edge: Qt.BottomEdge },
            { name: "topLeftCorner", edge: Qt.LeftEdge | Qt.TopEdge },
            { name: "topRightCorner", edge: Qt.RightEdge | Qt.TopEdge },
            { name: "bottomLeftCorner", edge: Qt.LeftEdge | Qt.BottomEdge },
            { name: "bottomRightCorner", edge: Qt.RightEdge | Qt.BottomEdge }
        ]
        EdgeResizeHandle {
            required property var modelData
            objectName: modelData.name
            edge: modelData.edge
            visible: !root.maximized
        }
    }

    // Every popup and window is created once with the main window and lives
    // for the whole run; the views only ask, the main window opens.
    AssignSlidePopup {
        id: assignPopup
        objectName: "assignPopup"
        parent: Overlay.overlay
        backend: root.backend
    }

    SampleDialog {
        id: sampleDialog
        objectName: "sampleDialog"
        parent: Overlay.overlay
        backend: root.backend
    }

    HelpPopup {
        id: helpPopup
        objectName: "helpPopup"
        parent: Overlay.overlay
    }

    HostPopup {
        id: hostPopup
        objectName: "hostPopup"
        parent: Overlay.overlay
        backend: root.backend
        onInfoRequested: hostInfoWindow.openInfo()
    }

    // Secondary windows: top-levels declared inside the main window, so they
    // stay transient for it. The owner position is read only when one opens.
    HostInfoWindow {
        id: hostInfoWindow
        objectName: "hostInfoWindow"
        ownerX: root.x
        ownerY: root.y
    }

    SlideManagerWindow {
        id: slideManagerWindow
        objectName: "slideManagerWindow"
        backend: root.backend
        ownerX: root.x
        ownerY: root.y
    }

    TimerWindow {
        id: timerWindow
        objectName: "timerWindow"
    }

    PreviewSelectWindow {
        id: previewSelectWindow
        objectName: "previewSelectWindow"
        backend: root.backend
        ownerX: root.x
        ownerY: root.y
    }

    RemoteWindow {
        id: remoteWindow
        objectName: "remoteWindow"
        backend: root.backend
        ownerX: root.x
        ownerY: root.y
    }

    // Shown and hidden by the backend's stage state alone. Held by a property
    // rather than declared among the children: a child window is made
    // transient for the main window, and undoing that afterwards left Qt a
    // pending visibility update for a parent that was gone (a warning at
    // every start).
    readonly property StageWindow stageWindow: StageWindow {
        objectName: "stageWindow"
        backend: root.backend
        ownerX: root.x
        ownerY: root.y
    }
}
