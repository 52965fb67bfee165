// Playback: the list of running sounds, the rows' playing flags and the
// pause state, over the audio engine's voices.
#include "samplerbackend.h"

#include <QFileInfo>

#include "backendconstants.h"
#include "backendlog.h"
#include "hostlink/hostprotocol.h"

void SamplerBackend::connectAudioEngine()
{
    // Both arrive queued from the engine's output thread: an entry is never
    // released inside the engine's own call.
    connect(&sound, &AudioEngine::voiceFinished, this, &SamplerBackend::cleanupFinishedPlayback);
    connect(&sound, &AudioEngine::voiceFailed, this, [this](quint64 voice, const QString& errorText) {
        // A stopped sound reports nothing any more.
        if (playbackIndexOf(voice) < 0) {
            qCDebug(lcAudio) << "a stopped sound failed:" << errorText;
            return;
        }
        if (!errorText.isEmpty())
            setStatus(QStringLiteral("Audio error: ") + errorText);
        cleanupFinishedPlayback(voice);
    });
    // Sounds carry on by the clock, unheard: the operator must know.
    connect(&sound, &AudioEngine::outputLost, this, [this](const QString& reason) {
        qCWarning(lcAudio) << "output lost:" << reason;
        setStatus(QStringLiteral("Audio error: ") + reason);
    });
}

void SamplerBackend::playSample(int index, bool advanceSlide)
{
    if (settingsMode)
        return;
    if (!startPlayback(&samples, index, true, nullptr))
        return;
    if (advanceSlide)
        nextSlide();
}

void SamplerBackend::stopSample(int index)
{
    removeActiveFor(&samples, index);
}

void SamplerBackend::stopAllSamples()
{
    while (!activePlaybacks.isEmpty())
        cleanupPlaybackEntry(int(activePlaybacks.size()) - 1, true);
}

void SamplerBackend::togglePause()
{
    audioPaused = !audioPaused;
    for (const ActivePlayback& entry : std::as_const(activePlaybacks))
        sound.setPaused(entry.voice, audioPaused);
    emit audioPausedChanged();
}

void SamplerBackend::playFixedSample(int index, bool advanceSlide)
{
    if (settingsMode) {
        replaceFixedSample(index);
        return;
    }
    if (!startPlayback(&fixedSamples, index, true, nullptr))
        return;
    if (index == 1)
        sendHostMessage(QString::fromLatin1(HostProtocol::Right));
    else if (index == 2)
        sendHostMessage(QString::fromLatin1(HostProtocol::Wrong));
    if (advanceSlide)
        nextSlide();
}

bool SamplerBackend::startPlayback(SampleListModel* model, int row, bool reportMissing, QObject* owner)
{
    const SampleData* record = model ? model->at(row) : nullptr;
    if (!record)
        return false;
    // Copied: stopping other sounds announces rows, and views may react.
    const QString storedPath = record->path;
    const double volume = record->volume;
    const bool stopOthers = record->stopSounds;

    const QString filePath = absolutePath(storedPath);
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile()) {
        qCWarning(lcAudio) << "sound file not found:" << storedPath;
        if (reportMissing)
            setStatus(QStringLiteral("Sample file not found: ") + storedPath);
        return false;
    }

    if (stopOthers)
        removeActiveExcept(model, row);
    while (activePlaybacks.size() >= MaxActivePlaybacks)
        cleanupPlaybackEntry(0, true);

    ActivePlayback entry;
    entry.voice = sound.play(filePath, float(qBound(0.0, volume, 1.0)));
    entry.model = model;
    entry.row = row;
    entry.owner = owner;
    activePlaybacks.append(entry);

    syncPlayingState(model, row);
    if (audioPaused) {
        // Older sounds stay paused; only the flag is cleared.
        audioPaused = false;
        emit audioPausedChanged();
    }
    return true;
}

