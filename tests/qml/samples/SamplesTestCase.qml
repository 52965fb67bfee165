import QtQuick
import QtTest
import VantreloTest
import "../common"

// Helpers shared by the sample views' tests: a recording backend with rows.
VantreloTestCase {
    id: samplesCase

    width: 800
    height: 600

    Component { id: fakeBackendComponent; FakeBackend {} }

    // Five rows of different looks, unless the test gives its own.
    readonly property var defaultRows: [
        { name: "Intro", path: "Samples/intro.wav", color: "#d1495b", volume: 1.0, duration: 65 },
        { name: "Applause", path: "Samples/applause.wav", color: "#2f9e73", volume: 0.5, stopSounds: true },
        { name: "Drum roll", path: "Samples/drum.wav", color: "#f2c94c", volume: 0.125 },
        { name: "Buzzer", path: "", color: "#8b1e2d", volume: 0.75, playing: true },
        { name: "Outro", path: "Samples/outro.wav", color: "#d69e2e", volume: 0.3 }
    ]

    function makeBackend(rows) {
        const backend = createTemporaryObject(fakeBackendComponent, samplesCase)
        backend.setSamples(rows === undefined ? defaultRows : rows)
        return backend
    }
}
