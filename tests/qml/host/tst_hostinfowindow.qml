import QtQuick
import Vantrelo

HostTestCase {
    id: testCase
    name: "HostInfoWindow"

    Component { id: infoComponent; HostInfoWindow {} }

    readonly property var expectedLines: [
        "Как подключать host",
        "",
        "Для твоего ESP32 кода компьютер должен быть подключен к Wi-Fi DRAVENTOLIK_WIFI_NET. Адрес host: 192.168.4.1:81. Приложение подключается как WebSocket-клиент к ws://192.168.4.1:81/ без TLS.",
        "",
        "Что должен сделать host",
        "1. Слушать TCP-порт.",
        "2. Принять обычный WebSocket upgrade.",
        "3. Ответить HTTP 101 Switching Protocols.",
        "4. После этого читать и отправлять текстовые WebSocket frames.",
        "",
        "Что приложение отправляет",
        "После успешного подключения сразу уходят два текстовых сообщения:",
        "HOST",
        "HSFALSE",
        "",
        "Во время работы:",
        "RIGHT - когда запускается фиксированный сэмпл OK.",
        "WRONG - когда запускается фиксированный сэмпл NO.",
        "",
        "Что приложение принимает",
        "Если host присылает текст Игрок 1 или Игрок 2, приложение запускает фиксированный сэмпл P1.",
        "",
        "Важно",
        "Приложение не является WebSocket-сервером. Оно только подключается к внешнему host. Если статус показывает timeout, чаще всего Windows не подключен к Wi-Fi ESP32, адрес 192.168.4.1 недоступен или порт 81 закрыт. Если TCP подключился, но upgrade отклонён, host не отвечает как WebSocket-сервер."
    ]

    function make() {
        return createTemporaryObject(infoComponent, testCase)
    }

    function test_window() {
        const info = make()
        verify(!info.visible)
        compare(info.title, "VELMORANTE SAMPLER / Host info")
        compare([info.width, info.height, info.minimumWidth, info.minimumHeight], [560, 520, 460, 360])
        compare(info.flags, Qt.Window | Qt.FramelessWindowHint)
        compareColor(info.color, "transparent")
        compare([info.ownerX, info.ownerY], [0, 0])
    }

    function test_text() {
        const info = make()
        const lines = part(info.contentItem, "helpText").text.split("\n")
        compare(lines.length, expectedLines.length)
        for (let i = 0; i < expectedLines.length; ++i)
            compare(lines[i], expectedLines[i], "line " + (i + 1))
    }

    // The address in the help text is the one the backend asks for when no
    // host is entered.
    function test_addressIsTheBackendsExample() {
        const backend = makeBackend()
        compare(HostHelp.exampleHost, backend.hostExampleAddress())
        compare(part(make().contentItem, "helpText").text.split(backend.hostExampleAddress()).length, 3)
    }

    // Selectable, not editable.
    function test_readOnlySelectable() {
        const info = make()
        showWindow(info)
        const area = part(info.contentItem, "helpText")
        const before = area.text
        mouseClick(area, 30, 20)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Backspace)
        compare(area.text, before)
        mousePress(area, 16, 18)
        mouseMove(area, 140, 18)
        mouseRelease(area, 140, 18)
        verify(area.selectedText.length > 0)
        compare(area.text, before)
    }

    // At its smallest the text scrolls vertically and wraps inside the view.
    function test_scrollsAtTheMinimumSize() {
        const info = make()
        showWindow(info)
        // The platform keeps a resize above the minimum; here it is set.
        info.width = info.minimumWidth
        info.height = info.minimumHeight
        const view = part(info.contentItem, "scrollView")
        const area = part(info.contentItem, "helpText")
        tryCompare(area, "width", view.availableWidth)
        verify(view.contentHeight > view.availableHeight, "content " + view.contentHeight)
        verify(view.contentWidth <= view.availableWidth, "content width " + view.contentWidth)
    }

    function test_placement_data() {
        return [
            { tag: "owner at 300,200", ownerX: 300, ownerY: 200, x: 420, y: 286 },
            { tag: "owner on a screen to the left", ownerX: -1000, ownerY: 10, x: 40, y: 96 },
            { tag: "owner above the top", ownerX: 0, ownerY: -100, x: 120, y: 40 },
            { tag: "both raised", ownerX: -80, ownerY: -46, x: 40, y: 40 },
            { tag: "fractions cut toward zero", ownerX: 10.7, ownerY: 20.9, x: 130, y: 106 }
        ]
    }

    function test_placement(data) {
        const info = make()
        info.ownerX = data.ownerX
        info.ownerY = data.ownerY
        info.openInfo()
        verify(info.visible)
        compare([info.ownerX, info.ownerY], [data.ownerX, data.ownerY])
        compare([info.x, info.y], [data.x, data.y])
        // Moved and enlarged, then asked for again: back in place, size kept.
        info.x = 800
        info.width = 700
        info.openInfo()
        compare([info.x, info.y, info.width], [data.x, data.y, 700])
    }

    function test_resizeHandles_data() {
        return [
            { tag: "right", name: "rightHandle", edge: Qt.RightEdge, rect: [552, 0, 8, 520] },
            { tag: "bottom", name: "bottomHandle", edge: Qt.BottomEdge, rect: [0, 512, 560, 8] },
            { tag: "corner", name: "cornerHandle", edge: Qt.RightEdge | Qt.BottomEdge, rect: [547, 507, 13, 13] }
        ]
    }

    function test_resizeHandles(data) {
        const info = make()
        showWindow(info)
        const handle = part(info.contentItem, data.name)
        compare(handle.edge, data.edge)
        compare([handle.x, handle.y, handle.width, handle.height], data.rect)
    }

    function test_closeAndHeader_data() {
        return headerButtonCases()
    }

    function test_closeAndHeader(data) {
        checkCloseAndHeader(make(), data)
    }
}