void SamplerBackend::playMediaCue(const SlideData& slide, int mediaIndex)
{
    if (mediaIndex < 0 || mediaIndex >= slide.mediaCues.size())
        return;
    const SlideData::MediaCue& cue = slide.mediaCues[mediaIndex];
    if (!cue.enabled || cue.sample.path.isEmpty())
        return;
    // A one-row model of its own, released with the playback.
    auto* cueModel = new SampleListModel(this);
    cueModel->reset({cue.sample});
    if (!startPlayback(cueModel, 0, false, cueModel))
        cueModel->deleteLater();
}

void SamplerBackend::cleanupPlaybackEntry(int index, bool stopPlayer)
{
    if (index < 0 || index >= activePlaybacks.size())
        return;
    const ActivePlayback entry = activePlaybacks.takeAt(index);
    // A voice that ended by itself has already left the engine.
    if (stopPlayer)
        sound.stop(entry.voice);
    syncPlayingState(entry.model, entry.row);
    if (entry.owner)
        entry.owner->deleteLater();
    if (activePlaybacks.isEmpty() && audioPaused) {
        audioPaused = false;
        emit audioPausedChanged();
    }
}

void SamplerBackend::cleanupFinishedPlayback(quint64 voice)
{
    const int index = playbackIndexOf(voice);
    if (index >= 0)
        cleanupPlaybackEntry(index, false);
}

int SamplerBackend::playbackIndexOf(quint64 voice) const
{
    for (int i = 0; i < activePlaybacks.size(); ++i) {
        if (activePlaybacks[i].voice == voice)
            return i;
    }
    return -1;
}

void SamplerBackend::removeActiveFor(SampleListModel* model, int row)
{
    for (int i = int(activePlaybacks.size()) - 1; i >= 0; --i) {
        if (i < activePlaybacks.size() && activePlaybacks[i].model == model && activePlaybacks[i].row == row)
            cleanupPlaybackEntry(i, true);
    }
    syncPlayingState(model, row);
}

void SamplerBackend::removeActiveExcept(SampleListModel* model, int row)
{
    for (int i = int(activePlaybacks.size()) - 1; i >= 0; --i) {
        if (i < activePlaybacks.size() && (activePlaybacks[i].model != model || activePlaybacks[i].row != row))
            cleanupPlaybackEntry(i, true);
    }
}

int SamplerBackend::activePlaybackCountFor(SampleListModel* model, int row) const
{
    if (!model || row < 0)
        return 0;
    int count = 0;
    for (const ActivePlayback& entry : activePlaybacks) {
        if (entry.model == model && entry.row == row)
            ++count;
    }
    return count;
}

void SamplerBackend::syncPlayingState(SampleListModel* model, int row)
{
    SampleData* record = model ? model->at(row) : nullptr;
    if (!record)
        return;
    const bool playing = activePlaybackCountFor(model, row) > 0;
    if (record->isPlaying == playing)
        return;
    record->isPlaying = playing;
    model->notifyChanged(row);
}

void SamplerBackend::reindexActiveRowsAfterRemoval(SampleListModel* model, int removedRow)
{
    for (ActivePlayback& entry : activePlaybacks) {
        if (entry.model == model && entry.row > removedRow)
            --entry.row;
    }
}

void SamplerBackend::reindexActiveRowsAfterMove(SampleListModel* model, int from, int to)
{
    if (from == to)
        return;
    for (ActivePlayback& entry : activePlaybacks) {
        if (entry.model != model)
            continue;
        if (entry.row == from)
            entry.row = to;
        else if (from < to && entry.row > from && entry.row <= to)
            --entry.row;
        else if (to < from && entry.row >= to && entry.row < from)
            ++entry.row;
    }
}

void SamplerBackend::preloadSample(const QString& storedPath)
{
    const QString filePath = absolutePath(storedPath);
    if (!filePath.isEmpty() && QFileInfo(filePath).isFile())
        sound.preload(filePath);
}

void SamplerBackend::preloadAllSamples()
{
    for (const SampleData& sample : samples.items())
        preloadSample(sample.path);
    for (const SampleData& sample : fixedSamples.items())
        preloadSample(sample.path);
}
