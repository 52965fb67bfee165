import QtQuick
import QtTest
import Vantrelo
import "../common"

// The SVG icons and the window icon are resources under "/assets" and render.
VantreloTestCase {
    name: "Resources"

    Component {
        id: framedImage
        // A black frame, so every drawn stroke stands out from the ground.
        Rectangle {
            property alias image: img
            property alias source: img.source
            width: 48
            height: 48
            color: "black"
            Image {
                id: img
                anchors.fill: parent
                sourceSize.width: width
                sourceSize.height: height
            }
        }
    }

    // A point on one stroke of each icon, in the 24 × 24 box of the file.
    function test_svgIcon_data() {
        return [
            { tag: "cue", x: 12, y: 6 },
            { tag: "host", x: 12, y: 5 },
            { tag: "next", x: 17, y: 12 },
            { tag: "pause", x: 9, y: 12 },
            { tag: "play", x: 7, y: 12 },
            { tag: "plus", x: 12, y: 8 },
            { tag: "prev", x: 7, y: 12 },
            { tag: "remote", x: 8, y: 12 },
            { tag: "settings", x: 6, y: 7 },
            { tag: "slides", x: 12, y: 5 },
            { tag: "stop", x: 6, y: 12 },
            { tag: "thumb-up", x: 7, y: 15 },
            { tag: "thumb-down", x: 7, y: 9 },
            { tag: "timer", x: 12, y: 2 }
        ]
    }

    function test_svgIcon(data) {
        const frame = createTemporaryObject(framedImage, this,
                                            { source: "qrc:/assets/icons/" + data.tag + ".svg" })
        tryCompare(frame.image, "status", Image.Ready)
        waitForRendering(frame)
        const shot = grabImage(frame)
        // Drawn at twice the file's size, in the stroke colour of the file.
        verify(pixelNear(shot, data.x * 2, data.y * 2, AppTheme.text, 0.1),
               "no stroke at " + data.x + "," + data.y + ": " + shot.pixel(data.x * 2, data.y * 2))
        verify(pixelNear(shot, 0, 0, "black"), "the corner should stay empty")
    }

    function test_appIcon() {
        const frame = createTemporaryObject(framedImage, this, { source: "qrc:/assets/app_icon.png" })
        frame.color = "#00ff00"
        frame.width = 256
        frame.height = 256
        tryCompare(frame.image, "status", Image.Ready)
        compare(frame.image.implicitWidth, 256)
        compare(frame.image.implicitHeight, 256)
        waitForRendering(frame)
        const shot = grabImage(frame)
        // Rounded corners are transparent; the badge is dark red.
        verify(pixelNear(shot, 1, 1, "#00ff00"), "corner shows " + shot.pixel(1, 1))
        const centre = shot.pixel(20, 128)
        verify(centre.r > 0.25 && centre.g < 0.2 && centre.b < 0.25, "badge shows " + centre)
    }
}
