pragma Singleton
import QtQuick

// What the operator is told about the host device: its example address (the
// one the backend names when no host is entered) and the help text of the
// host information window.
QtObject {
    readonly property string deviceAddress: "192.168.4.1"
    readonly property string exampleHost: deviceAddress + ":81"

    // One line feed between lines, none after the last.
    readonly property string text:
        "Как подключать host\n" +
        "\n" +
        "Для твоего ESP32 кода компьютер должен быть подключен к Wi-Fi DRAVENTOLIK_WIFI_NET. "
            + "Адрес host: " + exampleHost + ". "
            + "Приложение подключается как WebSocket-клиент к ws://" + exampleHost + "/ без TLS.\n" +
        "\n" +
        "Что должен сделать host\n" +
        "1. Слушать TCP-порт.\n" +
        "2. Принять обычный WebSocket upgrade.\n" +
        "3. Ответить HTTP 101 Switching Protocols.\n" +
        "4. После этого читать и отправлять текстовые WebSocket frames.\n" +
        "\n" +
        "Что приложение отправляет\n" +
        "После успешного подключения сразу уходят два текстовых сообщения:\n" +
        "HOST\n" +
        "HSFALSE\n" +
        "\n" +
        "Во время работы:\n" +
        "RIGHT - когда запускается фиксированный сэмпл OK.\n" +
        "WRONG - когда запускается фиксированный сэмпл NO.\n" +
        "\n" +
        "Что приложение принимает\n" +
        "Если host присылает текст Игрок 1 или Игрок 2, приложение запускает фиксированный сэмпл P1.\n" +
        "\n" +
        "Важно\n" +
        "Приложение не является WebSocket-сервером. Оно только подключается к внешнему host. "
            + "Если статус показывает timeout, чаще всего Windows не подключен к Wi-Fi ESP32, адрес "
            + deviceAddress + " недоступен или порт 81 закрыт. "
            + "Если TCP подключился, но upgrade отклонён, host не отвечает как WebSocket-сервер."
}
