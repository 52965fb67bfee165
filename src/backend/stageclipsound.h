#pragma once

#include <QHash>
#include <QList>
#include <QTemporaryDir>

#include "audio/audioengine.h"
#include "clips/clipsound.h"

class QProcess;

// The sound of the clip on stage through the sample sound engine, at full
// volume as the stage clip always was. Qt's audio decoder cannot read a video
// file here (it crashes on the picture's stream), so ffmpeg copies each
// clip's sound track out once, into a WAV file of this run, which the engine
// decodes and keeps like a sample. Each voice plays where the clip's picture
// is (see ClipSound): one asked for before its track is out starts once it
// is, where the picture has got to meanwhile;
// a clip without a sound track stays silent. Copies asked for ahead of time
// run one at a time, so that a show's clips never load the machine at once;
// a clip asked to sound jumps that queue.
//
// Its voices are no samples: pausing or stopping every sound leaves them
// alone, as it left the clip's own output.
//
// Thread: the GUI thread, as the engine.
class StageClipSound : public ClipSound
{
    Q_OBJECT

public:
    // ffmpeg is looked for in `dataFolder`, then on PATH.
    StageClipSound(AudioEngine& engine, const QString& dataFolder, QObject* parent);
    ~StageClipSound() override;

    void prepare(const QUrl& clip) override;
    quint64 start(const QUrl& clip, std::shared_ptr<const Origin> origin) override;
    void stop(quint64 voice) override;
    // Every voice of every clip.
    void stopAll();
    // The clip's sound track is out and ready to play.
    bool hasTrack(const QUrl& clip) const;

private:
    // A voice whose track is not out yet.
    struct Waiting
    {
        quint64 voice = 0;
        std::shared_ptr<const Origin> origin;
    };
    struct Track
    {
        enum class State { Queued, Copying, Ready, Missing } state = State::Queued;
        QString wav;
        QList<Waiting> waiting;
    };

    Track& track(const QString& clipPath);
    void copy(const QString& clipPath, Track& track);
    void copyNextQueued();
    void copied(const QString& clipPath, bool ok);
    quint64 playAnchored(const QString& wav, const std::shared_ptr<const Origin>& origin);

    AudioEngine& engine;
    const QString ffmpeg;
    QTemporaryDir folder;
    QHash<QString, Track> tracks;
    QList<QProcess*> copying;
    QStringList queued;  // clips whose copy waits for the one running
    // This object's voices and the engine's voice each has (0 while waiting).
    QHash<quint64, quint64> voices;
    quint64 lastVoice = 0;
};
