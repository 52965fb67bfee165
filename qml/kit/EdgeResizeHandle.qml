import QtQuick
import Vantrelo

// A resize handle that lies where its edge says: a strip spans its side of
// the parent, `thickness` deep; a corner is a square of `cornerSize`. Windows
// declare only the name and the edge of each.
WindowResizeHandle {
    property int cornerSize: thickness + 5

    anchors.left: hasLeft || (vertical && !horizontal) ? parent.left : undefined
    anchors.right: hasRight || (vertical && !horizontal) ? parent.right : undefined
    anchors.top: hasTop || (horizontal && !vertical) ? parent.top : undefined
    anchors.bottom: hasBottom || (horizontal && !vertical) ? parent.bottom : undefined
    width: horizontal && vertical ? cornerSize : thickness
    height: horizontal && vertical ? cornerSize : thickness
}
