#include "pcmcache.h"

#include <QFileInfo>

PcmCache::PcmCache(qint64 budgetBytes, int channels)
    : budget(budgetBytes)
    , channels(channels)
{
}

PcmCache::Lookup PcmCache::acquire(const QString& filePath)
{
    const QFileInfo info(filePath);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();

    QMutexLocker locker(&lock);
    Entry& entry = entries[filePath];
    entry.lastUse = ++useCounter;
    Lookup lookup;
    if (!entry.buffer || entry.modified != modified || entry.size != size) {
        entry.buffer = std::make_shared<PcmBuffer>(channels);
        entry.modified = modified;
        entry.size = size;
        lookup.needsDecoding = true;
    }
    lookup.buffer = entry.buffer;
    trimLocked(filePath);
    return lookup;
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
            if (it.key() != keep && (oldest == entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == entries.end())
            return;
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
    for (const Entry& entry : entries)
        total += entry.buffer->byteSize();
    return total;
}

int PcmCache::fileCount() const
{
    QMutexLocker locker(&lock);
    return int(entries.size());
}
