import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vantrelo

// Placeholder main window until the dashboard exists: the samples console
// fills it, and it holds the sample editor as the main window will.
Window {
    id: root
    width: 1280
    height: 800
    visible: true
    title: "VELMORANTE SAMPLER"
    color: AppTheme.background

    readonly property var backend: samplerBackend

    SamplesConsole {
        id: samplesConsole
        objectName: "samplesConsole"
        anchors.fill: parent
        backend: root.backend
        onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
            sampleDialog.openEditor(index, sampleName, volume, stopSounds, sampleColor)
    }

    SampleDialog {
        id: sampleDialog
        objectName: "sampleDialog"
        parent: Overlay.overlay
        backend: root.backend
    }

    StageWindow {
        backend: root.backend
        ownerX: root.x
        ownerY: root.y
    }
}
