import QtQuick
import QtQuick.Window

// Placeholder main window until the dashboard exists.
Window {
    id: root
    width: 1280
    height: 800
    visible: true
    title: "VELMORANTE SAMPLER"
    color: AppTheme.background

    readonly property var backend: samplerBackend

    Text {
        anchors.centerIn: parent
        color: AppTheme.text
        text: root.backend ? (root.backend.statusMessage.length > 0 ? root.backend.statusMessage : "Ready") : ""
        textFormat: Text.PlainText
        font.family: AppTheme.fontFamily
        font.pixelSize: 18
    }
}
