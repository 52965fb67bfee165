import QtQuick
import QtTest
import Vantrelo
import "../common"

VantreloTestCase {
    name: "IconButton"

    Component { id: buttonComponent; IconButton {} }

    function make(props) {
        const button = createTemporaryObject(buttonComponent, this, props || {})
        button.x = 20
        button.y = 20
        return button
    }

    function test_defaultIconSize_data() {
        return [
            { tag: "46", side: 46, iconSize: 21 },
            { tag: "37", side: 37, iconSize: 17 },
            { tag: "36", side: 36, iconSize: 16 },
            { tag: "35", side: 35, iconSize: 16 },
            { tag: "20", side: 20, iconSize: 16 },
            { tag: "50 rounds half up", side: 50, iconSize: 23 },
            { tag: "70 rounds half up", side: 70, iconSize: 32 },
            { tag: "90 rounds half up", side: 90, iconSize: 41 }
        ]
    }

    function test_defaultIconSize(data) {
        const button = make({ side: data.side })
        compare(button.iconSize, data.iconSize)
        compare(button.implicitWidth, data.side)
        compare(button.implicitHeight, data.side)
        const box = part(button, "iconBox")
        compare(box.width, data.iconSize)
        compare(box.height, data.iconSize)
    }

    function test_iconKeepsItsSquareCentred() {
        const button = make({ side: 34, iconSize: 18, width: 60, height: 30 })
        const box = part(button, "iconBox")
        compare(box.width, 18)
        compare(box.height, 18)
        compare(box.x, 21)
        compare(box.y, 6)
        compare(part(button, "background").width, 60)
        compare(part(button, "mouseArea").height, 30)
    }

    // Fill, border colour and border width for each look and pointer state.
    function test_look_data() {
        const dangerFill = Qt.rgba(0.55, 0.12, 0.18, 0.36)
        const plain = {}
        const accent = { accentFill: true }
        const danger = { dangerFill: true }
        const both = { accentFill: true, dangerFill: true }
        const bare = { showChrome: false }
        return [
            { tag: "plain idle", props: plain, state: "idle", fill: AppTheme.tile, border: AppTheme.border, glyph: AppTheme.text },
            { tag: "plain hover", props: plain, state: "hover", fill: AppTheme.tileHover, border: AppTheme.border },
            { tag: "plain pressed", props: plain, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "plain pressed off", props: plain, state: "pressed off", fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "accent idle", props: accent, state: "idle", fill: AppTheme.primary, border: AppTheme.accent, glyph: AppTheme.text },
            { tag: "accent hover", props: accent, state: "hover", fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "accent pressed", props: accent, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.accent },
            { tag: "danger idle", props: danger, state: "idle", fill: dangerFill, border: AppTheme.danger, glyph: "#ffdbe0" },
            { tag: "danger hover", props: danger, state: "hover", fill: dangerFill, border: AppTheme.danger },
            { tag: "danger pressed", props: danger, state: "pressed", fill: AppTheme.secondary, border: AppTheme.danger },
            { tag: "accent and danger idle", props: both, state: "idle", fill: AppTheme.primary, border: AppTheme.accent, glyph: "#ffdbe0" },
            { tag: "accent and danger pressed", props: both, state: "pressed", fill: AppTheme.secondary, border: AppTheme.accent },
            { tag: "no chrome idle", props: bare, state: "idle", fill: "transparent", borderWidth: 0, iconOpacity: 0.74 },
            { tag: "no chrome hover", props: bare, state: "hover", fill: "transparent", borderWidth: 0, iconOpacity: 1.0 },
            { tag: "no chrome pressed", props: bare, state: "pressed", fill: "transparent", borderWidth: 0, iconOpacity: 1.0 }
        ]
    }

    function test_look(data) {
        const button = make(data.props)
        const background = part(button, "background")
        drivePointer(button, data.state)
        compareColor(background.color, data.fill, "fill")
        if (data.border !== undefined)
            compareColor(background.border.color, data.border, "border")
        compare(background.border.width, data.borderWidth !== undefined ? data.borderWidth : 1)
        if (data.glyph !== undefined)
            compareColor(part(button, "glyph").lineColor, data.glyph, "glyph")
        compare(part(button, "iconBox").opacity, data.iconOpacity !== undefined ? data.iconOpacity : 1.0)
        releasePointer(button)
    }

    function test_disabledWithoutChromeShowsIconFully() {
        const button = make({ showChrome: false, enabled: false })
        compare(button.opacity, 0.45)
        compare(part(button, "iconBox").opacity, 1.0)
    }

    function test_glyphOrImage() {
        const button = make()
        const glyph = part(button, "glyph")
        const image = part(button, "image")
        verify(glyph.visible)
        verify(!image.visible)
        compare(glyph.name, "play")

        button.iconName = "stop"
        button.iconSource = "qrc:/assets/icons/plus.svg"
        verify(image.visible)
        verify(!glyph.visible)
        tryCompare(image, "status", Image.Ready)
        compare(image.sourceSize.width, button.iconSize)
        compare(image.sourceSize.height, button.iconSize)
        compare(image.fillMode, Image.PreserveAspectFit)

        button.iconSource = ""
        verify(glyph.visible)
        verify(!image.visible)
        compare(glyph.name, "stop")
    }

    function test_svgIconRendersOnButton() {
        const button = make({ side: 48, iconSize: 24, iconSource: "qrc:/assets/icons/stop.svg" })
        drivePointer(button, "idle")
        tryCompare(part(button, "image"), "status", Image.Ready)
        waitForRendering(button)
        // stop.svg's square edge runs at 6/24 of the icon box: x 12 + 6 = 18.
        const shot = grabImage(button)
        verify(pixelNear(shot, 18, 24, AppTheme.text, 0.12), "got " + shot.pixel(18, 24))
        verify(pixelNear(shot, 24, 24, AppTheme.tile, 0.03), "inside stays the fill: " + shot.pixel(24, 24))
    }

    function test_missingResourceLeavesIconEmpty() {
        ignoreWarning(new RegExp("Cannot open: qrc:/assets/icons/no-such-icon.svg"))
        const button = make({ iconSource: "qrc:/assets/icons/no-such-icon.svg" })
        const image = part(button, "image")
        tryCompare(image, "status", Image.Error)
        verify(!part(button, "glyph").visible)
    }
}
