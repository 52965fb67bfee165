#pragma once

#include <QtGlobal>
#include <vector>

// Mixed sound waiting to be written to the sink, in bytes: what the sink
// did not take yet, or what was mixed ahead for the next write. Sized once,
// so neither side allocates. One thread uses it.
class MixRing {
public:
    explicit MixRing(qint64 capacityBytes);

    qint64 capacity() const { return qint64(bytes.size()); }
    qint64 available() const { return used; }
    qint64 space() const { return capacity() - used; }

    // The free room that follows the data without wrapping: fill it, then
    // commit what was filled.
    char* writeRegion(qint64& length);
    void commit(qint64 length);

    // The oldest data without wrapping: use it, then consume what was used.
    const char* readRegion(qint64& length) const;
    void consume(qint64 length);

private:
    std::vector<char> bytes;
    qint64 head = 0;  // oldest byte
    qint64 used = 0;
};
