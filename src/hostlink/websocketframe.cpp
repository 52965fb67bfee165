/*
 * Builds and reads WebSocket frame bytes without any socket or state. encodeFrame writes a masked
 * client frame with FIN set and picks the 7-bit, 16-bit or 64-bit length form. closePayload writes
 * a close code big-endian. readFrameHeader parses the header at a buffer's front and returns false
 * until all of its bytes have arrived.
 */
#include "websocketframe.h"

#include <QtEndian>

namespace WebSocket {

void applyMask(char* data, qsizetype size, const MaskKey& key)
{
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(quint8(data[i]) ^ key[i % 4]);
}

QByteArray encodeFrame(Opcode opcode, QByteArrayView payload, const MaskKey& key)
{
    const quint64 size = quint64(payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + MaxFrameHeaderBytes);
    frame.append(char(0x80 | opcode));
    // Up to 125 bytes fits the second byte; 126 bytes takes the 16-bit form, 70000 the 64-bit one.
    // The top bit marks the frame masked.
    if (size <= 125) {
        frame.append(char(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        char length[2];
        qToBigEndian(quint16(size), length);
        frame.append(length, 2);
    } else {
        frame.append(char(0x80 | 127));
        char length[8];
        qToBigEndian(size, length);
        frame.append(length, 8);
    }
    frame.append(reinterpret_cast<const char*>(key.data()), 4);
    // The copy is masked in place, so the caller's payload stays unchanged.
    const qsizetype start = frame.size();
    frame.append(payload.data(), payload.size());
    applyMask(frame.data() + start, payload.size(), key);
    return frame;
}

QByteArray closePayload(quint16 code)
{
    char bytes[2];
    qToBigEndian(code, bytes);
    return QByteArray(bytes, 2);
}

bool readFrameHeader(QByteArrayView bytes, FrameHeader& header)
{
    if (bytes.size() < 2)
        return false;
    const auto byte = [&](qsizetype i) { return quint8(bytes.at(i)); };
    header.fin = byte(0) & 0x80;
    header.reservedBits = (byte(0) >> 4) & 0x07;
    header.opcode = byte(0) & 0x0F;
    header.masked = byte(1) & 0x80;
    const quint8 shortLength = byte(1) & 0x7F;
    qsizetype length = 2;
    // Each extended form first needs its length bytes, e.g. four in all for 126.
    if (shortLength == 126) {
        if (bytes.size() < 4)
            return false;
        header.payloadLength = qFromBigEndian<quint16>(bytes.data() + 2);
        length = 4;
    } else if (shortLength == 127) {
        if (bytes.size() < 10)
            return false;
        header.payloadLength = qFromBigEndian<quint64>(bytes.data() + 2);
        length = 10;
    } else {
        header.payloadLength = shortLength;
    }
    if (header.masked) {
        if (bytes.size() < length + 4)
            return false;
        for (int i = 0; i < 4; ++i)
            header.key[i] = byte(length + i);
        length += 4;
    }
    header.headerLength = length;
    return true;
}

}  // namespace WebSocket
