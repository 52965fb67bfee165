#pragma once

#include <QStringList>

#include "audio/audioengine.h"
#include "audio/pcmbuffer.h"
#include "audio/pcmcache.h"
#include "backend/playback.h"
#include "backend/samplerbackend.h"
#include "store/samplelistmodel.h"
#include "store/savequeue.h"

// What tests read back from the backend and its models.

// The backend's playback bookkeeping, and through it the audio engine.
inline Playback& playbackOf(SamplerBackend& backend)
{
    auto* playback = backend.findChild<Playback*>(QStringLiteral("playback"), Qt::FindDirectChildrenOnly);
    if (!playback)
        qFatal("the backend has no child named \"playback\"");
    return *playback;
}

// Waits until every save asked for so far is on disk: the catalog, the
// backend's or one of its own, writes its JSON files on a thread of its own.
inline void flushSaves(QObject& owner)
{
    auto* saves = owner.findChild<SaveQueue*>(QStringLiteral("saves"));
    if (!saves)
        qFatal("no save queue named \"saves\" below the object");
    saves->flush();
}

inline QString statusOf(const SamplerBackend& backend)
{
    return backend.property("statusMessage").toString();
}

// Puts a known text on the status line through a real operation (a message
// to a host that is not connected) and returns it: an operation that reports
// nothing leaves it there.
inline QString markStatus(SamplerBackend& backend)
{
    backend.sendHostMessage(QStringLiteral("mark"));
    return statusOf(backend);
}

inline QStringList sampleNames(const SampleListModel& model)
{
    QStringList names;
    for (const SampleData& sample : model.items())
        names.append(sample.name);
    return names;
}

// Whether every file, already asked for (played or preloaded), is in memory
// whole: from then on its plays start from memory and the cache keeps its size.
inline bool allDecoded(Playback& playback, const QStringList& paths)
{
    PcmCache& cache = playback.engine().pcmCache();
    for (const QString& path : paths) {
        if (cache.acquire(path).buffer->isDecoding())
            return false;
    }
    return true;
}
