#pragma once

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include "audio/audioengine.h"
#include "store/records.h"
#include "store/samplelistmodel.h"
#include "store/storagelayout.h"

// The running sounds over the audio engine's voices: which model row each
// came from, in start order, the rows' "playing" flags, the cap on sounds at
// once, "stop other sounds", the cue sounds of slide media, preloading and
// the pause state. Status texts for the operator go out through
// statusReported; the owner shows them. The loss of the sound output goes
// out through statusHeld, as it lasts; the news that the sound is back goes
// out through statusReplaced, which ends it, and is meant to replace the
// loss only while the status line still shows it.
//
// Thread: owned by the GUI thread, which makes every call. The engine
// reports the ends of voices on it from its timer (never inside a call made
// to the engine) and a lost or restored output queued from its output. It
// takes no lock.
class Playback : public QObject {
    Q_OBJECT
public:
    // One running sound.
    struct Entry {
        quint64 voice = 0;                // the audio engine's voice
        QPointer<SampleListModel> model;  // the model the sound came from
        QPersistentModelIndex row;        // its row there: follows moves, invalid once removed
        QPointer<QObject> owner;          // released with the entry (a cue's own model)
    };

    // Stored paths are resolved in the layout.
    Playback(const StorageLayout& layout, QObject* parent);
    ~Playback() override;

    // Starts the row's sound. False when there is no such row or its file is
    // missing; the latter is reported.
    bool start(SampleListModel* model, int row);
    // The cue sound of a slide's media, when it has one; a missing file is silent.
    void playMediaCue(const SlideData& slide, int mediaIndex);
    void stop(SampleListModel* model, int row);
    void stopAll();
    // Holds or resumes every running sound; a new start plays at once.
    void togglePause();
    bool isPaused() const { return paused; }

    // Has a sound decoded in the background, so that its first play starts
    // from memory: after loading and after an import.
    void preloadSample(const QString& storedPath);
    void preloadSamples(const SampleListModel& model);

    const QList<Entry>& entries() const { return active; }
    int countFor(SampleListModel* model, int row) const;
    AudioEngine& engine() { return sound; }

signals:
    void statusReported(const QString& text);
    // A text of a condition that lasts until statusReplaced.
    void statusHeld(const QString& text);
    // `previous` is over; `text` in its place, where the status line still
    // shows it.
    void statusReplaced(const QString& previous, const QString& text);
    void pausedChanged(bool paused);

private:
    bool startOwned(SampleListModel* model, int row, bool reportMissing, QObject* owner);
    void stopAllExcept(SampleListModel* model, int row);
    void release(int index, bool stopVoice);
    void releaseFinished(quint64 voice);
    int indexOf(quint64 voice) const;
    static bool isFrom(const Entry& entry, SampleListModel* model, int row);
    void syncPlayingState(SampleListModel* model, int row);
    void setPaused(bool value);
    QString absolutePath(const QString& storedPath) const;

    const StorageLayout layout;
    AudioEngine sound;
    QList<Entry> active;
    bool paused = false;
    QString lossText;  // the last loss told, until the sound is back
};
