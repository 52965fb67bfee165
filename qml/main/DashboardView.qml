import QtQuick
import Vantrelo

// The main window's working surface: the quick-slot panel at the top left,
// the stage panel at the top right and the samples console across the
// bottom, placed by formulas on the dashboard's own size. It draws nothing
// itself and passes the panels' requests up unchanged.
Item {
    id: dashboard

    required property var backend
    property bool timerRunning: false

    readonly property int firstColumnWidth: 276
    readonly property int sideMargin: 15
    readonly property int topMargin: 5
    readonly property int bottomMargin: 15
    // Truncated toward zero, so a fractional height never shifts the rows.
    readonly property int topRowHeight: Math.trunc(Math.min(220, Math.max(140, height - 88)))
    readonly property int samplesY: topRowHeight + 15

    signal assignQuickSlotRequested(int index)
    signal editSampleRequested(int index, string sampleName, real volume, bool stopSounds, var sampleColor)
    signal timerRequested()
    signal managerRequested()
    signal previewRequested()

    QuickSlotsPanel {
        id: quickPanel
        objectName: "quickPanel"
        x: dashboard.sideMargin
        y: dashboard.topMargin
        width: dashboard.firstColumnWidth - dashboard.sideMargin - 10
        height: dashboard.topRowHeight - dashboard.topMargin
        backend: dashboard.backend
        timerRunning: dashboard.timerRunning
        onAssignQuickSlotRequested: index => dashboard.assignQuickSlotRequested(index)
        onTimerRequested: dashboard.timerRequested()
        onManagerRequested: dashboard.managerRequested()
    }

    StagePanel {
        id: previewPanel
        objectName: "previewPanel"
        x: dashboard.firstColumnWidth + 5
        y: dashboard.topMargin
        width: Math.max(180, dashboard.width - dashboard.firstColumnWidth - 20)
        height: dashboard.topRowHeight - dashboard.topMargin
        backend: dashboard.backend
        onPreviewRequested: dashboard.previewRequested()
    }

    SamplesConsole {
        id: samplesPanel
        objectName: "samplesPanel"
        x: dashboard.sideMargin
        y: dashboard.samplesY
        width: Math.max(260, dashboard.width - 2 * dashboard.sideMargin)
        height: Math.max(58, dashboard.height - dashboard.samplesY - dashboard.bottomMargin)
        backend: dashboard.backend
        onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
            dashboard.editSampleRequested(index, sampleName, volume, stopSounds, sampleColor)
    }
}
