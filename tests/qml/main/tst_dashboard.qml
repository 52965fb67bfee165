import QtQuick
import QtQuick.Controls
import QtTest
import VantreloTest
import Vantrelo
import "../common"

// The dashboard: the three panels placed by its formulas at many sizes, the
// backend handed on, and the panels' requests passed up once each.
VantreloTestCase {
    id: testCase
    name: "Dashboard"
    width: 800
    height: 1100

    // Outlives every dashboard made from it.
    FakeBackend { id: sharedBackend }
    Component {
        id: dashboardComponent
        DashboardView {
            // The requests passed up, in the order they came.
            property var requests: []
            onAssignQuickSlotRequested: index => requests = requests.concat(["assign(" + index + ")"])
            onEditSampleRequested: index => requests = requests.concat(["edit(" + index + ")"])
            onTimerRequested: requests = requests.concat(["timer()"])
            onManagerRequested: requests = requests.concat(["manager()"])
            onPreviewRequested: requests = requests.concat(["preview()"])
        }
    }
    Component { id: mainComponent; Main {} }

    function makeDashboard(w, h) {
        return createTemporaryObject(dashboardComponent, testCase, { backend: sharedBackend, width: w, height: h })
    }

    function rect(item) {
        return [item.x, item.y, item.width, item.height]
    }

    // The formulas, written out as expected values per size.
    function test_layout_data() {
        return [
            { tag: "608x500 window", w: 596, h: 446, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 300, 215], samples: [15, 235, 566, 196] },
            { tag: "610x390 window", w: 598, h: 336, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 302, 215], samples: [15, 235, 568, 86] },
            { tag: "794x1080 window", w: 782, h: 1026, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 486, 215], samples: [15, 235, 752, 776] },
            { tag: "700x700 window", w: 688, h: 646, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 392, 215], samples: [15, 235, 658, 396] },
            { tag: "794x1080 maximised", w: 794, h: 1038, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 498, 215], samples: [15, 235, 764, 788] },
            { tag: "300 high", w: 596, h: 300, top: 212,
              quick: [15, 5, 251, 207], stage: [281, 5, 300, 207], samples: [15, 227, 566, 58] },
            { tag: "308 high: ceiling", w: 596, h: 308, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 300, 215], samples: [15, 235, 566, 58] },
            { tag: "228 high: floor", w: 596, h: 228, top: 140,
              quick: [15, 5, 251, 135], stage: [281, 5, 300, 135], samples: [15, 155, 566, 58] },
            { tag: "200 high: under the floor", w: 596, h: 200, top: 140,
              quick: [15, 5, 251, 135], stage: [281, 5, 300, 135], samples: [15, 155, 566, 58] },
            { tag: "250.5 high: truncated", w: 596, h: 250.5, top: 162,
              quick: [15, 5, 251, 157], stage: [281, 5, 300, 157], samples: [15, 177, 566, 58.5] },
            { tag: "400 wide", w: 400, h: 446, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 180, 215], samples: [15, 235, 370, 196] },
            { tag: "476 wide", w: 476, h: 446, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 180, 215], samples: [15, 235, 446, 196] },
            { tag: "250 wide", w: 250, h: 446, top: 220,
              quick: [15, 5, 251, 215], stage: [281, 5, 180, 215], samples: [15, 235, 260, 196] }
        ]
    }

    function test_layout(data) {
        const dashboard = makeDashboard(data.w, data.h)
        compare(dashboard.topRowHeight, data.top)
        compare(dashboard.samplesY, data.top + 15)
        compare(rect(part(dashboard, "quickPanel")), data.quick)
        compare(rect(part(dashboard, "previewPanel")), data.stage)
        compare(rect(part(dashboard, "samplesPanel")), data.samples)
    }

    // The bindings follow a resize.
    function test_layoutFollowsSize() {
        const dashboard = makeDashboard(596, 446)
        dashboard.height = 300
        dashboard.width = 400
        compare(rect(part(dashboard, "previewPanel")), [281, 5, 180, 207])
        compare(rect(part(dashboard, "samplesPanel")), [15, 227, 370, 58])
    }

    function test_inputsHandedOn() {
        const dashboard = makeDashboard(596, 446)
        for (const name of ["quickPanel", "previewPanel", "samplesPanel"])
            compare(part(dashboard, name).backend, dashboard.backend, name)
        const timerButton = part(part(dashboard, "quickPanel"), "timerButton")
        verify(!timerButton.accentFill)
        dashboard.timerRunning = true
        verify(timerButton.accentFill, "the running stopwatch lights the timer button")
        dashboard.timerRunning = false
        verify(!timerButton.accentFill)
    }

    // Each panel request reaches the owner once, with its arguments.
    function test_requestsPassedUp_data() {
        return [
            { tag: "right click on the seventh slot", panel: "quickPanel", slot: 6, mouse: Qt.RightButton,
              expected: ["assign(6)"] },
            { tag: "click on a slot in edit mode", panel: "quickPanel", slot: 0, mouse: Qt.LeftButton, edit: true,
              expected: ["assign(0)"] },
            { tag: "middle click on the timer", panel: "quickPanel", control: "timerButton", mouse: Qt.MiddleButton,
              expected: ["timer()"] },
            { tag: "slides manager", panel: "quickPanel", control: "managerButton", mouse: Qt.LeftButton,
              expected: ["manager()"] },
            { tag: "cue window", panel: "previewPanel", control: "cueButton", mouse: Qt.RightButton,
              expected: ["preview()"] }
        ]
    }

    function test_requestsPassedUp(data) {
        sharedBackend.setSlides(false, [{ folderName: "Opening", mediaPaths: ["Content/Opening/a.jpg"] },
                                        {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}])
        sharedBackend.settingsMode = !!data.edit
        const dashboard = makeDashboard(596, 446)
        const panel = part(dashboard, data.panel)
        let target
        if (data.control) {
            target = part(panel, data.control)
        } else {
            waitForItemPolished(part(panel, "slotGrid"))
            target = part(panel, "slotRepeater").itemAt(data.slot)
        }
        mouseClick(target, target.width / 2, target.height / 2, data.mouse)
        compare(dashboard.requests, data.expected)
        sharedBackend.settingsMode = false
    }

    SignalSpy { id: editSpy; signalName: "editSampleRequested" }

    // The sample editor request arrives once, with the colour as a colour,
    // and in the main window opens the editor with the five values.
    function test_editSampleRequest() {
        const window = createTemporaryObject(mainComponent, testCase)
        tryCompare(window, "visible", true)
        const backend = window.backend
        backend.setSamples([
            { name: "Intro", path: "Samples/intro.wav", color: "#d1495b" },
            { name: "Applause", path: "Samples/applause.wav", color: "#2f9e73", volume: 0.5, stopSounds: true }
        ])
        backend.clearCalls()
        const dashboard = part(window.contentItem, "dashboard")
        editSpy.clear()
        editSpy.target = dashboard
        const samplesPanel = part(dashboard, "samplesPanel")
        waitForItemPolished(part(samplesPanel, "sampleFlow"))
        const dialog = part(window, "sampleDialog")
        compare(dialog.backend, backend)
        compare(dialog.parent, window.contentItem.Overlay.overlay)

        backend.settingsMode = true
        const applause = delegateAt(samplesPanel, "sampleTile", 1)
        mouseClick(applause, 20, 20, Qt.RightButton)
        compare(editSpy.count, 1)
        const args = editSpy.signalArguments[0]
        compare([args[0], args[1], args[2], args[3]], [1, "Applause", 0.5, true])
        compareColor(args[4], "#2f9e73", "colour")
        verify(typeof args[4] !== "string", "handed on as a colour value")
        tryCompare(dialog, "opened", true)
        compare([dialog.sampleIndex, dialog.sampleName, dialog.sampleVolume, dialog.sampleStopSounds],
                [1, "Applause", 0.5, true])
        compare(callTexts(backend), [])
        dialog.close()
        backend.settingsMode = false
    }
}
