import QtQuick
import QtQuick.Layouts
import Vantrelo

// The modal editor of one library slide's folder name and type. It holds the
// texts as typed and hands them over in one updateLibrarySlide call on Save,
// which cleans the name; Cancel, Escape and a press outside drop them.
AppDialog {
    id: dialog

    required property var backend
    property int slideIndex: -1
    property string slideName: ""
    property string slideType: "Default"

    function openEditor(index, name, type) {
        slideIndex = index
        slideName = name
        slideType = type
        open()
    }

    preferredWidth: 420
    height: 242

    AppText {
        objectName: "title"
        Layout.fillWidth: true
        text: "Slide"
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }

    AppTextField {
        objectName: "folderField"
        Layout.fillWidth: true
        placeholderText: "Folder"
        text: dialog.slideName
        onTextChanged: dialog.slideName = text
    }

    AppTextField {
        objectName: "typeField"
        Layout.fillWidth: true
        placeholderText: "Type"
        text: dialog.slideType
        onTextChanged: dialog.slideType = text
    }

    Item {
        Layout.fillHeight: true
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TextButton {
            objectName: "cancelButton"
            text: "Cancel"
            onClicked: dialog.close()
        }

        Item {
            Layout.fillWidth: true
        }

        TextButton {
            objectName: "saveButton"
            text: "Save"
            accentFill: true
            onClicked: {
                dialog.backend.updateLibrarySlide(dialog.slideIndex, dialog.slideName, dialog.slideType)
                dialog.close()
            }
        }
    }
}
