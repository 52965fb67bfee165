import QtQuick
import Vantrelo

// Small line icons drawn by name. Every point is a fraction of a centred
// square, so a glyph stays sharp at any size and takes one colour.
Canvas {
    id: icon

    property string name: "play"
    property color lineColor: AppTheme.text

    antialiasing: true

    onNameChanged: requestPaint()
    onLineColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.clearRect(0, 0, width, height)
        ctx.save()
        const s = Math.min(width, height)
        ctx.strokeStyle = lineColor
        ctx.fillStyle = lineColor
        ctx.lineWidth = Math.max(1.8, s * 0.085)
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        const frame = { "s": s, "ox": (width - s) / 2, "oy": (height - s) / 2 }
        const glyph = drawing.glyphFor(name)
        for (let i = 0; i < glyph.length; ++i)
            drawing.drawPrimitive(ctx, frame, glyph[i])
        ctx.restore()
    }

    // Glyph table and painting helpers, kept off the icon's public interface.
    QtObject {
        id: drawing

        // Each glyph is a list of primitives, drawn in order; each primitive is
        // [kind, numbers...] in fractions of the square's side (angles in radians).
        readonly property var glyphs: ({
            "audio": [
                ["polygon", 0.20, 0.42, 0.36, 0.42, 0.55, 0.25, 0.55, 0.75, 0.36, 0.58, 0.20, 0.58],
                ["arc", 0.58, 0.50, 0.15, -0.65, 0.65],
                ["arc", 0.60, 0.50, 0.28, -0.58, 0.58]
            ],
            "check": [
                ["line", 0.22, 0.54, 0.42, 0.72],
                ["line", 0.42, 0.72, 0.78, 0.30]
            ],
            "clock": [
                ["circle", 0.50, 0.50, 0.34],
                ["line", 0.50, 0.50, 0.50, 0.30],
                ["line", 0.50, 0.50, 0.64, 0.62]
            ],
            "close": [
                ["line", 0.24, 0.24, 0.76, 0.76],
                ["line", 0.76, 0.24, 0.24, 0.76]
            ],
            "down": [
                ["polygon", 0.50, 0.76, 0.22, 0.42, 0.38, 0.42, 0.38, 0.22, 0.62, 0.22, 0.62, 0.42, 0.78, 0.42]
            ],
            "edit": [
                ["line", 0.24, 0.74, 0.70, 0.28],
                ["line", 0.58, 0.18, 0.82, 0.42],
                ["line", 0.20, 0.80, 0.36, 0.76]
            ],
            "file": [
                ["strokeRect", 0.22, 0.13, 0.56, 0.74, 0.05],
                ["line", 0.58, 0.13, 0.78, 0.33],
                ["line", 0.34, 0.52, 0.66, 0.52],
                ["line", 0.34, 0.64, 0.62, 0.64]
            ],
            "folder": [
                ["strokeRect", 0.13, 0.30, 0.74, 0.48, 0.06],
                ["line", 0.16, 0.34, 0.36, 0.22],
                ["line", 0.36, 0.22, 0.54, 0.30]
            ],
            "help": [
                ["circle", 0.50, 0.50, 0.34],
                ["disc", 0.50, 0.74, 0.035],
                ["questionHook", 0.38, 0.36, 0.42, 0.24, 0.54, 0.27, 0.68, 0.31, 0.61, 0.46,
                 0.57, 0.54, 0.50, 0.58, 0.50, 0.64]
            ],
            "image": [
                ["strokeRect", 0.14, 0.20, 0.72, 0.56, 0.06],
                ["disc", 0.68, 0.34, 0.06],
                ["polyline", 0.22, 0.70, 0.40, 0.50, 0.52, 0.62, 0.62, 0.48, 0.78, 0.70]
            ],
            "max": [
                ["strokeRect", 0.22, 0.22, 0.56, 0.56, 0.03]
            ],
            "min": [
                ["line", 0.24, 0.62, 0.76, 0.62]
            ],
            "panel": [
                ["strokeRect", 0.11, 0.13, 0.78, 0.70, 0.11],
                ["fillRect", 0.20, 0.24, 0.22, 0.17, 0.04],
                ["fillRect", 0.48, 0.24, 0.32, 0.17, 0.04],
                ["fillRect", 0.20, 0.51, 0.20, 0.17, 0.04],
                ["strokeRect", 0.48, 0.51, 0.32, 0.17, 0.04]
            ],
            "pause": [
                ["fillRect", 0.27, 0.20, 0.15, 0.60, 0.03],
                ["fillRect", 0.58, 0.20, 0.15, 0.60, 0.03]
            ],
            "play": [
                ["polygon", 0.34, 0.22, 0.76, 0.50, 0.34, 0.78]
            ],
            "plus": [
                ["line", 0.50, 0.20, 0.50, 0.80],
                ["line", 0.20, 0.50, 0.80, 0.50]
            ],
            "projector": [
                ["strokeRect", 0.18, 0.18, 0.64, 0.42, 0.04],
                ["line", 0.50, 0.60, 0.50, 0.82],
                ["line", 0.32, 0.82, 0.68, 0.82],
                ["line", 0.40, 0.70, 0.28, 0.82],
                ["line", 0.60, 0.70, 0.72, 0.82]
            ],
            "repeat": [
                ["arc", 0.50, 0.50, 0.30, 0.12 * Math.PI, 1.38 * Math.PI],
                ["polygon", 0.24, 0.32, 0.20, 0.56, 0.40, 0.46],
                ["arc", 0.50, 0.50, 0.30, 1.12 * Math.PI, 2.38 * Math.PI],
                ["polygon", 0.76, 0.68, 0.80, 0.44, 0.60, 0.54]
            ],
            "restart": [
                ["arc", 0.52, 0.52, 0.30, 0.22 * Math.PI, 1.75 * Math.PI],
                ["polygon", 0.24, 0.30, 0.22, 0.54, 0.42, 0.42]
            ],
            "restore": [
                ["strokeRect", 0.30, 0.18, 0.48, 0.48, 0.03],
                ["strokeRect", 0.20, 0.34, 0.46, 0.46, 0.03]
            ],
            "stop": [
                ["fillRect", 0.25, 0.25, 0.50, 0.50, 0.05]
            ],
            "trash": [
                ["line", 0.26, 0.30, 0.74, 0.30],
                ["line", 0.40, 0.20, 0.60, 0.20],
                ["strokeRect", 0.30, 0.36, 0.40, 0.46, 0.04],
                ["line", 0.42, 0.46, 0.42, 0.72],
                ["line", 0.58, 0.46, 0.58, 0.72]
            ],
            "up": [
                ["polygon", 0.50, 0.24, 0.78, 0.58, 0.62, 0.58, 0.62, 0.78, 0.38, 0.78, 0.38, 0.58, 0.22, 0.58]
            ]
        })
        // Drawn for any name the table does not hold, so a typo stays visible.
        readonly property var fallbackGlyph: [["disc", 0.50, 0.50, 0.19]]

        // Exact, case-sensitive lookup; inherited names such as "toString" miss.
        function glyphFor(glyphName) {
            return glyphs.hasOwnProperty(glyphName) ? glyphs[glyphName] : fallbackGlyph
        }

        function drawPrimitive(ctx, f, p) {
            const X = v => f.ox + v * f.s
            const Y = v => f.oy + v * f.s
            const L = v => v * f.s
            ctx.beginPath()
            switch (p[0]) {
            case "line":
                ctx.moveTo(X(p[1]), Y(p[2]))
                ctx.lineTo(X(p[3]), Y(p[4]))
                ctx.stroke()
                break
            case "strokeRect":
            case "fillRect":
                roundedRectPath(ctx, X(p[1]), Y(p[2]), L(p[3]), L(p[4]), L(p[5]))
                if (p[0] === "fillRect")
                    ctx.fill()
                else
                    ctx.stroke()
                break
            case "circle":
            case "disc":
                ctx.arc(X(p[1]), Y(p[2]), L(p[3]), 0, 2 * Math.PI)
                if (p[0] === "disc")
                    ctx.fill()
                else
                    ctx.stroke()
                break
            case "arc":
                ctx.arc(X(p[1]), Y(p[2]), L(p[3]), p[4], p[5])
                ctx.stroke()
                break
            case "polygon":
            case "polyline":
                ctx.moveTo(X(p[1]), Y(p[2]))
                for (let k = 3; k + 1 < p.length; k += 2)
                    ctx.lineTo(X(p[k]), Y(p[k + 1]))
                if (p[0] === "polygon") {
                    ctx.closePath()
                    ctx.fill()
                } else {
                    ctx.stroke()
                }
                break
            case "questionHook":
                // Start, three quadratic curves (control, end), then a straight end.
                ctx.moveTo(X(p[1]), Y(p[2]))
                for (let k = 3; k + 3 < p.length - 2; k += 4)
                    ctx.quadraticCurveTo(X(p[k]), Y(p[k + 1]), X(p[k + 2]), Y(p[k + 3]))
                ctx.lineTo(X(p[p.length - 2]), Y(p[p.length - 1]))
                ctx.stroke()
                break
            }
        }

        // Corners are quadratic curves through the corner point; the path stays open.
        function roundedRectPath(ctx, x, y, w, h, r) {
            ctx.moveTo(x + r, y)
            ctx.lineTo(x + w - r, y)
            ctx.quadraticCurveTo(x + w, y, x + w, y + r)
            ctx.lineTo(x + w, y + h - r)
            ctx.quadraticCurveTo(x + w, y + h, x + w - r, y + h)
            ctx.lineTo(x + r, y + h)
            ctx.quadraticCurveTo(x, y + h, x, y + h - r)
            ctx.lineTo(x, y + r)
            ctx.quadraticCurveTo(x, y, x + r, y)
        }
    }
}
