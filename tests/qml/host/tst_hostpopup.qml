import QtQuick
import QtQuick.Controls
import QtTest
import Vantrelo

HostTestCase {
    id: testCase
    name: "HostPopup"

    // The popup's parent, as the main window's overlay would be.
    Item {
        id: stage
        width: testCase.width
        height: testCase.height
    }

    // The backend keeps savedHost trimmed; the recording fake stores what it
    // is given, so this stand-in shows the round trip through a trimming owner.
    Component {
        id: trimmingBackend
        QtObject {
            property string savedHost: ""
            property string statusMessage: ""
            onSavedHostChanged: {
                const trimmed = savedHost.trim()
                if (trimmed !== savedHost)
                    savedHost = trimmed
            }
        }
    }

    Component { id: popupComponent; HostPopup {} }

    function make(backend) {
        stage.width = testCase.width
        return createTemporaryObject(popupComponent, testCase,
                                     { parent: stage, backend: backend === undefined ? makeBackend() : backend })
    }

    function openPopup(popup) {
        popup.open()
        tryCompare(popup, "opened", true)
        mouseMove(testCase, 1, 1)
    }

    function control(popup, name) {
        return part(popup.contentItem, name)
    }

    function typeInto(field, text) {
        for (const ch of text)
            keyClick(ch)
    }

    function test_popup() {
        const popup = make()
        verify(!popup.visible)
        verify(popup.modal)
        verify(popup.focus)
        compare(popup.closePolicy, Popup.CloseOnEscape | Popup.CloseOnPressOutside)
        compare(control(popup, "title").text, "Host")
        compare(control(popup, "hostField").placeholderText, "192.168.4.1:81")
        compare(control(popup, "hostField").placeholderText, popup.backend.hostExampleAddress())
        compare(control(popup, "connectButton").accentFill, true)
    }

    function test_size_data() {
        return [
            { tag: "wide window", parentWidth: 800, width: 380 },
            { tag: "420 wide", parentWidth: 420, width: 380 },
            { tag: "narrow window", parentWidth: 300, width: 260 }
        ]
    }

    function test_size(data) {
        const popup = make()
        stage.width = data.parentWidth
        openPopup(popup)
        compare([popup.width, popup.height], [data.width, 236])
        compare(popup.x, (data.parentWidth - data.width) / 2)
        compare(popup.y, (stage.height - 236) / 2)
    }

    // The field shows savedHost, and each keystroke writes back at once.
    function test_fieldRoundTrip() {
        const backend = makeBackend()
        backend.savedHost = "10.0.0.7:81"
        const popup = make(backend)
        openPopup(popup)
        const field = control(popup, "hostField")
        compare(field.text, "10.0.0.7:81")
        mouseClick(field)
        field.cursorPosition = field.text.length
        keyClick(Qt.Key_Backspace)
        compare(backend.savedHost, "10.0.0.7:8")
        typeInto(field, "2")
        compare(backend.savedHost, "10.0.0.7:82")
        backend.savedHost = "ws://127.0.0.1:9000"
        compare(field.text, "ws://127.0.0.1:9000")
        // Nothing is reset on closing; reopening shows the stored address.
        popup.close()
        tryCompare(popup, "visible", false)
        backend.savedHost = "host.local:81"
        openPopup(popup)
        compare(field.text, "host.local:81")
    }

    function test_spaceAtTheEndVanishes() {
        const backend = createTemporaryObject(trimmingBackend, testCase)
        backend.savedHost = "10.0.0.7:81"
        const popup = make(backend)
        openPopup(popup)
        const field = control(popup, "hostField")
        mouseClick(field)
        field.cursorPosition = field.text.length
        keyClick(Qt.Key_Space)
        compare(field.text, "10.0.0.7:81")
        compare(backend.savedHost, "10.0.0.7:81")
        field.cursorPosition = 4
        keyClick(Qt.Key_Space)
        compare(field.text, "10.0 .0.7:81")
    }

    function test_buttons_data() {
        return [
            { tag: "Connect", button: "connectButton", calls: ["connectHost(127.0.0.1:81)"] },
            { tag: "Off", button: "offButton", calls: ["disconnectHost()"] },
            { tag: "Info", button: "infoButton", calls: [], info: 1 }
        ]
    }

    // No button closes the popup; each answers the left button only.
    function test_buttons(data) {
        const backend = makeBackend()
        backend.savedHost = "127.0.0.1:81"
        const popup = make(backend)
        const infoSpy = createTemporaryObject(spyComponent, testCase, { target: popup, signalName: "infoRequested" })
        openPopup(popup)
        const button = control(popup, data.button)
        mouseClick(button, button.width / 2, button.height / 2, Qt.RightButton)
        mouseClick(button, button.width / 2, button.height / 2, Qt.MiddleButton)
        compare(callTexts(backend), [])
        compare(infoSpy.count, 0)
        mouseClick(button, button.width / 2, button.height / 2, Qt.LeftButton)
        compare(callTexts(backend), data.calls)
        compare(infoSpy.count, data.info === undefined ? 0 : data.info)
        verify(popup.opened)
    }

    Component { id: spyComponent; SignalSpy {} }

    function test_enterConnectsWithTheFieldsText_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, host: "192.168.4.1:81" },
            { tag: "Enter", key: Qt.Key_Enter, host: "192.168.4.1:81" },
            { tag: "empty", key: Qt.Key_Return, host: "" }
        ]
    }

    function test_enterConnectsWithTheFieldsText(data) {
        const backend = makeBackend()
        backend.savedHost = data.host
        const popup = make(backend)
        openPopup(popup)
        mouseClick(control(popup, "hostField"))
        keyClick(data.key)
        compare(callTexts(backend), ["connectHost(" + data.host + ")"])
        verify(popup.opened)
    }

    function test_status_data() {
        return [
            { tag: "empty", text: "" },
            { tag: "plain", text: "Connecting to 127.0.0.1:81..." },
            { tag: "markup stays text", text: "Received from host: <b>hi</b><img src=\"http://example.invalid/x.png\">. Playing P1." }
        ]
    }

    // The status line is shown as it is, never as rich text.
    function test_status(data) {
        const backend = makeBackend()
        backend.setState({ statusMessage: data.text })
        const popup = make(backend)
        openPopup(popup)
        const status = control(popup, "status")
        compare(status.text, data.text)
        compare(status.textFormat, Text.PlainText)
        compareColor(status.color, AppTheme.muted)
        backend.setState({ statusMessage: "Host disconnected." })
        compare(status.text, "Host disconnected.")
    }

    function test_longStatusWrapsAndElides() {
        const backend = makeBackend()
        backend.setState({ statusMessage: "Received from host: " + "word ".repeat(120) + ". Playing P1." })
        const popup = make(backend)
        openPopup(popup)
        const status = control(popup, "status")
        verify(status.lineCount > 1, "lines " + status.lineCount)
        verify(status.truncated)
        // Read whole on the pointer's rest.
        const tip = part(status, "wholeTip")
        mouseMove(status, 40, 5)
        tryCompare(tip, "visible", true)
        compare(part(tip.contentItem, "wholeText").text, status.text)
        const buttons = control(popup, "connectButton")
        verify(status.mapToItem(popup.contentItem, 0, status.height).y
               <= buttons.mapToItem(popup.contentItem, 0, 0).y, "status overlaps the buttons")
    }

    function test_escapeAndPressOutsideClose() {
        const popup = make()
        openPopup(popup)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        openPopup(popup)
        mouseClick(testCase, 3, 3)
        tryCompare(popup, "visible", false)
    }
}
