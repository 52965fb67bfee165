#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <memory>

#include "pcmbuffer.h"

// Decoded PCM by file, so that a sound plays from memory after its first
// decoding. Least recently used files leave when the budget is exceeded; a
// file changed on disk is decoded again. Voices keep the buffer they play,
// so leaving the cache never cuts a sound. A sound too long to keep whole
// streams from its file: the cache remembers that, and each play of it
// decodes its own buffer.
class PcmCache {
public:
    PcmCache(qint64 budgetBytes, int channels, const PcmBuffer::Limits& limits = PcmBuffer::Limits());

    struct Lookup {
        std::shared_ptr<PcmBuffer> buffer;
        bool needsDecoding = false;  // new: the caller has it decoded
        bool streamed = false;       // a long sound: this buffer is for one play
    };
    // Thread-safe. Returns the cached buffer while the file is unchanged.
    Lookup acquire(const QString& filePath);
    // Thread-safe. The file's buffer turned out to stream: it is no use to a
    // later play, which decodes its own.
    void streamFrom(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer);

    // Thread-safe. Drops least recently used files beyond the budget.
    void trim();

    qint64 byteSize() const;
    int fileCount() const;

private:
    struct Entry {
        std::shared_ptr<PcmBuffer> buffer;  // none for a streamed file
        QDateTime modified;
        qint64 size = -1;
        quint64 lastUse = 0;
        bool streamed = false;
    };
    void trimLocked(const QString& keep);
    qint64 totalLocked() const;

    mutable QMutex lock;
    QHash<QString, Entry> entries;
    const qint64 budget;
    const int channels;
    const PcmBuffer::Limits limits;
    quint64 useCounter = 0;
};
