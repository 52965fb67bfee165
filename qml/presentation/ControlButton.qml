import QtQuick
import Vantrelo

// A button of the control rows of the quick-slot panel and the stage panel:
// one size there, with chrome.
IconButton {
    width: 34
    height: 34
    side: 34
    iconSize: 18
}
