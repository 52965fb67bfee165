import QtQuick
import QtTest
import Vantrelo
import "../common"

// AppIcon's glyphs, checked on the pixels it paints.
VantreloTestCase {
    name: "AppIcon"

    readonly property color ink: "#00ff00"

    Component {
        id: framedIcon
        // Green strokes on black: a pixel's green is the stroke's coverage.
        Rectangle {
            property alias icon: glyph
            width: 48
            height: 48
            color: "black"
            AppIcon {
                id: glyph
                anchors.fill: parent
                lineColor: "#00ff00"
            }
        }
    }

    function paintedFrame(props, w, h) {
        const frame = createTemporaryObject(framedIcon, this, { width: w || 48, height: h || 48 })
        for (const key in props)
            frame.icon[key] = props[key]
        waitForPaint(frame)
        return frame
    }

    function waitForPaint(frame) {
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"painted\" }", this)
        spy.target = frame.icon
        // The canvas has rendered once this arrives; grabImage renders the
        // window afresh, so no further frame is needed.
        spy.wait(ceiling)
    }

    function inked(shot, fx, fy) {
        return shot.pixel(Math.floor(fx * shot.width), Math.floor(fy * shot.height)).g > 0.6
    }

    // For each glyph: a point that it inks, away from the centre disc that
    // the fallback draws, and a point that it leaves empty (the centre
    // where the glyph leaves it open, so the fallback would fail there too).
    function test_glyph_data() {
        return [
            { tag: "audio", ink: [0.25, 0.50], empty: [0.03, 0.03] },
            { tag: "audio arc", name: "audio", ink: [0.88, 0.50], empty: [0.97, 0.97] },
            { tag: "check", ink: [0.762, 0.321], empty: [0.50, 0.50] },
            { tag: "clock", ink: [0.50, 0.16], empty: [0.03, 0.03] },
            { tag: "close", ink: [0.30, 0.30], empty: [0.50, 0.20] },
            { tag: "down", ink: [0.50, 0.25], empty: [0.03, 0.03] },
            { tag: "edit", ink: [0.70, 0.30], empty: [0.03, 0.03] },
            { tag: "file", ink: [0.22, 0.40], empty: [0.03, 0.03] },
            { tag: "folder", ink: [0.50, 0.78], empty: [0.50, 0.50] },
            { tag: "help", ink: [0.16, 0.50], empty: [0.03, 0.03] },
            { tag: "image", ink: [0.14, 0.50], empty: [0.03, 0.03] },
            { tag: "max", ink: [0.22, 0.50], empty: [0.50, 0.50] },
            { tag: "min", ink: [0.26, 0.62], empty: [0.50, 0.50] },
            { tag: "panel", ink: [0.11, 0.50], empty: [0.03, 0.03] },
            // Three solid blocks, the fourth one only outlined.
            { tag: "panel blocks", name: "panel", ink: [0.31, 0.325], empty: [0.64, 0.595] },
            { tag: "pause", ink: [0.345, 0.30], empty: [0.50, 0.50] },
            { tag: "play", ink: [0.37, 0.30], empty: [0.80, 0.20] },
            { tag: "plus", ink: [0.50, 0.25], empty: [0.03, 0.03] },
            { tag: "projector", ink: [0.18, 0.40], empty: [0.50, 0.50] },
            { tag: "repeat", ink: [0.50, 0.80], empty: [0.50, 0.50] },
            { tag: "repeat upper arc", name: "repeat", ink: [0.50, 0.20], empty: [0.03, 0.03] },
            { tag: "restart", ink: [0.52, 0.82], empty: [0.52, 0.52] },
            { tag: "restore", ink: [0.20, 0.57], empty: [0.50, 0.50] },
            { tag: "stop", ink: [0.30, 0.30], empty: [0.10, 0.10] },
            { tag: "trash", ink: [0.30, 0.30], empty: [0.50, 0.50] },
            { tag: "up", ink: [0.50, 0.75], empty: [0.03, 0.03] },
            { tag: "unknown name", name: "nonsense", ink: [0.50, 0.50], empty: [0.50, 0.20] },
            { tag: "empty name", name: "", ink: [0.50, 0.50], empty: [0.50, 0.20] },
            { tag: "other letter case", name: "Play", ink: [0.50, 0.50], empty: [0.37, 0.30] },
            { tag: "blanks around", name: " stop ", ink: [0.50, 0.50], empty: [0.30, 0.30] },
            { tag: "inherited name", name: "toString", ink: [0.50, 0.50], empty: [0.50, 0.20] }
        ]
    }

    function test_glyph(data) {
        const frame = paintedFrame({ name: data.name !== undefined ? data.name : data.tag })
        const shot = grabImage(frame)
        verify(inked(shot, data.ink[0], data.ink[1]), "nothing drawn at " + data.ink)
        verify(!inked(shot, data.empty[0], data.empty[1]), "ink at " + data.empty)
    }

    // Coverage summed down one column across the "min" line: its width.
    function lineWidthAt(side) {
        const frame = paintedFrame({ name: "min" }, side, side)
        const shot = grabImage(frame)
        const x = Math.floor(side / 2)
        let sum = 0
        for (let y = 0; y < side; ++y)
            sum += shot.pixel(x, y).g
        return sum
    }

    function test_lineWidth_data() {
        return [
            { tag: "14 px keeps the minimum", side: 14, width: 1.8 },
            { tag: "24 px", side: 24, width: 2.04 },
            { tag: "48 px", side: 48, width: 4.08 }
        ]
    }

    function test_lineWidth(data) {
        fuzzyCompare(lineWidthAt(data.side), data.width, 0.3)
    }

    function test_wideCanvasCentresSquare() {
        // 40 × 20: a 20 px square from x 10; "stop" fills 0.25–0.75 of it.
        const frame = paintedFrame({ name: "stop" }, 40, 20)
        const shot = grabImage(frame)
        verify(inked(shot, 16 / 40, 0.5))
        verify(inked(shot, 24 / 40, 0.5))
        verify(!inked(shot, 13 / 40, 0.5))
        verify(!inked(shot, 27 / 40, 0.5))
        verify(!inked(shot, 20 / 40, 3 / 20))
    }

    function test_repaintsOnNameChange() {
        const frame = paintedFrame({ name: "nonsense" })
        verify(inked(grabImage(frame), 0.5, 0.5))
        frame.icon.name = "max"
        waitForPaint(frame)
        const shot = grabImage(frame)
        verify(!inked(shot, 0.5, 0.5), "the fallback disc should be gone")
        verify(inked(shot, 0.22, 0.5))
    }

    function test_repaintsOnColourChange() {
        const frame = paintedFrame({ name: "stop" })
        frame.icon.lineColor = "#ff0000"
        waitForPaint(frame)
        const shot = grabImage(frame)
        // Nothing of the previous green paint is kept.
        verify(pixelNear(shot, 24, 24, "#ff0000"), "centre shows " + shot.pixel(24, 24))
    }

    function test_repaintsOnResize() {
        const frame = paintedFrame({ name: "stop" }, 20, 20)
        frame.width = 48
        frame.height = 48
        waitForPaint(frame)
        verify(inked(grabImage(frame), 0.7, 0.7))
    }
}
