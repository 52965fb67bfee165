/*
 * Plays the sound of stage clips through the sample engine. ffmpeg copies each clip's track once
 * into a WAV in the folder, in the order the queue chooses, and the WAV is played anchored to the
 * clip's picture. start hands out this object's own voice numbers and maps each one to an engine
 * voice, 0 while the track is still being copied. copied then starts or drops the voices the queue
 * kept waiting. The queue begins copies through its startCopy hook, and copies still running are
 * owned here and deleted with this object.
 */
#include "stageclipsound.h"

#include <QDir>
#include <QFileInfo>

#include "backendlog.h"
#include "store/mediaimport.h"

StageClipSound::StageClipSound(AudioEngine& engine, const QString& dataFolder, QObject* parent,
                               const ClipCopyLimit& limit)
    : ClipSound(parent)
    , engine(engine)
    , dataFolder(dataFolder)
    , ffmpeg(ffmpegToolProgram(dataFolder, QStringLiteral("ffmpeg")))
    , ffprobe(ffprobeProgram(dataFolder))
    , limit(limit)
{
    // The queue decides when each copy begins and calls back here with the clip's path.
    queue.startCopy = [this](const QString& clipPath) { copy(clipPath); };
}

StageClipSound::~StageClipSound()
{
    // Before the folder goes: a copy still running holds its file.
    for (ClipTrackCopy* running : std::as_const(copying)) {
        // Disconnected first, so nothing the copy sends while it is deleted reaches copied during
        // destruction.
        running->disconnect(this);
        delete running;
    }
}

void StageClipSound::prepare(const QUrl& clip)
{
    const QString clipPath = clip.toLocalFile();
    // A URL that is not a local file gives an empty path and is ignored.
    if (!clipPath.isEmpty())
        queue.prepare(clipPath);
}

void StageClipSound::prepareFirst(const QUrl& clip)
{
    const QString clipPath = clip.toLocalFile();
    if (!clipPath.isEmpty())
        queue.jump(clipPath);
}

QString StageClipSound::wavOf(const QString& clipPath) const
{
    // The WAV's path comes from the number the queue gives the clip, so the same clip always maps
    // to the same file.
    return folder.copyPath(queue.number(clipPath));
}

void StageClipSound::copy(const QString& clipPath)
{
    // Without ffmpeg or a usable folder, each clip ends as NoSoundTrack without starting a
    // process.
    if (ffmpeg.isEmpty() || !folder.isValid()) {
        tellCannotCopy();
        // The queue hears of the end after it has started the copy.
        QMetaObject::invokeMethod(this, [this, clipPath] {
            copied(clipPath, ClipTrackCopy::Result::NoSoundTrack, QString());
        }, Qt::QueuedConnection);
        return;
    }
    // At the engine's own rate and channel count: nothing left to convert.
    auto* running =
        new ClipTrackCopy(ffmpeg, ffprobe, clipPath, wavOf(clipPath), engine.outputFormat(), limit, this);
    // Kept in `copying` so the destructor can delete it if it is still running.
    copying.append(running);
    connect(running, &ClipTrackCopy::ended, this,
            [this, running, clipPath](ClipTrackCopy::Result result, const QString& reason) {
        // Removed before deleteLater, so the destructor never deletes it a second time.
        copying.removeOne(running);
        running->deleteLater();
        copied(clipPath, result, reason);
    });
    running->start();
}

void StageClipSound::tellCannotCopy()
{
    // std::exchange sets the flag and returns its old value, so this reason is told once per
    // object.
    if (std::exchange(toldCannotCopy, true))
        return;
    // When ffmpeg is missing, the message names the folder where the bundled tool was looked for;
    // otherwise it gives the folder's problem.
    const QString text = ffmpeg.isEmpty()
        ? QStringLiteral("Clips play without sound: ffmpeg was not found in %1 nor on PATH.")
              .arg(QDir::toNativeSeparators(QFileInfo(bundledFfmpegTool(dataFolder, QStringLiteral("ffmpeg"))).path()))
        : QStringLiteral("Clips play without sound: %1.").arg(folder.problem());
    qCWarning(lcAudio).noquote() << text;
    emit statusHeld(text);
}

