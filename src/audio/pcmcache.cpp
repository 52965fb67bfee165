/*
 * Maps each file path to its decoded buffer, guarded by one mutex. acquire() hands out the stored
 * buffer while the file's modification time and size are unchanged, and makes a new one otherwise.
 * A file marked streamed gets a fresh buffer on every call that is never stored. trimLocked()
 * evicts entries that hold a buffer, least recently used first, until the total fits the budget.
 */
#include "pcmcache.h"

#include <QFileInfo>

PcmCache::PcmCache(qint64 budgetBytes, int channels, const PcmBuffer::Limits& limits)
    : budget(budgetBytes)
    , channels(channels)
    , limits(limits)
{
}

PcmCache::Lookup PcmCache::acquire(const QString& filePath)
{
    const QFileInfo info(filePath);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();

    QMutexLocker locker(&lock);
    // A new path gets size -1, which no real size matches, so its first acquire counts as changed
    // and creates a buffer.
    Entry& entry = entries[filePath];
    entry.lastUse = ++useCounter;
    const bool changed = entry.modified != modified || entry.size != size;
    if (changed) {
        entry.modified = modified;
        entry.size = size;
        // A changed file may now be short enough to keep whole, so it is tried unstreamed again.
        entry.streamed = false;
    }
    Lookup lookup;
    lookup.streamed = entry.streamed;
    if (entry.streamed) {
        // Not stored in the entry, so it never counts against the budget.
        lookup.buffer = std::make_shared<PcmBuffer>(channels, limits);
        lookup.needsDecoding = true;
        return lookup;
    }
    if (!entry.buffer || changed) {
        entry.buffer = std::make_shared<PcmBuffer>(channels, limits);
        lookup.needsDecoding = true;
    }
    lookup.buffer = entry.buffer;
    trimLocked(filePath);
    return lookup;
}

void PcmCache::streamFrom(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer)
{
    std::shared_ptr<PcmBuffer> released;  // may free memory: after the lock
    QMutexLocker locker(&lock);
    const auto it = entries.find(filePath);
    // A buffer replaced since, by a changed file, leaves the newer one in place.
    if (it == entries.end() || it->buffer != buffer)
        return;
    released = std::move(it->buffer);
    it->streamed = true;
}

void PcmCache::trim()
{
    QMutexLocker locker(&lock);
    trimLocked(QString());
}

// The file just asked for stays even when it alone exceeds the budget.
void PcmCache::trimLocked(const QString& keep)
{
    qint64 total = totalLocked();
    while (total > budget) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->buffer && it.key() != keep && (oldest == entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == entries.end())
            return;
        // Subtracting the evicted size avoids summing everything again.
        total -= oldest->buffer->byteSize();
        entries.erase(oldest);
    }
}

qint64 PcmCache::byteSize() const
{
    QMutexLocker locker(&lock);
    return totalLocked();
}

qint64 PcmCache::totalLocked() const
{
    qint64 total = 0;
    for (const Entry& entry : entries) {
        if (entry.buffer)
            total += entry.buffer->byteSize();
    }
    return total;
}

int PcmCache::fileCount() const
{
    QMutexLocker locker(&lock);
    int count = 0;
    for (const Entry& entry : entries)
        count += entry.buffer ? 1 : 0;
    return count;
}
