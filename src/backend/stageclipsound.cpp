#include "stageclipsound.h"

#include <QFileInfo>
#include <QProcess>

#include "backendlog.h"
#include "store/mediaimport.h"

#include <type_traits>

// A clip's origin goes to the engine as it is.
static_assert(std::is_same_v<decltype(ClipSound::Origin::shown), VoiceTable::Origin>
              && ClipSound::NoOrigin == VoiceTable::NoOrigin);

StageClipSound::StageClipSound(AudioEngine& engine, const QString& dataFolder, QObject* parent)
    : ClipSound(parent)
    , engine(engine)
    , ffmpeg(ffmpegToolProgram(dataFolder, QStringLiteral("ffmpeg")))
{
}

StageClipSound::~StageClipSound()
{
    for (QProcess* process : std::as_const(copying)) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        delete process;
    }
}

void StageClipSound::prepare(const QUrl& clip)
{
    const QString clipPath = clip.toLocalFile();
    if (clipPath.isEmpty() || tracks.contains(clipPath))
        return;
    track(clipPath);
    queued.append(clipPath);
    copyNextQueued();
}

StageClipSound::Track& StageClipSound::track(const QString& clipPath)
{
    auto it = tracks.find(clipPath);
    if (it != tracks.end())
        return *it;
    Track& made = *tracks.insert(clipPath, Track());
    made.wav = folder.filePath(QStringLiteral("clip-%1.wav").arg(tracks.size()));
    if (ffmpeg.isEmpty() || !folder.isValid())
        made.state = Track::State::Missing;
    return made;
}

void StageClipSound::copyNextQueued()
{
    while (copying.isEmpty() && !queued.isEmpty()) {
        const QString clipPath = queued.takeFirst();
        const auto it = tracks.find(clipPath);
        if (it != tracks.end() && it->state == Track::State::Queued)
            copy(clipPath, *it);
    }
}

void StageClipSound::copy(const QString& clipPath, Track& made)
{
    made.state = Track::State::Copying;
    // At the engine's own rate and channel count: nothing left to convert.
    const QAudioFormat format = engine.outputFormat();
    auto* process = new QProcess;
    copying.append(process);
    connect(process, &QProcess::finished, this, [this, process, clipPath](int code, QProcess::ExitStatus status) {
        copying.removeOne(process);
        process->deleteLater();
        copied(clipPath, status == QProcess::NormalExit && code == 0);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, clipPath](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        copying.removeOne(process);
        process->deleteLater();
        copied(clipPath, false);
    });
    process->start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                            QStringLiteral("-y"), QStringLiteral("-i"), clipPath, QStringLiteral("-vn"),
                            QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-ac"),
                            QString::number(format.channelCount()), QStringLiteral("-ar"),
                            QString::number(format.sampleRate()), QStringLiteral("-c:a"),
                            QStringLiteral("pcm_s16le"), made.wav});
}

void StageClipSound::copied(const QString& clipPath, bool ok)
{
    const auto it = tracks.find(clipPath);
    if (it == tracks.end())
        return;
    it->state = ok && QFileInfo(it->wav).size() > 44 ? Track::State::Ready : Track::State::Missing;
    if (it->state == Track::State::Missing)
        qCDebug(lcAudio) << "no sound track to play in" << clipPath;
    else
        engine.preload(it->wav);
    const QList<Waiting> waiting = std::exchange(it->waiting, {});
    for (const Waiting& w : waiting) {
        if (it->state != Track::State::Ready) {
            voices.remove(w.voice);
            continue;
        }
        voices[w.voice] = playAnchored(it->wav, w.origin);
    }
    copyNextQueued();
}

quint64 StageClipSound::playAnchored(const QString& wav, const std::shared_ptr<const Origin>& origin)
{
    // The engine follows the two times, each kept alive by the whole.
    return engine.playAnchored(wav, 1.0f, std::shared_ptr<const VoiceTable::Origin>(origin, &origin->shown),
                               std::shared_ptr<const VoiceTable::Origin>(origin, &origin->next));
}

quint64 StageClipSound::start(const QUrl& clip, std::shared_ptr<const Origin> origin)
{
    const quint64 voice = ++lastVoice;
    Track& t = track(clip.toLocalFile());
    if (t.state == Track::State::Queued)
        copy(clip.toLocalFile(), t);
    switch (t.state) {
    case Track::State::Ready:
        voices.insert(voice, playAnchored(t.wav, origin));
        break;
    case Track::State::Queued:
    case Track::State::Copying: {
        t.waiting.append(Waiting{voice, origin});
        voices.insert(voice, 0);
        break;
    }
    case Track::State::Missing:
        break;
    }
    return voice;
}

void StageClipSound::stop(quint64 voice)
{
    const quint64 engineVoice = voices.take(voice);
    if (engineVoice) {
        engine.stop(engineVoice);
        return;
    }
    for (Track& t : tracks)
        t.waiting.removeIf([voice](const Waiting& w) { return w.voice == voice; });
}

void StageClipSound::stopAll()
{
    for (const quint64 engineVoice : std::as_const(voices)) {
        if (engineVoice)
            engine.stop(engineVoice);
    }
    voices.clear();
    for (Track& t : tracks)
        t.waiting.clear();
}

bool StageClipSound::hasTrack(const QUrl& clip) const
{
    const auto it = tracks.constFind(clip.toLocalFile());
    return it != tracks.cend() && it->state == Track::State::Ready;
}