void StageClipSound::copied(const QString& clipPath, ClipTrackCopy::Result result, const QString& reason)
{
    const QString wav = wavOf(clipPath);
    // A failed or timed-out copy leaves the clip silent. Its text is kept under the clip's path,
    // so that a later Ready can withdraw it.
    if (result == ClipTrackCopy::Result::Failed || result == ClipTrackCopy::Result::TimedOut) {
        qCWarning(lcAudio).noquote() << "the sound track of" << clipPath << "could not be copied:" << reason;
        const QString text = QStringLiteral("%1 plays without sound: %2.").arg(QFileInfo(clipPath).fileName(), reason);
        toldSilent.insert(clipPath, text);
        emit statusHeld(text);
    } else if (result == ClipTrackCopy::Result::NoSoundTrack && !toldCannotCopy) {
        // (Without ffmpeg every clip ends here; that was told once already.)
        qCDebug(lcAudio) << "no sound track to play in" << clipPath;
    } else if (result == ClipTrackCopy::Result::Ready) {
        // The WAV is loaded into the engine before any waiting voice plays it.
        engine.preload(wav);
        if (toldSilent.contains(clipPath))
            emit statusWithdrawn(toldSilent.take(clipPath));
    }
    // TimedOut maps to Stopped, which a later jump begins again. Failed and NoSoundTrack map to
    // Missing.
    const Track::State state = result == ClipTrackCopy::Result::Ready  ? Track::State::Ready
                             : result == ClipTrackCopy::Result::TimedOut ? Track::State::Stopped
                                                                         : Track::State::Missing;
    // finish hands back the voices that waited for this clip. Without a track they are forgotten;
    // otherwise each gets its engine voice now.
    const QList<Waiting> waiting = queue.finish(clipPath, state);
    for (const Waiting& w : waiting) {
        if (state != Track::State::Ready) {
            voices.remove(w.voice);
            continue;
        }
        voices[w.voice] = playAnchored(wav, w);
    }
}

quint64 StageClipSound::playAnchored(const QString& wav, const Waiting& voice)
{
    return engine.playAnchored(wav, 1.0f, voice.origin, voice.serial, voice.loops);
}

quint64 StageClipSound::start(const QUrl& clip, std::shared_ptr<Origin> origin, quint16 serial, bool loops)
{
    // Voice numbers start at 1, so 0 can mark a voice that has no engine voice yet.
    const quint64 voice = ++lastVoice;
    const Waiting follows{voice, std::move(origin), serial, loops};
    const QString clipPath = clip.toLocalFile();
    queue.jump(clipPath);
    switch (queue.state(clipPath)) {
    case Track::State::Ready:
        voices.insert(voice, playAnchored(wavOf(clipPath), follows));
        break;
    case Track::State::Queued:
    case Track::State::Copying:
        queue.wait(clipPath, follows);
        // The 0 tells stop to look in the queue instead of the engine.
        voices.insert(voice, 0);
        break;
    // Here nothing is entered in `voices`, so the voice returned plays nothing and stop finds
    // nothing to stop.
    case Track::State::Missing:
    case Track::State::Stopped:  // (begun again by the jump above)
        break;
    }
    return voice;
}

void StageClipSound::stop(quint64 voice)
{
    // take removes the entry whichever branch follows. A 0 or missing entry means the voice may
    // still be waiting in the queue.
    const quint64 engineVoice = voices.take(voice);
    if (engineVoice) {
        engine.stop(engineVoice);
        return;
    }
    queue.removeWaiting([voice](const Waiting& w) { return w.voice == voice; });
}

void StageClipSound::stopAll()
{
    for (const quint64 engineVoice : std::as_const(voices)) {
        if (engineVoice)
            engine.stop(engineVoice);
    }
    voices.clear();
    // Every waiting voice is dropped, so a copy that ends later starts none.
    queue.removeWaiting([](const Waiting&) { return true; });
}

bool StageClipSound::hasTrack(const QUrl& clip) const
{
    return queue.state(clip.toLocalFile()) == Track::State::Ready;
}
