import QtQuick
import QtQuick.Layouts
import Vantrelo

// The cue window: a frameless window around the cue workspace, moved by its
// header, resized from its right and bottom edges. Closing only hides it, so
// the workspace and its seen marks stay for the next opening.
SecondaryWindow {
    id: previewWindow

    required property var backend

    function openPreview() {
        previewWindow.openBeside(64, 92)
    }

    width: 620
    height: 320
    minimumWidth: 460
    minimumHeight: 260
    title: "VELMORANTE SAMPLER / Slide selection"
    headerText: "VELMORANTE SAMPLER / Cue"
    gap: 8
    headerHeight: 34
    headerTextMargin: 4
    cutsFractions: true
    resizeCornerSize: 14

    AppPanel {
        objectName: "body"

        Layout.fillWidth: true
        Layout.fillHeight: true
        padding: 0
        panelColor: AppTheme.surface

        PreviewWorkspace {
            objectName: "workspace"
            anchors.fill: parent
            backend: previewWindow.backend
        }
    }
}
