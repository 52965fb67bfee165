// A gallery of the UI kit in its states, for looking at, not a test
// expectation. It writes kit-gallery-1.png … kit-gallery-4.png into the
// current folder. From the build folder:
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb \
//       tests/qml/vantrelo_qml_tests -input ../tests/qml/gallery/KitGallery.qml
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Vantrelo

TestCase {
    id: gallery
    name: "KitGallery"
    width: 1400
    height: 840
    visible: true
    when: windowShown

    readonly property var glyphNames: ["audio", "check", "clock", "close", "down", "edit", "file",
        "folder", "help", "image", "max", "min", "panel", "pause", "play", "plus", "projector",
        "repeat", "restart", "restore", "stop", "trash", "up", "no-such-glyph"]
    readonly property var svgNames: ["cue", "host", "next", "pause", "play", "plus", "prev",
        "remote", "settings", "slides", "stop", "thumb-up", "thumb-down", "timer"]

    component Caption: Text {
        color: AppTheme.muted
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        textFormat: Text.PlainText
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.background
    }

    ColumnLayout {
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 10

        Caption { text: "IconButton: plain · hovered (tip) · accent · danger · accent+danger · no chrome · disabled · disabled no chrome · side/iconSize pairs" }
        Row {
            spacing: 8
            IconButton { id: hoverTarget; iconName: "play"; tip: "Play\nSecond line" }
            IconButton { iconName: "pause"; accentFill: true }
            IconButton { iconName: "trash"; dangerFill: true }
            IconButton { iconName: "stop"; accentFill: true; dangerFill: true }
            IconButton { iconName: "help"; showChrome: false }
            IconButton { iconName: "edit"; enabled: false }
            IconButton { iconName: "close"; showChrome: false; enabled: false }
            IconButton { side: 20; iconSize: 11; iconName: "up" }
            IconButton { side: 24; iconSize: 15; iconName: "down" }
            IconButton { side: 28; iconSize: 14; iconName: "plus" }
            IconButton { side: 32; iconSize: 16; iconName: "file" }
            IconButton { side: 34; iconSize: 18; iconName: "repeat" }
        }

        Caption { text: "IconButton with SVG icons (side 34, iconSize 18), the last ones accent and danger" }
        Row {
            spacing: 6
            Repeater {
                model: gallery.svgNames
                IconButton {
                    required property string modelData
                    required property int index
                    side: 34
                    iconSize: 18
                    iconSource: "qrc:/assets/icons/" + modelData + ".svg"
                    accentFill: index === 12
                    dangerFill: index === 13
                }
            }
        }

        Caption { text: "AppIcon glyphs at 40 px (the last one an unknown name: fallback mark), then at 14 px in muted" }
        Row {
            spacing: 10
            Repeater {
                model: gallery.glyphNames
                AppIcon { required property string modelData; name: modelData; width: 40; height: 40 }
            }
        }
        Row {
            spacing: 36
            Repeater {
                model: gallery.glyphNames
                AppIcon { required property string modelData; name: modelData; width: 14; height: 14; lineColor: AppTheme.muted }
            }
        }

        Caption { text: "TextButton: plain · accent (pressed in shot 2) · danger · accent+danger · disabled · elided · markup shown as text" }
        Row {
            spacing: 8
            TextButton { text: "Cancel" }
            TextButton { id: pressTarget; text: "Save"; accentFill: true }
            TextButton { text: "Delete"; dangerFill: true }
            TextButton { text: "Both"; accentFill: true; dangerFill: true }
            TextButton { text: "Off"; enabled: false }
            TextButton { text: "A caption much too long for the button" }
            TextButton { text: "<b>not bold</b>"; width: 120 }
        }

        Caption { text: "ChromeButton: min · max · restore · close (destructive; hovered in shot 3) · min hovered in shot 4 · 34 × 30 title-bar size" }
        Row {
            spacing: 8
            ChromeButton { id: chromeMin; iconName: "min"; tip: "Minimize" }
            ChromeButton { iconName: "max"; tip: "Maximize" }
            ChromeButton { iconName: "restore"; tip: "Restore" }
            ChromeButton { id: chromeClose; iconName: "close"; destructive: true; tip: "Close" }
            ChromeButton { iconName: "unknown" }
            ChromeButton { iconName: "close"; destructive: true; width: 34; height: 30 }
        }

        Caption { text: "AppTextField: placeholder · text · focused · markup as typed   AppCheckBox: unchecked · checked · disabled · disabled checked   AppSwitch: off · on" }
        Row {
            spacing: 10
            AppTextField { width: 150; placeholderText: "Search slides" }
            AppTextField { width: 150; text: "192.168.4.1:81" }
            AppTextField { id: focusedField; width: 150; text: "Focused" }
            AppTextField { width: 150; text: "<i>plain</i> & text" }
            AppCheckBox { text: "Stop other sounds" }
            AppCheckBox { text: "Checked"; checked: true }
            AppCheckBox { text: "Disabled"; enabled: false }
            AppCheckBox { text: "Disabled on"; enabled: false; checked: true }
            AppSwitch {}
            AppSwitch { checked: true }
        }

        Caption { text: "AppPanel: padding 0 · padding 12 · surfaceRaised; AppModalOverlay in a normal window (5 px in, radius 14); resize handles outlined in green for the gallery only" }
        Row {
            spacing: 14
            AppPanel {
                width: 200; height: 110; padding: 0
                Rectangle { anchors.fill: parent; color: AppTheme.tile; opacity: 0.8 }
            }
            AppPanel {
                width: 200; height: 110; padding: 12
                Rectangle { anchors.fill: parent; color: AppTheme.tile }
                Text { anchors.centerIn: parent; text: "padding 12"; color: AppTheme.text; font.family: AppTheme.fontFamily }
            }
            AppPanel {
                width: 200; height: 110; padding: 12; panelColor: AppTheme.surfaceRaised
                Text { text: "surfaceRaised"; color: AppTheme.text; font.family: AppTheme.fontFamily }
            }
            Rectangle {
                width: 220; height: 110
                color: AppTheme.surface
                Text { x: 12; y: 12; text: "window content"; color: AppTheme.text; font.family: AppTheme.fontFamily }
                AppModalOverlay { anchors.fill: parent }
            }
            AppPanel {
                id: handlesPanel
                width: 200; height: 110; padding: 0
                Repeater {
                    model: [
                        { edge: Qt.RightEdge, x: 192, y: 0, w: 8, h: 110 },
                        { edge: Qt.BottomEdge, x: 0, y: 102, w: 200, h: 8 },
                        { edge: Qt.RightEdge | Qt.BottomEdge, x: 187, y: 97, w: 13, h: 13 }
                    ]
                    WindowResizeHandle {
                        required property var modelData
                        edge: modelData.edge
                        x: modelData.x; y: modelData.y; width: modelData.w; height: modelData.h
                        Rectangle { anchors.fill: parent; color: "transparent"; border.color: "#40ff80" }
                    }
                }
            }
            Image {
                source: "qrc:/assets/app_icon.png"
                width: 96; height: 96
                sourceSize.width: 96; sourceSize.height: 96
            }
        }
    }

    Popup {
        id: popup
        x: 390; y: 300
        width: 400; height: 180
        modal: true
        Overlay.modal: AppModalOverlay {}
        background: AppPanel { padding: 0; panelColor: AppTheme.surfaceRaised }
        contentItem: Column {
            spacing: 12
            Text { text: "Modal popup over AppModalOverlay"; color: AppTheme.text; font.family: AppTheme.fontFamily; font.pixelSize: 15 }
            AppTextField { width: 360; placeholderText: "Name" }
            Row {
                spacing: 8
                TextButton { text: "Cancel" }
                TextButton { text: "Save"; accentFill: true }
            }
        }
    }

    function shoot(index) {
        waitForRendering(gallery)
        grabImage(gallery).save("kit-gallery-" + index + ".png")
    }

    function test_gallery() {
        focusedField.forceActiveFocus()
        mouseMove(hoverTarget, 10, 10)
        wait(1200)
        shoot(1)
        mousePress(pressTarget, 10, 10)
        shoot(2)
        mouseRelease(pressTarget, 10, 10)
        mouseMove(chromeClose, 10, 10)
        wait(900)
        shoot(3)
        mouseMove(chromeMin, 10, 10)
        popup.open()
        tryCompare(popup, "opened", true)
        shoot(4)
    }
}
