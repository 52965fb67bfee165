import QtQuick
import QtQuick.Layouts
import Vantrelo

// Where the operator types the host address, connects, disconnects and reads
// the link's progress. It keeps nothing of its own: the address is the
// backend's savedHost and the status its status line, so reopening shows
// both as they are now.
AppDialog {
    id: popup

    required property var backend

    signal infoRequested()

    preferredWidth: 380
    height: 236

    AppText {
        objectName: "title"
        Layout.fillWidth: true
        text: "Host"
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }

    // Each keystroke goes to the backend, which trims it; the binding
    // then brings the stored text back into the field.
    AppTextField {
        id: hostField
        objectName: "hostField"
        Layout.fillWidth: true
        text: popup.backend.savedHost
        placeholderText: HostHelp.exampleHost
        onTextChanged: popup.backend.savedHost = text
        onAccepted: popup.backend.connectHost(text)
    }

    // Plain text: a host can send any text, and rich text could fetch URLs.
    StatusText {
        objectName: "status"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: 0
        text: popup.backend.statusMessage
        color: AppTheme.muted
        font.pixelSize: 11
        wrapMode: Text.Wrap
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TextButton {
            objectName: "infoButton"
            text: "Info"
            onClicked: popup.infoRequested()
        }

        Item {
            Layout.fillWidth: true
        }

        TextButton {
            objectName: "offButton"
            text: "Off"
            onClicked: popup.backend.disconnectHost()
        }

        TextButton {
            objectName: "connectButton"
            text: "Connect"
            accentFill: true
            onClicked: popup.backend.connectHost(hostField.text)
        }
    }
}
