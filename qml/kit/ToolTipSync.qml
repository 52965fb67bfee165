import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// Keeps the shared tool tip right while it belongs to `host`, an item that
// shows its attached tool tip. Placed inside every such item.
// - Text: the attached tool tip hands its text to the shared one when asked
//   to show and again on changes while it is visible, but not during the
//   delay, so a mode changed right after the pointer arrived left the old
//   text up for the whole time-out.
// - Width: a wrapping text reports the width of all its lines laid end to end
//   as its implicit width, and the tip sizes itself by that; unwrapped, a tip
//   is as wide as its longest line.
QtObject {
    required property Item host

    readonly property T.ToolTip tip: host.ToolTip.toolTip
    readonly property bool owned: tip !== null && tip.parent === host
    readonly property string text: host.ToolTip.text

    onOwnedChanged: {
        const label = tip.contentItem as Text
        if (owned && label)
            label.wrapMode = Text.NoWrap
    }
    onTextChanged: {
        if (owned)
            tip.text = text
    }
}
