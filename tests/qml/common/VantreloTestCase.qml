import QtQuick
import QtTest

// A visible TestCase (so mouse events reach its items and they render) with
// helpers shared by the QML test folders.
TestCase {
    id: testCase

    width: 400
    height: 300
    visible: true
    when: windowShown

    TextMetrics { id: lineMetrics }

    // Every wait for an event ends at one ceiling, whatever time a test
    // names: a wait ends as soon as its event comes, and on a busy machine
    // any shorter time can pass before it does. VANTRELO_TEST_TIME_FACTOR
    // stretches it (the harness reads it, as tests/support/testtime.h does).
    readonly property int timeFactor: testTimeFactor
    readonly property int ceiling: 60000 * timeFactor

    TestUtil { id: caller }

    // Processes events until the condition holds or the ceiling passes.
    function waitUntil(condition) {
        const deadline = Date.now() + ceiling
        if (!condition())
            wait(0)
        while (!condition() && Date.now() < deadline)
            wait(50)
    }

    // Lets ms pass, stretched by the factor: how long a check that nothing
    // happens gives it the chance to happen anyway, on a slower machine too.
    function waitScaled(ms) {
        wait(ms * testCase.timeFactor)
    }

    function tryVerify(condition, timeout, msg) {
        waitUntil(condition)
        if (!qtest_results.verify(condition(), msg === undefined ? "function returned false" : msg,
                                  caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    function tryCompare(obj, prop, value, timeout, msg) {
        waitUntil(() => qtest_compareInternal(obj[prop], value))
        const actual = obj[prop]
        if (!qtest_results.compare(qtest_compareInternal(actual, value), msg === undefined ? "property " + prop : msg,
                                   qtest_results.stringify(actual), qtest_results.stringify(value),
                                   caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    function waitForRendering(item, timeout) {
        return qtest_results.waitForRendering(item, ceiling)
    }

    // A shown tool tip is as wide as its longest line plus its padding.
    function compareToolTipWidth(tip) {
        lineMetrics.font = tip.contentItem.font
        let widest = 0
        for (const line of tip.text.split("\n")) {
            lineMetrics.text = line
            widest = Math.max(widest, lineMetrics.advanceWidth)
        }
        fuzzyCompare(tip.width, widest + tip.leftPadding + tip.rightPadding, 1,
                     "tool tip width for " + JSON.stringify(tip.text))
    }

    // Colours are compared by value; the message shows both sides.
    function compareColor(actual, expected, what) {
        verify(Qt.colorEqual(actual, expected),
               (what ? what + ": " : "") + "got " + actual + ", expected " + expected)
    }

    // An inner item of a component, found by its objectName.
    function part(parentItem, name) {
        const found = findChild(parentItem, name)
        verify(found !== null, "no child named " + name)
        return found
    }

    // Shows a secondary window (through `open` when given) and waits until it
    // is exposed, so that mouse events reach its items.
    function showWindow(window, open) {
        if (open === undefined)
            window.show()
        else
            open()
        tryVerify(() => window.visible && window.width > 0)
        waitForRendering(window.contentItem)
    }

    // A delegate's row: its row in librarySlides for slide cards and rows,
    // its model index for the others; undefined outside a model.
    function rowOf(d) {
        return d.libraryIndex !== undefined ? d.libraryIndex : d.index
    }

    // The delegates named `name` below `root`, in row order (in child order
    // where any of them has no row).
    function delegates(root, name) {
        const found = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === name)
                    found.push(child)
                else
                    walk(child)
            }
        }
        walk(root)
        return found.every(d => rowOf(d) !== undefined) ? found.sort((a, b) => rowOf(a) - rowOf(b)) : found
    }

    function delegateAt(root, name, row) {
        for (const d of delegates(root, name)) {
            if (rowOf(d) === row)
                return d
        }
        fail("no " + name + " for row " + row)
    }

    // A fake backend's recorded calls, as "name(arg, …)" texts for readable
    // comparisons.
    function callTexts(backend) {
        return backend.calls.map(call => call.name + "(" + call.args.map(a => String(a)).join(", ") + ")")
    }

        // Whether a grabbed pixel is near a colour (each channel within tolerance).
    function pixelNear(image, x, y, expected, tolerance) {
        const p = image.pixel(x, y)
        const e = Qt.tint(expected, "transparent") // accepts colour names and strings
        const t = tolerance === undefined ? 0.06 : tolerance
        return Math.abs(p.r - e.r) <= t && Math.abs(p.g - e.g) <= t && Math.abs(p.b - e.b) <= t
    }

    // Puts the pointer in one state over an item: "idle" (away from it),
    // "hover", "pressed", or "pressed off" (pressed, then dragged away).
    // Call releasePointer() afterwards for the pressed states.
    function drivePointer(item, state) {
        const away = [item.width + 40, item.height + 40]
        if (state === "idle") {
            mouseMove(item, away[0], away[1])
        } else if (state === "hover") {
            mouseMove(item, 3, 3)
        } else {
            mousePress(item, 3, 3)
            if (state === "pressed off")
                mouseMove(item, away[0], away[1])
        }
    }

    // Moves away first, as a real pointer does: a synthetic release alone
    // would still count as a click where the press was.
    function releasePointer(item) {
        mouseMove(item, item.width + 40, item.height + 40)
        mouseRelease(item, item.width + 40, item.height + 40)
    }
}
