#pragma once

#include <QString>
#include <QUrl>

// The address of the host device as the operator types it: "address:port",
// "address" alone, or a "ws://" / "wss://" URL.

// The example shown when the host field is empty: the host device's own
// address on its Wi-Fi network, with the port its server listens on.
inline constexpr char HostExampleAddress[] = "192.168.4.1:81";

inline constexpr quint16 HostDefaultPort = 80;

struct HostAddress {
    enum class Problem {
        None,
        Invalid,  // no usable host, a bad port, or user information
        Scheme,   // neither ws nor wss
    };

    Problem problem = Problem::Invalid;
    QString text;       // the trimmed text it was read from
    QUrl url;           // the text as a URL (scheme added when missing)
    QString host;       // fully decoded, an IPv6 address without brackets
    quint16 port = HostDefaultPort;
    bool secure = false;  // "wss": TLS over the TCP connection
};

// Reads trimmed text: "://" in the text marks a URL, anything else is taken
// as "ws://" followed by the text. A port of 0 cannot be connected to and
// counts as out of range.
HostAddress parseHostAddress(const QString& text);

// The host as written in an HTTP header: an IPv6 address in brackets.
QString hostForHeader(const QString& host);
