pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Vantrelo

// A still as the stage shows it, fitted into its parent and centred there.
// Decoded no larger than the stage screen shows it: a full-size camera photo
// costs up to 400 MB, Qt refuses one over 128 MB, and freeing one stalls a
// step. The box is square, so it holds a photo whichever way it stands, and
// the same for every picture of the stage, so a still shown by one is Ready
// at once in the others. The decode keeps the still within the box and the
// item's size does the fitting.
StillImage {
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
}
