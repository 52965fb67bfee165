pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrelo

// The slide library as a searchable column of slide cards, one per row of
// librarySlides: create, select and ask for the edit of a slide, add media,
// open its folder, delete it. Each card with media carries its media strip.
// The view keeps no records: every edit goes to the backend and comes back
// through the model's row signals.
Item {
    id: library

    required property var backend
    property int selectedIndex: -1
    property string selectedName: ""
    property string selectedType: ""
    property string searchText: ""

    signal editSlideRequested(int index, string folderName, string slideType)

    // The last component of a stored path, either separator.
    function fileName(path) {
        return librarySearch.fileName(String(path))
    }

    // Whether a slide with these values matches searchText.
    function slideMatches(folderName, slideType, mediaPaths, sampleNames) {
        return librarySearch.matches(String(folderName), String(slideType), mediaPaths || [], sampleNames || [])
    }

    // The edit request carries the selected row's name and type as they are
    // now: values captured at the click go stale once the slide is renamed,
    // and saving them would rename it back.
    function requestEdit() {
        const card = cardRepeater.itemAt(selectedIndex) as SlideCard
        if (card)
            editSlideRequested(selectedIndex, card.folderName, card.slideType)
        else
            editSlideRequested(selectedIndex, selectedName, selectedType)
    }

    SlideSearchModel {
        id: librarySearch
        sourceModel: library.backend ? library.backend.librarySlides : null
        query: library.searchText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 34
            spacing: 8

            AppTextField {
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: "Search"
                text: library.searchText
                onTextChanged: library.searchText = text
            }

            IconButton {
                objectName: "editButton"
                visible: library.selectedIndex >= 0
                side: 32
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                iconSize: 16
                iconName: "edit"
                tip: "Edit selected slide"
                onClicked: library.requestEdit()
            }

            IconButton {
                objectName: "newSlideButton"
                side: 32
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                iconSize: 16
                iconName: "plus"
                tip: "New slide"
                onClicked: library.backend.createLibrarySlide()
            }
        }

        Flickable {
            id: cardList
            objectName: "cardList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: cardColumn.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: cardColumn
                objectName: "cardColumn"
                width: cardList.width
                spacing: 9

                Repeater {
                    id: cardRepeater
                    model: library.backend ? library.backend.librarySlides : null

                    delegate: SlideCard {
                        id: card
                        width: cardColumn.width
                        backend: library.backend
                        search: librarySearch
                        selected: library.selectedIndex === card.index
                        onSelectClicked: {
                            library.selectedIndex = card.index
                            library.selectedName = card.folderName
                            library.selectedType = card.slideType
                        }
                        // The selection goes first, whichever card was selected.
                        onDeleteClicked: {
                            library.selectedIndex = -1
                            library.backend.deleteLibrarySlide(card.index)
                        }
                    }
                }
            }
        }
    }
}
