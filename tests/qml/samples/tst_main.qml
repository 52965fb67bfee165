import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

// The placeholder main window: the console fills it below the presentation
// panels, and a tile clicked in edit mode opens the editor with that row's values.
SamplesTestCase {
    name: "Main"

    Component { id: mainComponent; Main {} }

    function test_editorOpensFromTheConsole() {
        const window = createTemporaryObject(mainComponent, this)
        tryCompare(window, "visible", true)
        const backend = window.backend
        verify(backend === samplerBackend, "read from the context property")
        backend.setSamples(defaultRows)
        backend.clearCalls()

        const samplesConsole = part(window.contentItem, "samplesConsole")
        tryCompare(samplesConsole, "width", window.width)
        compare(samplesConsole.height, window.height - 235)
        compare(samplesConsole.backend, backend)
        waitForItemPolished(part(samplesConsole, "sampleFlow"))

        const dialog = part(window, "sampleDialog")
        compare(dialog.backend, backend)
        compare(dialog.parent, window.contentItem.Overlay.overlay)
        verify(!dialog.visible)

        // Live mode plays.
        mouseClick(delegateAt(samplesConsole, "sampleTile", 3), 26, 26)
        compare(callTexts(backend), ["playSample(3, false)"])
        verify(!dialog.visible)

        backend.settingsMode = true
        mouseClick(delegateAt(samplesConsole, "sampleTile", 1), 26, 26, Qt.RightButton)
        tryCompare(dialog, "opened", true)
        compare(dialog.sampleIndex, 1)
        compare(dialog.sampleName, "Applause")
        compare(dialog.sampleVolume, 0.5)
        compare(dialog.sampleStopSounds, true)
        compareColor(dialog.sampleColor, "#2f9e73", "colour")
        compare(dialog.x, (window.width - dialog.width) / 2)

        const save = part(dialog.contentItem, "saveButton")
        mouseClick(save, 10, 10)
        compare(callTexts(backend), ["playSample(3, false)", "updateSample(1, Applause, 0.5, true, #2f9e73)"])
        tryCompare(dialog, "visible", false)
        backend.settingsMode = false
    }
}
