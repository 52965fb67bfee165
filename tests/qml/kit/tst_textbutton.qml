import QtQuick
import QtTest
import Vantrelo
import "../common"

VantreloTestCase {
    name: "TextButton"

    Component { id: buttonComponent; TextButton { text: "Save" } }

    function make(props) {
        const button = createTemporaryObject(buttonComponent, this, props || {})
        button.x = 20
        button.y = 20
        return button
    }

    function test_look_data() {
        const dangerFill = Qt.rgba(0.55, 0.12, 0.18, 0.32)
        const plain = {}
        const accent = { accentFill: true }
        const danger = { dangerFill: true }
        const both = { accentFill: true, dangerFill: true }
        return [
            { tag: "plain idle", props: plain, state: "idle", fill: AppTheme.tile, border: AppTheme.border },
            { tag: "plain hover", props: plain, state: "hover", fill: AppTheme.tileHover, border: AppTheme.border },
            { tag: "plain pressed", props: plain, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "plain pressed off", props: plain, state: "pressed off", fill: AppTheme.tilePressed, border: AppTheme.border },
            { tag: "accent idle", props: accent, state: "idle", fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "accent hover", props: accent, state: "hover", fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "accent pressed", props: accent, state: "pressed", fill: AppTheme.secondary, border: AppTheme.accent },
            { tag: "danger idle", props: danger, state: "idle", fill: dangerFill, border: AppTheme.danger },
            { tag: "danger hover", props: danger, state: "hover", fill: dangerFill, border: AppTheme.danger },
            { tag: "danger pressed", props: danger, state: "pressed", fill: AppTheme.tilePressed, border: AppTheme.danger },
            { tag: "accent and danger idle", props: both, state: "idle", fill: AppTheme.primary, border: AppTheme.accent },
            { tag: "accent and danger pressed", props: both, state: "pressed", fill: AppTheme.secondary, border: AppTheme.accent }
        ]
    }

    function test_look(data) {
        const button = make(data.props)
        const background = part(button, "background")
        drivePointer(button, data.state)
        compareColor(background.color, data.fill, "fill")
        compareColor(background.border.color, data.border, "border")
        compare(background.border.width, 1)
        compare(background.radius, AppTheme.controlRadius)
        compareColor(part(button, "caption").color, AppTheme.text, "caption")
        releasePointer(button)
    }

    function test_implicitSize() {
        const button = make()
        compare(button.implicitWidth, 86)
        compare(button.implicitHeight, 34)
    }

    function test_captionShowsMarkupAsText() {
        const button = make({ text: "<b>Bold</b> &amp; more" })
        const caption = part(button, "caption")
        compare(caption.textFormat, Text.PlainText)
        compare(caption.text, "<b>Bold</b> &amp; more")
        compare(caption.font.family, AppTheme.fontFamily)
        compare(caption.font.pixelSize, 12)
        compare(caption.font.weight, Font.DemiBold)
    }

    function test_longCaptionIsElided() {
        const button = make({ text: "A caption far longer than the button can hold" })
        const caption = part(button, "caption")
        compare(caption.width, 86)
        compare(caption.elide, Text.ElideRight)
        verify(caption.truncated)
        compare(caption.lineCount, 1)
    }
}
