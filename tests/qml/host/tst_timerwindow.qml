import QtQuick
import Vantrelo

HostTestCase {
    id: testCase
    name: "TimerWindow"

    Component { id: timerComponent; TimerWindow {} }

    function make() {
        return createTemporaryObject(timerComponent, testCase)
    }

    function test_window() {
        const timer = make()
        verify(!timer.visible)
        compare(timer.seconds, 0)
        compare(timer.running, false)
        compare(timer.title, "VELMORANTE SAMPLER / Timer")
        compare([timer.width, timer.height, timer.minimumWidth, timer.minimumHeight], [330, 188, 300, 170])
        compare(timer.flags, Qt.FramelessWindowHint | Qt.Tool)
        compareColor(timer.color, "transparent")
        compare(part(timer.contentItem, "display").text, "00:00:00")
    }

    function test_format_data() {
        return [
            { tag: "zero", seconds: 0, text: "00:00:00" },
            { tag: "nine", seconds: 9, text: "00:00:09" },
            { tag: "ten", seconds: 10, text: "00:00:10" },
            { tag: "59", seconds: 59, text: "00:00:59" },
            { tag: "one minute", seconds: 60, text: "00:01:00" },
            { tag: "3599", seconds: 3599, text: "00:59:59" },
            { tag: "one hour", seconds: 3600, text: "01:00:00" },
            { tag: "one day", seconds: 86400, text: "24:00:00" },
            { tag: "100 h less 1 s", seconds: 359999, text: "99:59:59" },
            { tag: "100 h", seconds: 360000, text: "100:00:00" },
            { tag: "1000 h", seconds: 3600000, text: "1000:00:00" }
        ]
    }

    function test_format(data) {
        const timer = make()
        timer.seconds = data.seconds
        compare(part(timer.contentItem, "display").text, data.text)
    }

    function test_tickPastOneHundredHours() {
        const timer = make()
        timer.seconds = 359999
        timer.running = true
        tryCompare(part(timer.contentItem, "display"), "text", "100:00:00", 3000)
    }

    function test_buttons_data() {
        return [
            { tag: "left", button: Qt.LeftButton },
            { tag: "right", button: Qt.RightButton },
            { tag: "middle", button: Qt.MiddleButton }
        ]
    }

    // Start, Pause and Reset act alike for every mouse button.
    function test_buttons(data) {
        const timer = make()
        showWindow(timer)
        const start = part(timer.contentItem, "startButton")
        verify(!start.accentFill)

        clickPart(timer.contentItem, "startButton", data.button)
        verify(timer.running)
        verify(start.accentFill)
        tryCompare(timer, "seconds", 1, 3000)

        clickPart(timer.contentItem, "pauseButton", data.button)
        verify(!timer.running)
        verify(!start.accentFill)
        compare(timer.seconds, 1)

        clickPart(timer.contentItem, "startButton", data.button)
        clickPart(timer.contentItem, "resetButton", data.button)
        verify(!timer.running)
        compare(timer.seconds, 0)
        compare(part(timer.contentItem, "display").text, "00:00:00")
        verify(!start.accentFill)

        // Reset while stopped: only the count changes.
        timer.seconds = 42
        clickPart(timer.contentItem, "resetButton", data.button)
        compare(timer.seconds, 0)
        verify(!timer.running)
        verify(timer.visible)
    }

    function test_iconsAndLooks() {
        const timer = make()
        const expected = [["startButton", "play", "Start", false], ["pauseButton", "pause", "Pause", false],
                          ["resetButton", "close", "Reset", true]]
        for (const [name, icon, tip, danger] of expected) {
            const button = part(timer.contentItem, name)
            compare([button.iconName, button.tip, button.dangerFill, button.side, button.iconSize],
                    [icon, tip, danger, 34, 17], name)
        }
    }

    // Started with the stopwatch, so both fall due together and a busy
    // machine delays them alike.
    Timer {
        id: reference
        property double firedAt: 0
        interval: 1000
        onTriggered: firedAt = Date.now()
    }

    // A second Start half-way through an interval keeps the tick where it
    // was: it comes with a second begun at the first Start, not half a
    // second later.
    function test_startWhileRunningKeepsTheInterval() {
        const timer = make()
        let tickAt = 0
        timer.secondsChanged.connect(() => { if (tickAt === 0) tickAt = Date.now() })
        reference.firedAt = 0
        timer.running = true
        reference.start()
        wait(500)
        part(timer.contentItem, "startButton").clicked({ button: Qt.LeftButton })
        verify(timer.running)
        tryVerify(() => tickAt > 0 && reference.firedAt > 0, 5000)
        verify(Math.abs(tickAt - reference.firedAt) < 250,
               "first tick " + (tickAt - reference.firedAt) + " ms after the reference second")
    }

    // Pause drops the part-second; the next Start waits a full interval.
    function test_pauseDropsTheFraction() {
        const timer = make()
        timer.running = true
        tryCompare(timer, "seconds", 1, 3000)
        wait(500)
        timer.running = false
        timer.running = true
        const restarted = Date.now()
        tryCompare(timer, "seconds", 2, 3000)
        const elapsed = Date.now() - restarted
        verify(elapsed >= 950, "tick " + elapsed + " ms after Start")
    }

    function test_countsOnWhileHidden() {
        const timer = make()
        showWindow(timer, timer.openTimer)
        timer.running = true
        clickPart(timer.contentItem, "closeButton")
        verify(!timer.visible)
        verify(timer.running)
        tryCompare(timer, "seconds", 1, 3000)
        timer.openTimer()
        verify(timer.visible)
        verify(timer.running)
        verify(timer.seconds >= 1)
    }

    // openTimer sets no position: the window comes back where it was left.
    function test_placement() {
        const timer = make()
        timer.openTimer()
        tryVerify(() => timer.visible)
        timer.x = 333
        timer.y = 222
        timer.hide()
        timer.openTimer()
        compare([timer.x, timer.y], [333, 222])
    }

    function test_closeAndHeaderTakeTheLeftButtonOnly_data() {
        return [
            { tag: "right", button: Qt.RightButton },
            { tag: "middle", button: Qt.MiddleButton }
        ]
    }

    function test_closeAndHeaderTakeTheLeftButtonOnly(data) {
        const timer = make()
        showWindow(timer)
        clickPart(timer.contentItem, "closeButton", data.button)
        verify(timer.visible)
        const drag = part(timer.contentItem, "dragArea")
        const title = part(timer.contentItem, "title")
        mousePress(title, 5, 5, data.button)
        verify(!drag.pressed)
        mouseRelease(title, 5, 5, data.button)
        mousePress(title, 5, 5, Qt.LeftButton)
        verify(drag.pressed)
        mouseRelease(title, 5, 5, Qt.LeftButton)
        mousePress(part(timer.contentItem, "closeButton"), 5, 5, Qt.LeftButton)
        verify(!drag.pressed)
        mouseRelease(part(timer.contentItem, "closeButton"), 5, 5, Qt.LeftButton)
        verify(!timer.visible)
    }
}
