#pragma once

#include <array>

#include <QByteArray>
#include <QByteArrayView>

// WebSocket frames (version 13) as pure functions over bytes: the writer of
// the client's masked frames and the reader of one frame header.
namespace WebSocket {

enum Opcode : quint8 {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

enum CloseCode : quint16 {
    NormalClosure = 1000,
    GoingAway = 1001,
    ProtocolError = 1002,
    MessageTooBig = 1009,
};

// Largest text message (all its fragments) taken from the host.
inline constexpr quint64 MaxMessageBytes = 64 * 1024;
// Largest control frame payload the protocol allows.
inline constexpr quint64 MaxControlPayloadBytes = 125;
// 2 bytes, 8 of extended length, 4 of masking key.
inline constexpr qsizetype MaxFrameHeaderBytes = 14;

using MaskKey = std::array<quint8, 4>;

// Combines data byte i with key byte (i mod 4); undoes itself.
void applyMask(char* data, qsizetype size, const MaskKey& key);

// One whole frame with FIN set and the payload masked with key.
QByteArray encodeFrame(Opcode opcode, QByteArrayView payload, const MaskKey& key);

// The payload of a close frame carrying code.
QByteArray closePayload(quint16 code);

struct FrameHeader {
    bool fin = false;
    quint8 reservedBits = 0;  // RSV1 to RSV3, in the low three bits
    quint8 opcode = 0;
    bool masked = false;
    MaskKey key{};
    qsizetype headerLength = 0;  // bytes before the payload
    quint64 payloadLength = 0;   // as declared, unchecked
};

// Reads the header at the front of bytes; false while it is incomplete.
bool readFrameHeader(QByteArrayView bytes, FrameHeader& header);

}  // namespace WebSocket
