/*
 * Turns the front of a receive buffer into at most one Event per take() call. The frame header is
 * checked before its payload has arrived, so an oversized or malformed frame fails without waiting
 * for its bytes. A frame is then cut from the buffer and unmasked. Control frames are reported at
 * once and leave message state alone. Data frames update message, messageBytes and fragments,
 * which last between calls until a final frame or reset() clears them.
 */
#include "websocketreader.h"

namespace {

using Event = WebSocketReader::Event;

Event failure(quint16 code)
{
    Event event;
    event.kind = Event::Failure;
    event.closeCode = code;
    return event;
}

Event event(Event::Kind kind, QByteArray payload = {})
{
    Event result;
    result.kind = kind;
    result.payload = std::move(payload);
    return result;
}

}  // namespace

WebSocketReader::Event WebSocketReader::take(QByteArray& buffer)
{
    using namespace WebSocket;
    FrameHeader header;
    if (!readFrameHeader(buffer, header))
        return {};

    // No extension was negotiated, so no reserved bit may be set; the top
    // bit of a 64-bit length must be clear.
    if (header.reservedBits != 0 || (header.payloadLength >> 63) != 0)
        return failure(ProtocolError);

    // Opcodes with bit 0x8 set are control frames; they may come between fragments of a message,
    // so they never touch the message state.
    const bool control = header.opcode & 0x8;
    if (control) {
        if (header.opcode != Close && header.opcode != Ping && header.opcode != Pong)
            return failure(ProtocolError);
        if (!header.fin || header.payloadLength > MaxControlPayloadBytes)
            return failure(ProtocolError);
    } else {
        if (header.opcode != Continuation && header.opcode != Text && header.opcode != Binary)
            return failure(ProtocolError);
        // A continuation needs a message to continue; a new message must not
        // start inside another.
        if ((header.opcode == Continuation) != (message != Message::None))
            return failure(ProtocolError);
        // Compared as a subtraction so payloadLength plus taken cannot overflow: with a limit of
        // 1000 and 900 taken, a 200-byte continuation fails as 200 > 100.
        const quint64 taken = header.opcode == Continuation ? messageBytes : 0;
        if (header.payloadLength > MaxMessageBytes - taken)
            return failure(MessageTooBig);
    }

    const qsizetype payloadLength = qsizetype(header.payloadLength);
    // NeedMore leaves the buffer untouched, so the next call parses the same header again once
    // more bytes have come.
    if (buffer.size() - header.headerLength < payloadLength)
        return {};
    QByteArray payload = buffer.mid(header.headerLength, payloadLength);
    buffer.remove(0, header.headerLength + payloadLength);
    if (header.masked)
        applyMask(payload.data(), payload.size(), header.key);

    switch (header.opcode) {
    case Close:
        return event(Event::Close, payload);
    case Ping:
        return event(Event::Ping, payload);
    case Pong:
        return event(Event::Skipped);
    default:
        break;
    }

    if (header.opcode != Continuation) {
        message = header.opcode == Text ? Message::Text : Message::Binary;
        messageBytes = 0;
    }
    // Binary messages count toward the limit too, but their bytes are never kept.
    messageBytes += header.payloadLength;
    if (message == Message::Text)
        fragments += payload;
    if (!header.fin)
        return event(Event::Skipped);

    const bool text = message == Message::Text;
    // State is cleared before returning, so the next frame must start a new message.
    QByteArray whole = std::move(fragments);
    reset();
    return text ? event(Event::Text, whole) : event(Event::Skipped);
}

void WebSocketReader::reset()
{
    message = Message::None;
    messageBytes = 0;
    fragments.clear();
}
