#include "clipworker.h"

namespace {

// About how long a waiting player's sound takes to reach the output after
// its play(): it starts this much before the other's end, so that its sound
// follows on.
constexpr qint64 HandOverLeadMs = 200;
// Positions are reported about every 100 ms; a hand-over further off than
// this waits for the next report.
constexpr qint64 HandOverWindowMs = 250;

} // namespace

ClipWorker::ClipWorker(std::shared_ptr<ClipChannel> channel)
    : m_channel(std::move(channel))
{
    m_applied.sourceSerial = -1;
}

ClipWorker::~ClipWorker()
{
    // Stopping one player reports its position, which would look at the
    // other, perhaps gone already.
    for (QMediaPlayer* p : m_players) {
        if (p)
            disconnect(p, nullptr, this, nullptr);
    }
    for (int i = 0; i < 2; ++i) {
        QMediaPlayer* p = m_players[i];
        if (!p)
            continue;
        // Tearing down a player that played sound can crash inside the
        // multimedia plugin unless it is stopped and detached first.
        p->stop();
        p->setSource(QUrl());
        p->setAudioOutput(nullptr);
        p->setVideoSink(nullptr);
        delete p;
        delete m_outputs[i];
    }
}

void ClipWorker::start(QVideoSink* pictures, QVideoSink* standbyPictures)
{
    m_handOverTimer = new QTimer(this);
    m_handOverTimer->setSingleShot(true);
    m_handOverTimer->setTimerType(Qt::PreciseTimer);
    connect(m_handOverTimer, &QTimer::timeout, this, &ClipWorker::handOver);
    QVideoSink* sinks[2] = {pictures, standbyPictures};
    for (int i = 0; i < 2; ++i) {
        auto* p = new QMediaPlayer(this);
        m_players[i] = p;
        m_outputs[i] = new QAudioOutput(this);
        p->setAudioOutput(m_outputs[i]);
        p->setVideoSink(sinks[i]);
        // Only the player on screen is reported; the waiting one's own
        // events change nothing the interface sees.
        const auto changed = [this, p] {
            if (p == player())
                reportSoon();
        };
        connect(p, &QMediaPlayer::playbackStateChanged, this, changed);
        connect(p, &QMediaPlayer::durationChanged, this, changed);
        connect(p, &QMediaPlayer::errorOccurred, this, changed);
        connect(p, &QMediaPlayer::hasAudioChanged, this, [this, p] {
            if (p != player())
                return;
            prepareStandby();
            reportSoon();
        });
        connect(p, &QMediaPlayer::mediaStatusChanged, this, [this, p] {
            if (p != player()) {
                // Its end may be reported after it went back to waiting.
                if (p->mediaStatus() == QMediaPlayer::EndOfMedia && !m_handingOver)
                    rewind(p);
                return;
            }
            prepareStandby();
            loopIfAtEnd();
            reportSoon();
        });
        connect(p, &QMediaPlayer::positionChanged, this, [this, p] {
            if (p != player())
                return;
            scheduleHandOver();
            loopIfAtEnd();
            reportSoon();
        });
    }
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

qint64 ClipWorker::handOverDelay(qint64 position, qint64 duration)
{
    if (duration <= 0)
        return -1;
    const qint64 delay = duration - HandOverLeadMs - position;
    if (delay > HandOverWindowMs)
        return -1;
    return std::max<qint64>(0, delay);
}

void ClipWorker::takeRequest()
{
    if (!m_players[0])
        return;
    const ClipRequest want = m_channel->take();
    if (want.sourceSerial != m_applied.sourceSerial) {
        m_applied.sourceSerial = want.sourceSerial;
        // A seek or play state asked for the previous clip is not this one's.
        m_applied.seekSerial = want.seekSerial;
        m_applied.playSerial = -1;
        load(want.source, want.sourceSerial);
    }
    if (want.loops != m_applied.loops) {
        m_applied.loops = want.loops;
        if (want.loops)
            prepareStandby();
        else
            releaseStandby();
    }
    for (QAudioOutput* output : m_outputs) {
        if (want.muted != output->isMuted())
            output->setMuted(want.muted);
    }
    if (want.seekSerial != m_applied.seekSerial) {
        m_applied.seekSerial = want.seekSerial;
        if (!player()->source().isEmpty()) {
            finishHandOver();
            player()->setPosition(want.seekTo);
        }
    }
    if (want.playSerial != m_applied.playSerial) {
        m_applied.playSerial = want.playSerial;
        finishHandOver();
        setPlaying(want.playing);
    }
    m_applied.version = want.version;
    reportSoon();
}

void ClipWorker::load(const QUrl& source, int sourceSerial)
{
    m_handOverTimer->stop();
    m_handingOver = false;
    for (QMediaPlayer* p : m_players) {
        if (!p->source().isEmpty()) {
            // Silent at once; emptying may then take a while (the pipeline
            // waits for its threads), which holds only this thread.
            p->pause();
            p->setSource(QUrl());
        }
    }
    m_channel->setPictureSource(sourceSerial);
    m_channel->showPicturesOf(m_current);
    if (!source.isEmpty())
        player()->setSource(source);
}

void ClipWorker::setPlaying(bool playing)
{
    if (player()->source().isEmpty())
        return;
    const QMediaPlayer::PlaybackState state = player()->playbackState();
    if (playing) {
        if (attachesSoundAfresh(state, player()->hasAudio()))
            attachSoundAfresh(m_current);
        player()->play();
    } else if (state == QMediaPlayer::PlayingState
               || (state == QMediaPlayer::StoppedState && player()->mediaStatus() != QMediaPlayer::EndOfMedia)) {
        // A clip just loaded is paused at once, which shows its first
        // picture. A clip that ended keeps its last picture: pausing it
        // would show its first again.
        player()->pause();
    }
}

void ClipWorker::attachSoundAfresh(int index)
{
    m_players[index]->setAudioOutput(nullptr);
    m_players[index]->setAudioOutput(m_outputs[index]);
}

// A looping clip with sound, once loaded: the other player loads it too and
// waits on its first picture (paused from stopped: it never started, so it
// resumes).
void ClipWorker::prepareStandby()
{
    const QMediaPlayer::MediaStatus status = player()->mediaStatus();
    if (!m_applied.loops || m_handingOver || !player()->hasAudio() || player()->source().isEmpty()
        || (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia)
        || !standby()->source().isEmpty() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    standby()->setSource(player()->source());
    standby()->pause();
}

void ClipWorker::releaseStandby()
{
    m_handOverTimer->stop();
    finishHandOver();
    if (standby()->source().isEmpty())
        return;
    standby()->pause();
    standby()->setSource(QUrl());
}

bool ClipWorker::standbyReady() const
{
    const QMediaPlayer* s = standby();
    return !s->source().isEmpty() && s->source() == player()->source()
        && s->playbackState() == QMediaPlayer::PausedState
        && (s->mediaStatus() == QMediaPlayer::LoadedMedia || s->mediaStatus() == QMediaPlayer::BufferedMedia);
}

void ClipWorker::scheduleHandOver()
{
    if (!m_applied.loops || m_handingOver || m_handOverTimer->isActive()
        || player()->playbackState() != QMediaPlayer::PlayingState || !standbyReady())
        return;
    const qint64 delay = handOverDelay(player()->position(), player()->duration());
    if (delay >= 0)
        m_handOverTimer->start(int(delay));
}

// The waiting player starts the next pass; its pictures are shown from its
// first one on, the other plays its end meanwhile.
void ClipWorker::handOver()
{
    if (!m_applied.loops || m_handingOver || player()->playbackState() != QMediaPlayer::PlayingState
        || !standbyReady() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    m_handingOver = true;
    const int next = 1 - m_current;
    m_channel->handPicturesTo(next);
    // Paused on its first picture, its sound clock ran on.
    attachSoundAfresh(next);
    m_players[next]->play();
}

// The player that started the pass is now the one on screen; the other goes
// back to its first picture and waits.
void ClipWorker::finishHandOver()
{
    if (!m_handingOver)
        return;
    m_handingOver = false;
    QMediaPlayer* ended = player();
    m_current = 1 - m_current;
    m_channel->showPicturesOf(m_current);
    rewind(ended);
    reportSoon();
}

void ClipWorker::rewind(QMediaPlayer* waiting)
{
    waiting->setPosition(0);
    waiting->pause();
}

void ClipWorker::loopIfAtEnd()
{
    if (!m_applied.loops || player()->source().isEmpty() || m_channel->overtaken(m_applied.sourceSerial))
        return;
    if (!atEnd(player()->playbackState(), player()->mediaStatus(), player()->position(), player()->duration()))
        return;
    m_handOverTimer->stop();
    if (!m_handingOver)
        handOver();
    if (m_handingOver) {
        finishHandOver();
        return;
    }
    // After the seek back to the beginning the audio sink keeps the clock of
    // the pass before and drops every later sample as late: the picture
    // comes back, the sound never does. An output attached afresh starts
    // with a clock of its own.
    player()->setPosition(0);
    if (player()->hasAudio())
        attachSoundAfresh(m_current);
    player()->play();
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
    r.state = player()->playbackState();
    r.status = player()->mediaStatus();
    r.position = player()->position();
    r.duration = player()->duration();
    r.hasAudio = player()->hasAudio();
    r.error = player()->errorString();
    emit reported(r);
}
