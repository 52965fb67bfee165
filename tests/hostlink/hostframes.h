#pragma once

#include <QByteArray>

// A frame as a host sends it: unmasked, with the shortest length form unless
// the 64-bit form is asked for.
inline QByteArray hostFrame(quint8 firstByte, const QByteArray& payload, bool length64 = false)
{
    QByteArray frame(1, char(firstByte));
    const quint64 size = quint64(payload.size());
    if (length64 || size > 0xFFFF) {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((size >> shift) & 0xFF));
    } else if (size > 125) {
        frame.append(char(126));
        frame.append(char(size >> 8));
        frame.append(char(size & 0xFF));
    } else {
        frame.append(char(size));
    }
    return frame + payload;
}

// A header alone declaring a 64-bit payload length.
inline QByteArray hostHeader64(quint8 firstByte, quint64 length)
{
    QByteArray frame(1, char(firstByte));
    frame.append(char(127));
    for (int shift = 56; shift >= 0; shift -= 8)
        frame.append(char((length >> shift) & 0xFF));
    return frame;
}
