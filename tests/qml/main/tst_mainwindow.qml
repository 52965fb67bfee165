import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo
import "../common"

// The main window: its settings, the three layers of its body in both looks,
// where title bar and dashboard sit, and saving on a platform close.
VantreloTestCase {
    id: testCase
    name: "MainWindow"

    Component { id: mainComponent; Main {} }

    function makeWindow() {
        const window = createTemporaryObject(mainComponent, testCase)
        tryCompare(window, "visible", true)
        waitForRendering(window.contentItem)
        return window
    }

    function setLook(window, maximized) {
        if (maximized)
            window.showMaximized()
        else
            window.showNormal()
        tryCompare(window, "maximized", maximized)
    }

    function test_settings() {
        const window = makeWindow()
        compare(window.backend, samplerBackend)
        compare(window.title, "VELMORANTE SAMPLER")
        compare([window.minimumWidth, window.minimumHeight, window.maximumWidth, window.maximumHeight],
                [610, 390, 794, 1080])
        compareColor(window.color, "transparent", "window colour")
        verify((window.flags & Qt.FramelessWindowHint) !== 0, "frameless")
        verify((window.flags & Qt.Window) !== 0, "a window")
        compareColor(window.background.color, "transparent", "background")

        // The one stage window, placed from the main window's position.
        const stage = findChild(window, "stageWindow")
        verify(stage !== null, "the stage window is declared")
        compare(stage.backend, window.backend)
        compare([stage.ownerX, stage.ownerY], [window.x, window.y])
        verify(!stage.visible, "hidden while the stage is closed")
    }

    function test_layers_data() {
        return [
            { tag: "normal", maximized: false, shadowInset: 3, frameInset: 5, shellInset: 1,
              radii: [17, 15, 14], shadowOpacity: 0.5 },
            { tag: "maximized", maximized: true, shadowInset: 0, frameInset: 0, shellInset: 0,
              radii: [0, 0, 0], shadowOpacity: 0 }
        ]
    }

    function test_layers(data) {
        const window = makeWindow()
        setLook(window, data.maximized)
        const shadow = part(window.contentItem, "windowShadow")
        const frame = part(window.contentItem, "frame")
        const shell = part(frame, "shell")
        const w = window.contentItem.width
        const h = window.contentItem.height
        compare([shadow.x, shadow.y, shadow.width, shadow.height],
                [data.shadowInset, data.shadowInset, w - 2 * data.shadowInset, h - 2 * data.shadowInset])
        compare([frame.x, frame.y, frame.width, frame.height],
                [data.frameInset, data.frameInset, w - 2 * data.frameInset, h - 2 * data.frameInset])
        compare([shell.x, shell.y, shell.width, shell.height],
                [data.shellInset, data.shellInset, frame.width - 2 * data.shellInset,
                 frame.height - 2 * data.shellInset])
        compare([shadow.radius, frame.radius, shell.radius], data.radii)
        compare(shadow.opacity, data.shadowOpacity)
        compareColor(shadow.color, AppTheme.shadow, "shadow fill")
        compareColor(frame.color, AppTheme.border, "frame fill")
        compareColor(shell.color, AppTheme.background, "shell fill")
        compare(shell.border.width, 1)
        compareColor(shell.border.color, AppTheme.alpha(AppTheme.accent, 0.2), "shell border")
        verify(shell.clip)
        if (!data.maximized) {
            // Concentric corners: every layer's corner centre 20 px in.
            compare(shadow.x + shadow.radius, 20)
            compare(frame.x + frame.radius, 20)
            compare(frame.x + shell.x + shell.radius, 20)
        }

        // Title bar across the shell's top, dashboard below it.
        const titleBar = part(shell, "titleBar")
        const dashboard = part(shell, "dashboard")
        compare([titleBar.x, titleBar.y, titleBar.width, titleBar.height], [0, 0, shell.width, 42])
        compare(titleBar.maximized, data.maximized)
        compare([dashboard.x, dashboard.y, dashboard.width, dashboard.height],
                [0, 42, shell.width, shell.height - 42])
        compare(dashboard.backend, window.backend)
        setLook(window, false)
    }

    // Back from maximised the normal look returns; minimised counts as not maximised.
    function test_lookFollowsVisibility() {
        const window = makeWindow()
        const shadow = part(window.contentItem, "windowShadow")
        setLook(window, true)
        compare(shadow.opacity, 0)
        setLook(window, false)
        compare(shadow.opacity, 0.5)
        compare(shadow.radius, 17)
        window.showMinimized()
        tryCompare(window, "visibility", Window.Minimized)
        verify(!window.maximized)
        compare(shadow.opacity, 0.5)
        window.showNormal()
    }

    // The dashboard fills the shell below the title bar at every size.
    function test_dashboardSize_data() {
        return [
            { tag: "610x390", w: 610, h: 390 },
            { tag: "700x760", w: 700, h: 760 },
            { tag: "794x1080", w: 794, h: 1080 }
        ]
    }

    function test_dashboardSize(data) {
        const window = makeWindow()
        window.width = data.w
        window.height = data.h
        const dashboard = part(window.contentItem, "dashboard")
        tryCompare(dashboard, "width", data.w - 12)
        compare(dashboard.height, data.h - 54)
        compare(part(dashboard, "quickPanel").width, 251)
    }

    // The title bar's help button opens the quick help over the whole window.
    function test_helpFromTitleBar_data() {
        return [{ tag: "left", mouse: Qt.LeftButton }, { tag: "right", mouse: Qt.RightButton },
                { tag: "middle", mouse: Qt.MiddleButton }]
    }

    function test_helpFromTitleBar(data) {
        const window = makeWindow()
        const help = findChild(window, "helpPopup")
        compare(help.parent, window.contentItem.Overlay.overlay)
        verify(!help.visible)
        mouseClick(part(window.contentItem, "helpButton"), 16, 15, data.mouse)
        tryCompare(help, "opened", true)
        compare([help.width, help.height], [560, Math.min(520, window.height - 60)])
        compare([help.x, help.y], [(window.width - help.width) / 2, (window.height - help.height) / 2])
        keyClick(Qt.Key_Escape)
        tryCompare(help, "visible", false)
    }

    // Every window's and popup's title is drawn whole at its size and weight:
    // the face standing in for "Segoe UI" must be about as wide as it.
    function test_titlesFit_data() {
        return [
            { tag: "quick help", host: "helpPopup", title: "title", open: h => h.open() },
            { tag: "sample editor", host: "sampleDialog", title: "title",
              open: h => h.openEditor(0, "Drum roll", 1, false, "#d1495b") },
            { tag: "slot assignment", host: "assignPopup", title: "title", open: h => h.openFor(0) },
            { tag: "host", host: "hostPopup", title: "title", open: h => h.open() },
            { tag: "host information", host: "hostInfoWindow", title: "title", open: h => h.openInfo() },
            { tag: "video remote", host: "remoteWindow", title: "title", open: h => h.openRemote() },
            { tag: "timer", host: "timerWindow", title: "title", open: h => h.openTimer() },
            { tag: "cue window", host: "previewSelectWindow", title: "headerText", open: h => h.openPreview() },
            { tag: "slides manager", host: "slideManagerWindow", title: "title", open: h => h.openManager() }
        ]
    }

    function test_titlesFit(data) {
        const window = makeWindow()
        const host = findChild(window, data.host)
        verify(host !== null, "no " + data.host)
        data.open(host)
        tryVerify(() => host.visible)
        const title = findChild(host.contentItem, data.title)
        verify(title !== null, "no title in " + data.host)
        waitForItemPolished(title)
        verify(title.width > 0)
        verify(title.implicitWidth <= title.width,
               JSON.stringify(title.text) + " needs " + title.implicitWidth + " px, has " + title.width
               + " (" + title.font.family + ")")
        if (host.close)
            host.close()
        else
            host.hide()
    }

    function test_platformCloseSaves() {
        const window = makeWindow()
        window.backend.clearCalls()
        window.close()
        tryCompare(window, "visible", false)
        compare(window.backend.calls.map(c => c.name), ["saveAll"])
    }
}
