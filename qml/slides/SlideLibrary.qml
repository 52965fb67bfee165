pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrelo

// The slide library as a searchable list of slide cards, one per matching row
// of librarySlides: create, select and ask for the edit of a slide, add media,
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
        const name = librarySearch.sourceValue(selectedIndex, "folderName")
        const type = librarySearch.sourceValue(selectedIndex, "slideType")
        if (name === undefined)
            editSlideRequested(selectedIndex, selectedName, selectedType)
        else
            editSlideRequested(selectedIndex, name, type)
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

        // Only the slides that match the search are rows of the list, and only
        // the cards in view exist: a library of a thousand slides with twenty
        // media each would otherwise hold hundreds of thousands of items.
        ListView {
            id: cardList
            objectName: "cardList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            spacing: 9
            cacheBuffer: 0
            model: librarySearch

            delegate: SlideCard {
                id: card
                width: cardList.width
                backend: library.backend
                search: librarySearch
                selected: library.selectedIndex === card.libraryIndex
                onSelectClicked: {
                    library.selectedIndex = card.libraryIndex
                    library.selectedName = card.folderName
                    library.selectedType = card.slideType
                }
                // The selection goes first, whichever card was selected.
                onDeleteClicked: {
                    library.selectedIndex = -1
                    library.backend.deleteLibrarySlide(card.libraryIndex)
                }
            }
        }
    }
}
