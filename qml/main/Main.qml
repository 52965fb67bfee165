import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vantrelo

// Placeholder main window until the dashboard exists: the quick-slot and
// stage panels on top, the samples console below, and the sample editor as
// the main window will hold it.
Window {
    id: root
    width: 1280
    height: 800
    visible: true
    title: "VELMORANTE SAMPLER"
    color: AppTheme.background

    readonly property var backend: samplerBackend

    // The two presentation panels above the console, as the dashboard will
    // place them; their requests are answered once the dashboard exists.
    QuickSlotsPanel {
        id: quickSlotsPanel
        objectName: "quickSlotsPanel"
        x: 15
        y: 5
        width: 251
        height: 215
        backend: root.backend
    }

    StagePanel {
        id: stagePanel
        objectName: "stagePanel"
        x: 281
        y: 5
        width: Math.max(180, root.width - 296)
        height: 215
        backend: root.backend
    }

    SamplesConsole {
        id: samplesConsole
        objectName: "samplesConsole"
        anchors.fill: parent
        anchors.topMargin: 235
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
