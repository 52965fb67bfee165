/*
 * Keeps the running sounds as a list of entries, each tying an engine voice to the model row it
 * came from, and keeps each row's isPlaying flag in step with that list. Every start goes through
 * startOwned, which resolves the stored path, applies stop-others and the cap, then plays. Every
 * end goes through release, whether the sound is stopped here or the engine reports it finished or
 * failed. Rows are held as persistent indexes, so a moved row is still found and a removed one
 * matches no stop.
 */
#include "playback.h"

#include <QFileInfo>
#include <utility>

#include "backendconstants.h"
#include "backendlog.h"
#include "ownerthread.h"

Playback::Playback(const StorageLayout& layout, QObject* parent)
    : QObject(parent)
    , layout(layout)
{
    // Both come from the engine's timer on this thread, which gathers the
    // voices that ended, never from inside a call made to the engine: an
    // entry is never released inside the engine's own call.
    connect(&sound, &AudioEngine::voiceFinished, this, &Playback::releaseFinished);
    connect(&sound, &AudioEngine::voiceFailed, this, [this](quint64 voice, const QString& errorText) {
        // A stopped sound reports nothing any more.
        if (indexOf(voice) < 0) {
            qCDebug(lcAudio) << "a stopped sound failed:" << errorText;
            return;
        }
        // An empty error text ends the entry without a message.
        if (!errorText.isEmpty())
            emit statusReported(QStringLiteral("Audio error: ") + errorText);
        // Released without a stop sent to the engine, as for a voice that finished.
        releaseFinished(voice);
    });
    // Sounds carry on by the clock, unheard: the operator must know.
    connect(&sound, &AudioEngine::outputLost, this, [this](const QString& reason) {
        qCWarning(lcAudio) << "output lost:" << reason;
        lossText = QStringLiteral("Audio error: ") + reason;
        emit statusHeld(lossText);
    });
    // The operator learns that the loss is over, unless another message has
    // taken the status line since.
    connect(&sound, &AudioEngine::outputRestored, this, [this](const QString& destination) {
        qCInfo(lcAudio).noquote() << "sound is back on" << destination;
        // The held loss text goes out as `previous` and lossText is cleared, so a second restore
        // replaces only an empty text.
        emit statusReplaced(std::exchange(lossText, QString()),
                            QStringLiteral("Sound is back on %1.").arg(destination));
    });
}

Playback::~Playback()
{
    stopAll();
}

QString Playback::absolutePath(const QString& storedPath) const
{
    return layout.absolute(storedPath);
}

bool Playback::start(SampleListModel* model, int row)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    return startOwned(model, row, true, nullptr);
}

bool Playback::startOwned(SampleListModel* model, int row, bool reportMissing, QObject* owner)
{
    const SampleData* record = model ? model->at(row) : nullptr;
    if (!record)
        return false;
    // Copied: stopping other sounds announces rows, and views may react.
    const QString storedPath = record->path;
    const double volume = record->volume;
    const bool stopOthers = record->stopSounds;

    const QString filePath = absolutePath(storedPath);
    // An empty result means the layout gave no path; nothing is stopped when the file is refused.
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile()) {
        qCWarning(lcAudio) << "sound file not found:" << storedPath;
        if (reportMissing)
            emit statusReported(QStringLiteral("Sample file not found: ") + storedPath);
        return false;
    }

    // Stop-others comes before the cap, and sounds of this same row are kept.
    if (stopOthers)
        stopAllExcept(model, row);
    // Entries are appended in start order, so index 0 is the oldest: with the list at the cap,
    // each start stops the earliest sound.
    while (active.size() >= MaxActivePlaybacks)
        release(0, true);

    Entry entry;
    // Clamped to 0..1: a stored 1.5 plays at 1.0 and -0.2 at 0.
    entry.voice = sound.play(filePath, float(qBound(0.0, volume, 1.0)));
    entry.model = model;
    entry.row = model->index(row);
    entry.owner = owner;
    active.append(entry);

    syncPlayingState(model, row);
    // Older sounds stay paused; only the state is cleared.
    setPaused(false);
    return true;
}

