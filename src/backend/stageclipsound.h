#pragma once

#include <QHash>
#include <QList>

#include "audio/audioengine.h"
#include "clipcopyqueue.h"
#include "clipcopyreport.h"
#include "clips/clipsound.h"
#include "clipsoundfolder.h"
#include "cliptrackcopy.h"

// The sound of the clip on stage through the sample sound engine, at full
// volume. Qt's audio decoder cannot read a video
// file here (it crashes on the picture's stream), so ffmpeg copies each
// clip's sound track out once, into a WAV file of this run (ClipSoundFolder),
// which the engine decodes and keeps like a sample. Each voice plays where the
// clip's picture is (see ClipSound): one asked for before its track is out
// starts once it is, where the picture has got to meanwhile; a clip without a
// sound track stays silent. The order of the
// copies is ClipCopyQueue's; each ends where the clip states its track ends
// and runs within its time limit (ClipTrackCopy); one stopped for time is
// tried again when its clip is next put on the stage. A clip that plays
// without sound because its copy failed or was stopped, or because ffmpeg
// was not found, is told on the log and the status line.
//
// Its voices are no samples: pausing or stopping every sound leaves them
// alone; the clip's own pause and stop govern them.
//
// Thread: the GUI thread, as the engine.
class StageClipSound : public ClipSound
{
    Q_OBJECT

public:
    // ffmpeg and ffprobe are looked for in `dataFolder`, then on PATH.
    StageClipSound(AudioEngine& engine, const QString& dataFolder, QObject* parent,
                   const ClipCopyLimit& limit = ClipCopyLimit());
    ~StageClipSound() override;

    void prepare(const QUrl& clip) override;
    void prepareFirst(const QUrl& clip) override;
    quint64 start(const QUrl& clip, std::shared_ptr<Origin> origin, quint16 serial, bool loops) override;
    void stop(quint64 voice) override;
    // Every voice of every clip.
    void stopAll();
    // The clip's sound track is out and ready to play.
    bool hasTrack(const QUrl& clip) const;

signals:
    // For the status line: clips play without sound, and why; so it stays
    // while it is so (for the run, but for a copy stopped for time that is
    // copied after all when its clip is shown again).
    void statusHeld(const QString& text);
    void statusWithdrawn(const QString& text);

private:
    // A voice and what it follows; kept while its track is not out yet.
    struct Waiting
    {
        quint64 voice = 0;
        std::shared_ptr<Origin> origin;
        quint16 serial = 0;
        bool loops = false;
    };
    // A clip's track, as the queue knows it.
    struct Track
    {
        using State = ClipCopyQueue<Waiting>::State;
    };

    void copy(const QString& clipPath);
    void copied(const QString& clipPath, ClipTrackCopy::Result result, const QString& reason);
    void tellCannotCopy();
    QString wavOf(const QString& clipPath) const;
    quint64 playAnchored(const QString& wav, const Waiting& voice);

    AudioEngine& engine;
    const QString dataFolder;
    const QString ffmpeg;
    const QString ffprobe;
    const ClipCopyLimit limit;
    ClipSoundFolder folder;
    ClipCopyQueue<Waiting> queue;
    QList<ClipTrackCopy*> copying;
    bool toldCannotCopy = false;
    // What was told of each clip that plays without sound.
    QHash<QString, QString> toldSilent;
    // This object's voices and the engine's voice each has (0 while waiting).
    QHash<quint64, quint64> voices;
    quint64 lastVoice = 0;
};
