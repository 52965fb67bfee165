import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

SlidesTestCase {
    name: "EditWorkspace"

    width: 1000
    height: 700

    Component {
        id: workspaceComponent
        EditWorkspace {
            property var sampleRequests: []
            property var slideRequests: []
            onEditSampleRequested: (index, sampleName, volume, stopSounds, sampleColor) =>
                sampleRequests = sampleRequests.concat([[index, sampleName, volume, stopSounds, String(sampleColor)]])
            onEditSlideRequested: (index, folderName, slideType) =>
                slideRequests = slideRequests.concat([[index, folderName, slideType]])
        }
    }

    function make(w) {
        const backend = makeBackend()
        backend.setSamples([{ name: "Intro", path: "Samples/intro.wav", color: "#d1495b", volume: 0.5 }])
        const workspace = createTemporaryObject(workspaceComponent, this, { backend: backend, width: w, height: 600 })
        waitForRendering(workspace)
        return workspace
    }

    function test_layout_data() {
        return [
            { tag: "859", w: 859, compact: true },
            { tag: "860", w: 860, compact: false },
            { tag: "1000", w: 1000, compact: false }
        ]
    }

    function test_layout(data) {
        const workspace = make(data.w)
        compare(workspace.compact, data.compact)
        compare(part(workspace, "wideLayout").visible, !data.compact)
        compare(part(workspace, "compactLayout").visible, data.compact)
        if (!data.compact) {
            compare(part(workspace, "wideSlides").width, 390)
            compare(part(workspace, "wideSamples").width, data.w - 24 - 12 - 390)
            compare(part(workspace, "wideSlides").height, 600 - 24)
        } else {
            const bar = part(workspace, "tabBar")
            compare(bar.height, 36)
            compare(bar.currentIndex, 0)
            compare(part(workspace, "samplesTab").text, "Samples")
            compare(part(workspace, "slidesTab").text, "VELMORANTE SAMPLER / Slides")
            compare(part(workspace, "samplesTab").font.pixelSize, 12)
            compare(part(workspace, "compactSamples").height, 600 - 70)
            verify(part(workspace, "compactSamples").visible)
            verify(!part(workspace, "compactSlides").visible)
            mouseClick(part(workspace, "slidesTab"))
            compare(bar.currentIndex, 1)
            verify(part(workspace, "compactSlides").visible)
            compare(part(workspace, "compactSlides").height, 600 - 70)
        }
    }

    function test_widthCrossingKeepsEachViewsState() {
        const workspace = make(1000)
        part(part(workspace, "wideSlides"), "searchField").text = "intro"
        workspace.width = 859
        compare(part(workspace, "compactSlides").searchText, "")
        workspace.width = 860
        compare(part(workspace, "wideSlides").searchText, "intro")
    }

    // Each view's request leaves the workspace once, unchanged.
    function test_requestsPassedOnOnce() {
        const workspace = make(1000)
        for (const name of ["wideSlides", "compactSlides"]) {
            const library = part(workspace, name)
            library.selectedIndex = 1
            library.requestEdit()
        }
        compare(workspace.slideRequests, [[1, "Outro", "Quiz"], [1, "Outro", "Quiz"]])
        for (const name of ["wideSamples", "compactSamples"])
            part(workspace, name).editSampleRequested(0, "Intro", 0.5, true, "#d1495b")
        compare(workspace.sampleRequests, [[0, "Intro", 0.5, true, "#d1495b"], [0, "Intro", 0.5, true, "#d1495b"]])
    }

    function test_editButtonOfTheShownLibrary() {
        const workspace = make(1000)
        const library = part(workspace, "wideSlides")
        mouseClick(part(delegateAt(library, "slideCard", 0), "title"))
        mouseClick(part(library, "editButton"))
        compare(workspace.slideRequests, [[0, "Intro", "Default"]])
    }
}
