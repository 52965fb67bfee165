import QtQuick
import QtTest
import Vantrelo
import VantreloTest
import "../common"

// Helpers shared by the cue window's tests: a workspace over a recording
// backend whose preview list is the real model, and its tiles by row.
VantreloTestCase {
    id: cueCase

    width: 1100
    height: 700

    Component { id: fakeBackendComponent; FakeBackend {} }
    Component { id: workspaceComponent; PreviewWorkspace {} }

    // Absolute paths of small stills (the model keeps them as they are);
    // `videos` lists the rows that are videos.
    function mediaPaths(backend, count, videos) {
        return backend.makeMedia(count, videos || [])
    }

    // Not a temporary object: the views made with it go first, so none of
    // their bindings ever reads a destroyed backend.
    function makeBackend() {
        const backend = fakeBackendComponent.createObject(cueCase)
        backend.setState({ currentSlideIndex: 2 })
        return backend
    }

    // A workspace of the given size over a backend; with `media` the stage
    // is open on that many media, the first one current.
    function makeWorkspace(opts) {
        const o = opts || {}
        const backend = o.backend || makeBackend()
        if (o.media !== undefined) {
            backend.setState({ stageActive: true })
            backend.setPreview(mediaPaths(backend, o.media, o.videos), 0)
        }
        const ws = createTemporaryObject(workspaceComponent, cueCase, {
            backend: backend, width: o.width === undefined ? 592 : o.width,
            height: o.height === undefined ? 250 : o.height })
        verify(ws !== null)
        waitForRendering(ws)
        return ws
    }

    // The tile of a row, once its face (built asynchronously) is there.
    function tile(ws, row) {
        const t = part(ws, "previewRepeater").itemAt(row)
        verify(t !== null, "no tile for row " + row)
        tryCompare(part(t, "tileFace"), "status", Loader.Ready, 5000)
        return t
    }

    // The recorded calls, each as [name, arg, …].
    function calls(backend) {
        return backend.calls.map(call => [call.name].concat(call.args))
    }
}