void Playback::playMediaCue(const SlideData& slide, int mediaIndex)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (mediaIndex < 0 || mediaIndex >= slide.media.size())
        return;
    const SlideData::MediaCue& cue = slide.media.at(mediaIndex).cue;
    if (!cue.enabled || cue.sample.path.isEmpty())
        return;
    // A one-row model of its own, released with the entry.
    auto* cueModel = new SampleListModel(this);
    cueModel->reset({cue.sample});
    // When the start is refused, no entry holds the model, so it is deleted here; otherwise
    // release deletes it.
    if (!startOwned(cueModel, 0, false, cueModel))
        cueModel->deleteLater();
}

void Playback::stop(SampleListModel* model, int row)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    // Walked from the end, so takeAt shifts only indexes already visited; the size check keeps `i`
    // in range if a release shrank the list by more than one.
    for (int i = int(active.size()) - 1; i >= 0; --i) {
        if (i < active.size() && isFrom(active[i], model, row))
            release(i, true);
    }
    syncPlayingState(model, row);
}

void Playback::stopAllExcept(SampleListModel* model, int row)
{
    for (int i = int(active.size()) - 1; i >= 0; --i) {
        if (i < active.size() && !isFrom(active[i], model, row))
            release(i, true);
    }
}

void Playback::stopAll()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    while (!active.isEmpty())
        release(int(active.size()) - 1, true);
}

void Playback::togglePause()
{
    VANTRELO_ASSERT_OWNER_THREAD();
    // After a start has cleared the flag with older voices still paused, the next toggle pauses
    // every voice and the one after resumes every one.
    paused = !paused;
    for (const Entry& entry : std::as_const(active))
        sound.setPaused(entry.voice, paused);
    emit pausedChanged(paused);
}

void Playback::setPaused(bool value)
{
    if (paused == value)
        return;
    paused = value;
    emit pausedChanged(paused);
}

void Playback::release(int index, bool stopVoice)
{
    if (index < 0 || index >= active.size())
        return;
    // Taken out before the flag is synced, so countFor no longer counts it and the row can read as
    // not playing.
    const Entry entry = active.takeAt(index);
    // A voice that ended by itself has already left the engine.
    if (stopVoice)
        sound.stop(entry.voice);
    // The row where it now stands after any moves; a removed row gives -1, and a deleted model a
    // null pointer, so nothing is synced.
    syncPlayingState(entry.model, entry.row.row());
    if (entry.owner)
        entry.owner->deleteLater();
    // The last sound gone ends the pause.
    if (active.isEmpty())
        setPaused(false);
}

void Playback::releaseFinished(quint64 voice)
{
    // A voice already released, or never listed, is ignored.
    const int index = indexOf(voice);
    if (index >= 0)
        release(index, false);
}

int Playback::indexOf(quint64 voice) const
{
    for (int i = 0; i < active.size(); ++i) {
        if (active[i].voice == voice)
            return i;
    }
    return -1;
}

bool Playback::isFrom(const Entry& entry, SampleListModel* model, int row)
{
    // An invalid index never matches, so sounds of a removed row end only by themselves, by the
    // cap or by stopAll.
    return entry.model == model && entry.row.isValid() && entry.row.row() == row;
}

int Playback::countFor(SampleListModel* model, int row) const
{
    VANTRELO_ASSERT_OWNER_THREAD();
    if (!model || row < 0)
        return 0;
    int count = 0;
    for (const Entry& entry : active) {
        if (isFrom(entry, model, row))
            ++count;
    }
    return count;
}

void Playback::syncPlayingState(SampleListModel* model, int row)
{
    SampleData* record = model ? model->at(row) : nullptr;
    if (!record)
        return;
    const bool playing = countFor(model, row) > 0;
    // Views are told only when the flag changes.
    if (record->isPlaying == playing)
        return;
    record->isPlaying = playing;
    model->notifyChanged(row);
}

void Playback::preloadSample(const QString& storedPath)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    const QString filePath = absolutePath(storedPath);
    if (!filePath.isEmpty() && QFileInfo(filePath).isFile())
        sound.preload(filePath);
}

void Playback::preloadSamples(const SampleListModel& model)
{
    VANTRELO_ASSERT_OWNER_THREAD();
    for (const SampleData& sample : model.items())
        preloadSample(sample.path);
}
