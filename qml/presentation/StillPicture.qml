pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window

// A still as the stage shows it, fitted into its parent and centred there.
// Decoded off the GUI thread, upright as the file says it stands, and no
// larger than the stage screen shows it: a full-size camera photo costs up to
// 400 MB, Qt refuses one over 128 MB, and freeing one stalls a step. The box
// is square, so it holds a photo whichever way it stands, and the same for
// every picture of the stage, so a still shown by one is Ready at once in the
// others. Qt 6.4 decodes Fit like Crop (covering the box, enlarging small
// images), so the default fill decodes and the item's size does the fitting.
// Nothing is decoded smaller than the stage screen: Qt 6.4 hands a palette
// image decoded to under half its size back in a palette of its own making,
// black and white for a 1-bit one (a grey checker where it was one colour),
// a dithered colour cube for an 8-bit one.
Image {
    id: still

    // The screen the stage is on when it is not this item's own (a QScreen).
    property var stageScreen: null
    // Its longer side in device pixels (while the screen is not known yet, a
    // full HD one's).
    readonly property int decodeSide: Math.ceil(stageScreen
                                                ? Math.max(stageScreen.size.width, stageScreen.size.height)
                                                  * stageScreen.devicePixelRatio
                                                : Math.max(Screen.width, Screen.height) * Screen.devicePixelRatio)
                                      || 1920
    readonly property real fitScale: implicitWidth > 0 && implicitHeight > 0 && parent
                                     ? Math.min(parent.width / implicitWidth, parent.height / implicitHeight) : 1

    anchors.centerIn: parent
    width: implicitWidth * fitScale
    height: implicitHeight * fitScale
    sourceSize.width: decodeSide
    sourceSize.height: decodeSide
    autoTransform: true
    asynchronous: true
    smooth: true
}
