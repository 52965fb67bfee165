#include "clipworker.h"

ClipWorker::ClipWorker(std::shared_ptr<ClipChannel> channel)
    : m_channel(std::move(channel))
{
    m_applied.sourceSerial = -1;
}

ClipWorker::~ClipWorker()
{
    if (!m_player)
        return;
    // Tearing down a player that played sound can crash inside the
    // multimedia plugin unless it is stopped and detached first.
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setAudioOutput(nullptr);
    m_player->setVideoSink(nullptr);
    delete m_player;
    delete m_audio;
}

void ClipWorker::start(QVideoSink* pictures)
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(pictures);
    const auto changed = [this] { reportSoon(); };
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, changed);
    connect(m_player, &QMediaPlayer::durationChanged, this, changed);
    connect(m_player, &QMediaPlayer::hasAudioChanged, this, changed);
    connect(m_player, &QMediaPlayer::errorOccurred, this, changed);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this] {
        loopIfAtEnd();
        reportSoon();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this] {
        loopIfAtEnd();
        reportSoon();
    });
    takeRequest();
}

bool ClipWorker::atEnd(QMediaPlayer::PlaybackState state, QMediaPlayer::MediaStatus status, qint64 position,
                       qint64 duration)
{
    if (status == QMediaPlayer::EndOfMedia)
        return true;
    return state == QMediaPlayer::PlayingState && duration > 0 && position >= duration;
}

bool ClipWorker::attachesSoundAfresh(QMediaPlayer::PlaybackState state, bool hasAudio)
{
    return hasAudio && state == QMediaPlayer::PausedState;
}

void ClipWorker::takeRequest()
{
    if (!m_player)
        return;
    const ClipRequest want = m_channel->take();
    if (want.sourceSerial != m_applied.sourceSerial) {
        m_applied.sourceSerial = want.sourceSerial;
        // A seek or play state asked for the previous clip is not this one's.
        m_applied.seekSerial = want.seekSerial;
        m_applied.playSerial = -1;
        load(want.source, want.sourceSerial);
    }
    m_applied.loops = want.loops;
    if (want.muted != m_audio->isMuted())
        m_audio->setMuted(want.muted);
    if (want.seekSerial != m_applied.seekSerial) {
        m_applied.seekSerial = want.seekSerial;
        if (!m_player->source().isEmpty())
            m_player->setPosition(want.seekTo);
    }
    if (want.playSerial != m_applied.playSerial) {
        m_applied.playSerial = want.playSerial;
        setPlaying(want.playing);
    }
    m_applied.version = want.version;
    reportSoon();
}

void ClipWorker::load(const QUrl& source, int sourceSerial)
{
    if (!m_player->source().isEmpty()) {
        // Silent at once; emptying may then take a while (the pipeline waits
        // for its threads), which holds only this thread.
        m_player->pause();
        m_player->setSource(QUrl());
    }
    m_channel->setPictureSource(sourceSerial);
    if (!source.isEmpty())
        m_player->setSource(source);
}

void ClipWorker::setPlaying(bool playing)
{
    if (m_player->source().isEmpty())
        return;
    const QMediaPlayer::PlaybackState state = m_player->playbackState();
    if (playing) {
        if (attachesSoundAfresh(state, m_player->hasAudio()))
            attachSoundAfresh();
        m_player->play();
    } else if (state == QMediaPlayer::PlayingState
               || (state == QMediaPlayer::StoppedState && m_player->mediaStatus() != QMediaPlayer::EndOfMedia)) {
        // A clip just loaded is paused at once, which shows its first
        // picture. A clip that ended keeps its last picture: pausing it
        // would show its first again.
        m_player->pause();
    }
}

void ClipWorker::attachSoundAfresh()
{
    m_player->setAudioOutput(nullptr);
    m_player->setAudioOutput(m_audio);
}

void ClipWorker::loopIfAtEnd()
{
    if (!m_applied.loops || m_player->source().isEmpty() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    if (!atEnd(m_player->playbackState(), m_player->mediaStatus(), m_player->position(), m_player->duration()))
        return;
    // After the seek back to the beginning the audio sink keeps the clock of
    // the pass before and drops every later sample as late: the picture
    // comes back, the sound never does. An output attached afresh starts
    // with a clock of its own.
    m_player->setPosition(0);
    if (m_player->hasAudio())
        attachSoundAfresh();
    m_player->play();
}

// Once the player's signals of one event have all arrived: the end of a
// looping clip passes through stopped on its way back to playing, which the
// interface need not see.
void ClipWorker::reportSoon()
{
    if (m_reportPending)
        return;
    m_reportPending = true;
    QMetaObject::invokeMethod(this, &ClipWorker::report, Qt::QueuedConnection);
}

void ClipWorker::report()
{
    m_reportPending = false;
    ClipReport r;
    r.version = m_applied.version;
    r.sourceSerial = m_applied.sourceSerial;
    r.state = m_player->playbackState();
    r.status = m_player->mediaStatus();
    r.position = m_player->position();
    r.duration = m_player->duration();
    r.hasAudio = m_player->hasAudio();
    r.error = m_player->errorString();
    emit reported(r);
}
