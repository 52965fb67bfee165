import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrelo

// The samples manager and the slide library on one surface: side by side
// from 860 px wide, behind two tabs below that. Both layouts exist at once,
// each with its own views; the workspace passes their edit requests on.
Item {
    id: workspace

    required property var backend
    readonly property bool compact: width < 860

    signal editSampleRequested(int index, string sampleName, real volume, bool stopSounds, var sampleColor)
    signal editSlideRequested(int index, string folderName, string slideType)

    RowLayout {
        objectName: "wideLayout"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        visible: !workspace.compact

        SampleManager {
            objectName: "wideSamples"
            Layout.fillWidth: true
            Layout.fillHeight: true
            backend: workspace.backend
            onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                workspace.editSampleRequested(index, sampleName, volume, stopSounds, sampleColor)
        }

        SlideLibrary {
            objectName: "wideSlides"
            Layout.preferredWidth: 390
            Layout.fillHeight: true
            backend: workspace.backend
            onEditSlideRequested: (index, folderName, slideType) =>
                workspace.editSlideRequested(index, folderName, slideType)
        }
    }

    ColumnLayout {
        objectName: "compactLayout"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        visible: workspace.compact

        TabBar {
            id: tabs
            objectName: "tabBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 36

            background: Rectangle {
                color: AppTheme.surfacePressed
                radius: AppTheme.controlRadius
                border.width: 1
                border.color: AppTheme.border
            }

            TabButton {
                objectName: "samplesTab"
                text: "Samples"
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }

            TabButton {
                objectName: "slidesTab"
                text: "VELMORANTE SAMPLER / Slides"
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }

        StackLayout {
            objectName: "stack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            SampleManager {
                objectName: "compactSamples"
                backend: workspace.backend
                onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                    workspace.editSampleRequested(index, sampleName, volume, stopSounds, sampleColor)
            }

            SlideLibrary {
                objectName: "compactSlides"
                backend: workspace.backend
                onEditSlideRequested: (index, folderName, slideType) =>
                    workspace.editSlideRequested(index, folderName, slideType)
            }
        }
    }
}
