/*
 * A byte ring kept by head and used; each region stops at the end of storage, so a wrapped span
 * takes two calls.
 */
#include "mixring.h"

MixRing::MixRing(qint64 capacityBytes)
    : bytes(size_t(qMax<qint64>(1, capacityBytes)))
{
}

char* MixRing::writeRegion(qint64& length)
{
    const qint64 tail = (head + used) % capacity();
    // Example: capacity 8, head 6, used 1: tail is 7, so length is 1 of the 7 free bytes.
    length = qMin(space(), capacity() - tail);
    return bytes.data() + tail;
}

void MixRing::commit(qint64 length)
{
    used += qBound<qint64>(0, length, space());
}

const char* MixRing::readRegion(qint64& length) const
{
    length = qMin(used, capacity() - head);
    return bytes.data() + head;
}

void MixRing::consume(qint64 length)
{
    length = qBound<qint64>(0, length, used);
    head = (head + length) % capacity();
    used -= length;
}
