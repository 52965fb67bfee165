#include "clipworker.h"

#include "steadyclock.h"

namespace {

// How often a looping clip looks for its time to go back: well within a
// frame.
constexpr int RewindCheckMs = 4;

} // namespace

ClipWorker::ClipWorker(std::shared_ptr<ClipChannel> channel, std::shared_ptr<ClipSound::Origin> origin)
    : m_channel(std::move(channel))
    , m_origin(std::move(origin))
    , m_rewindCheck(this)  // a child: it moves to the player's thread with this object
{
    m_applied.sourceSerial = -1;
    m_rewindCheck.setTimerType(Qt::PreciseTimer);
    m_rewindCheck.setInterval(RewindCheckMs);
    connect(&m_rewindCheck, &QTimer::timeout, this, &ClipWorker::rewindIfDue);
}

ClipWorker::~ClipWorker()
{
    if (!m_player)
        return;
    disconnect(m_player, nullptr, this, nullptr);
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setVideoSink(nullptr);
    delete m_player;
}

void ClipWorker::start(QVideoSink* pictures)
{
    m_player = new QMediaPlayer(this);
    m_player->setVideoSink(pictures);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::durationChanged, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &ClipWorker::reportSoon);
    connect(m_player, &QMediaPlayer::hasAudioChanged, this, &ClipWorker::reportSoon);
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
    m_loop.setLoops(want.loops);
    if (want.seekSerial != m_applied.seekSerial) {
        m_applied.seekSerial = want.seekSerial;
        if (!m_player->source().isEmpty()) {
            m_loop.reset();
            m_rewindTiming.reset();
            m_player->setPosition(want.seekTo);
        }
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
    m_loop.reset();
    m_rewindTiming.reset();
    if (!m_player->source().isEmpty()) {
        // Still at once; emptying may then take a while (the pipeline waits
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
        m_player->play();
    } else if (state == QMediaPlayer::PlayingState
               || (state == QMediaPlayer::StoppedState && m_player->mediaStatus() != QMediaPlayer::EndOfMedia)) {
        // A clip just loaded is paused at once, which shows its first
        // picture. A clip that ended keeps its last picture: pausing it
        // would show its first again.
        m_player->pause();
    }
}

void ClipWorker::loopIfAtEnd()
{
    if (m_player->source().isEmpty() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const ClipLoop::Report now{m_player->playbackState(), m_player->mediaStatus(), m_player->position(),
                               m_player->duration()};
    if (!m_loop.rewindAt(now))
        return;
    m_rewindTiming.rewound(steadyNowNs(), m_origin->shown.load(std::memory_order_acquire));
    rewind();
}

void ClipWorker::rewindIfDue()
{
    if (!m_loop.loops() || m_loop.awaitingPass() || m_player->playbackState() != QMediaPlayer::PlayingState
        || m_channel->overtaken(m_applied.sourceSerial))
        return;
    const qint64 origin = m_origin->shown.load(std::memory_order_acquire);
    m_rewindTiming.seen(origin);
    const qint64 at = m_rewindTiming.rewindAt(origin, m_player->duration());
    const qint64 now = steadyNowNs();
    if (at == RewindTiming::None || now < at)
        return;
    m_rewindTiming.rewound(now, origin);
    m_loop.rewindNow();
    // The sound runs on into the next pass at the time it is to begin.
    m_origin->next.store(m_rewindTiming.nextPassAt(now), std::memory_order_release);
    rewind();
}

void ClipWorker::rewind()
{
    m_player->setPosition(0);
    m_player->play();
    report();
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
    // The end of a pass that has already started again is none.
    if (r.status == QMediaPlayer::EndOfMedia && m_loop.awaitingPass())
        r.status = QMediaPlayer::BufferedMedia;
    r.position = m_player->position();
    r.duration = m_player->duration();
    r.hasAudio = m_player->hasAudio();
    r.error = m_player->errorString();
    // Looks for the time to go back only while a looping clip plays.
    const bool watch = m_loop.loops() && r.state == QMediaPlayer::PlayingState;
    if (watch != m_rewindCheck.isActive())
        watch ? m_rewindCheck.start() : m_rewindCheck.stop();
    emit reported(r);
}
