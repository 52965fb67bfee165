import QtQuick
import QtTest
import Vantrelo
import "../common"

VantreloTestCase {
    name: "ChromeButton"

    Component { id: buttonComponent; ChromeButton {} }

    function make(props) {
        const button = createTemporaryObject(buttonComponent, this, props || {})
        button.x = 20
        button.y = 20
        return button
    }

    function test_look_data() {
        const plain = {}
        const red = { destructive: true }
        return [
            { tag: "idle", props: plain, state: "idle", fill: "transparent", borderWidth: 0 },
            { tag: "hover", props: plain, state: "hover", fill: AppTheme.tileHover, borderWidth: 1, border: AppTheme.border },
            { tag: "pressed", props: plain, state: "pressed", fill: AppTheme.tilePressed, borderWidth: 1, border: AppTheme.border },
            // Dragged off: the pressed fill stays, the border goes.
            { tag: "pressed off", props: plain, state: "pressed off", fill: AppTheme.tilePressed, borderWidth: 0 },
            { tag: "destructive idle", props: red, state: "idle", fill: "transparent", borderWidth: 0 },
            { tag: "destructive hover", props: red, state: "hover", fill: "#46131b", borderWidth: 1, border: AppTheme.danger },
            { tag: "destructive pressed", props: red, state: "pressed", fill: "#5a1823", borderWidth: 1, border: AppTheme.danger },
            { tag: "destructive pressed off", props: red, state: "pressed off", fill: "#5a1823", borderWidth: 0 }
        ]
    }

    function test_look(data) {
        const button = make(data.props)
        const background = part(button, "background")
        drivePointer(button, data.state)
        compareColor(background.color, data.fill, "fill")
        compare(background.border.width, data.borderWidth)
        if (data.border !== undefined)
            compareColor(background.border.color, data.border, "border")
        compare(background.radius, 8)
        compareColor(part(button, "glyph").lineColor, data.props.destructive ? "#ffe3e7" : AppTheme.muted, "glyph")
        releasePointer(button)
    }

    function test_glyph_data() {
        return [
            { tag: "default", props: {}, name: "min" },
            { tag: "close", props: { iconName: "close" }, name: "close" },
            { tag: "unknown draws the fallback mark", props: { iconName: "maximise" }, name: "maximise" }
        ]
    }

    function test_glyph(data) {
        const button = make(data.props)
        compare(button.implicitWidth, 38)
        compare(button.implicitHeight, 30)
        const glyph = part(button, "glyph")
        compare(glyph.name, data.name)
        compare(glyph.width, 15)
        compare(glyph.height, 15)
        // Centred, to the whole pixel.
        verify(Math.abs(glyph.x - (38 - 15) / 2) <= 0.5)
        verify(Math.abs(glyph.y - (30 - 15) / 2) <= 0.5)
    }
}
