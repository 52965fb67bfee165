import QtQuick
import QtQuick.Layouts
import Vantrelo

// The frameless window that holds the slide library and its slide editor,
// placed beside the main window each time it is opened. Closing only hides
// it, so the library keeps its search, selection and scroll position.
SecondaryWindow {
    id: manager

    required property var backend

    function openManager() {
        manager.openBeside(48, 48)
    }

    width: 760
    height: 520
    minimumWidth: 620
    minimumHeight: 430
    title: "VELMORANTE SAMPLER / Slides"
    gap: 8
    headerHeight: 34
    headerTextMargin: 0
    resizeCornerSize: 14

    AppPanel {
        objectName: "body"
        Layout.fillWidth: true
        Layout.fillHeight: true
        padding: 10
        panelColor: AppTheme.surface

        SlideLibrary {
            id: library
            objectName: "slideLibrary"
            anchors.fill: parent
            backend: manager.backend
            onEditSlideRequested: (index, folderName, slideType) =>
                slideDialog.openEditor(index, folderName, slideType)
        }
    }

    SlideDialog {
        id: slideDialog
        objectName: "slideDialog"
        parent: manager.shell
        backend: manager.backend
    }
}
