#pragma once

#include <QByteArray>

#include "websocketframe.h"

// Takes frames one at a time from the front of a receive buffer, reassembles
// fragmented text messages and enforces the link's limits. A declared length
// is checked before the payload is waited for, so nothing is ever allocated
// by it and the buffer never has to hold more than one frame of at most
// MaxMessageBytes plus its header.
class WebSocketReader {
public:
    struct Event {
        enum Kind {
            NeedMore,  // no complete frame; nothing consumed
            Text,      // a whole text message, payload its UTF-8 bytes
            Ping,      // payload to be echoed in a pong
            Close,     // payload as received
            Skipped,   // a pong, a binary message or a fragment taken
            Failure,   // the connection must close with closeCode
        };
        Kind kind = NeedMore;
        QByteArray payload;
        quint16 closeCode = 0;
    };

    // Takes at most one frame from the front of buffer.
    Event take(QByteArray& buffer);

    // Forgets a message in progress (a new connection).
    void reset();

private:
    enum class Message { None, Text, Binary };

    Message message = Message::None;
    quint64 messageBytes = 0;  // payload taken so far for the message
    QByteArray fragments;      // text taken so far
};
