import QtQuick
import QtTest
import Vantrelo
import "../common"

VantreloTestCase {
    name: "AppTheme"

    function test_colourTokens_data() {
        return [
            { tag: "primary", token: AppTheme.primary, value: "#8b1e2d" },
            { tag: "secondary", token: AppTheme.secondary, value: "#3a0f16" },
            { tag: "accent", token: AppTheme.accent, value: "#d1495b" },
            { tag: "background", token: AppTheme.background, value: "#14090b" },
            { tag: "surface", token: AppTheme.surface, value: "#211014" },
            { tag: "text", token: AppTheme.text, value: "#f5e9eb" },
            { tag: "muted", token: AppTheme.muted, value: "#a98b91" },
            { tag: "border", token: AppTheme.border, value: "#4a1f27" },
            { tag: "accentHover", token: AppTheme.accentHover, value: "#e15b6c" },
            { tag: "danger", token: AppTheme.danger, value: "#ff4d5e" },
            { tag: "success", token: AppTheme.success, value: "#2f9e73" },
            { tag: "warning", token: AppTheme.warning, value: "#d69e2e" },
            { tag: "inputBackground", token: AppTheme.inputBackground, value: "#1a0c0f" },
            { tag: "inputBorder", token: AppTheme.inputBorder, value: "#5a2630" },
            { tag: "shadow", token: AppTheme.shadow, value: Qt.rgba(0, 0, 0, 0.45) },
            { tag: "surfaceRaised", token: AppTheme.surfaceRaised, value: "#2a1519" },
            { tag: "surfaceSoft", token: AppTheme.surfaceSoft, value: "#2f171d" },
            { tag: "surfacePressed", token: AppTheme.surfacePressed, value: "#180b0e" },
            { tag: "tile", token: AppTheme.tile, value: "#2a1318" },
            { tag: "tileHover", token: AppTheme.tileHover, value: "#351821" },
            { tag: "tilePressed", token: AppTheme.tilePressed, value: "#1a0c0f" },
            { tag: "overlay", token: AppTheme.overlay, value: Qt.rgba(0.02, 0, 0.01, 0.66) }
        ]
    }

    function test_colourTokens(data) {
        compareColor(data.token, data.value, data.tag)
    }

    function test_radiiAndFont() {
        compare(AppTheme.shellRadius, 14)
        compare(AppTheme.panelRadius, 10)
        compare(AppTheme.tileRadius, 8)
        compare(AppTheme.controlRadius, 9)
        compare(AppTheme.fontFamily, "Segoe UI")
    }

    function test_tilePressedEqualsInputBackground() {
        compareColor(AppTheme.tilePressed, AppTheme.inputBackground)
    }

    function test_alpha_data() {
        return [
            { tag: "accent at 0.2", colour: AppTheme.accent, opacity: 0.2,
              expected: Qt.rgba(0xd1 / 255, 0x49 / 255, 0x5b / 255, 0.2) },
            // Replaces the colour's own alpha, never multiplies it.
            { tag: "shadow at 1", colour: AppTheme.shadow, opacity: 1, expected: Qt.rgba(0, 0, 0, 1) },
            { tag: "overlay at 0.5", colour: AppTheme.overlay, opacity: 0.5,
              expected: Qt.rgba(0.02, 0, 0.01, 0.5) },
            { tag: "text at 0", colour: AppTheme.text, opacity: 0,
              expected: Qt.rgba(0xf5 / 255, 0xe9 / 255, 0xeb / 255, 0) }
        ]
    }

    function test_alpha(data) {
        const result = AppTheme.alpha(data.colour, data.opacity)
        compareColor(result, data.expected)
        fuzzyCompare(result.a, data.opacity, 0.002)
    }

    function test_alphaLeavesTokenUnchanged() {
        AppTheme.alpha(AppTheme.accent, 0.2)
        compareColor(AppTheme.accent, "#d1495b")
    }

    function test_tokensAreReadOnly_data() {
        return [
            { tag: "colour", token: "primary", value: "#000000" },
            { tag: "radius", token: "panelRadius", value: 99 },
            { tag: "font", token: "fontFamily", value: "Comic" }
        ]
    }

    function test_tokensAreReadOnly(data) {
        const before = AppTheme[data.token]
        let threw = false
        try {
            AppTheme[data.token] = data.value
        } catch (e) {
            threw = true
        }
        verify(threw, "assigning " + data.token + " should fail")
        compare(String(AppTheme[data.token]), String(before))
    }
}
