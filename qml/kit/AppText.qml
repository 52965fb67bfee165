import QtQuick
import Vantrelo

// A line of the interface's text: the theme's face and colour, 12 px, plain
// text (names come from files and from the host), cut at the right with an
// ellipsis when it does not fit. Users set what differs.
Text {
    color: AppTheme.text
    font.family: AppTheme.fontFamily
    font.pixelSize: 12
    textFormat: Text.PlainText
    elide: Text.ElideRight
}
