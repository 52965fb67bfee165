pragma ComponentBehavior: Bound
import QtQuick
import Vantrelo

// A still from its file, as every view shows one: decoded off the GUI
// thread, upright as the file says it stands, in the file's own colours at
// any size, for `sourceSize` (covering it with PreserveAspectCrop, else
// within it, never larger than the file). Name the file with `file`, not
// `source`.
Image {
    // The still's file (a file URL); "" shows nothing.
    property url file

    source: Stills.source(file, fillMode === Image.PreserveAspectCrop)
    autoTransform: true
    asynchronous: true
    smooth: true
}
