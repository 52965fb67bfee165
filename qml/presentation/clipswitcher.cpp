/*
 * Drives a switch in steps. request() records the newest target and, when the player holds a clip,
 * pauses it, starts the elapsed clock and polls every 20 ms. tryLetGo() calls apply() once
 * mayLetGo() allows it, and apply() empties the player, clears the watcher and loads the target.
 * m_settled is raised by the watcher's first picture or by the media status, and a loop restarts
 * from either the status or the position signal.
 */
#include "clipswitcher.h"

ClipSwitcher::ClipSwitcher(QObject* parent)
    : QObject(parent)
{
    // At 20 ms a settled player is let go at most about 20 ms after the SettleMs mark.
    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, &ClipSwitcher::tryLetGo);
}

void ClipSwitcher::setPlayer(QMediaPlayer* player)
{
    if (m_player == player)
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &ClipSwitcher::onMediaStatus);
        connect(m_player, &QMediaPlayer::positionChanged, this, &ClipSwitcher::onPosition);
    }
    emit playerChanged();
}

void ClipSwitcher::setWatcher(VideoFrameWatcher* watcher)
{
    if (m_watcher == watcher)
        return;
    if (m_watcher)
        disconnect(m_watcher, nullptr, this, nullptr);
    m_watcher = watcher;
    if (m_watcher)
        connect(m_watcher, &VideoFrameWatcher::validFrame, this, [this] { m_settled = true; });
    emit watcherChanged();
}

void ClipSwitcher::setLoops(bool loops)
{
    if (m_loops == loops)
        return;
    m_loops = loops;
    emit loopsChanged();
}

void ClipSwitcher::play(const QUrl& url)
{
    request(url);
}

void ClipSwitcher::release()
{
    request(QUrl());
}

bool ClipSwitcher::mayLetGo(bool settled, qint64 sincePauseMs)
{
    // Settled and 120 ms after the pause: 120 ≥ 100, let go. Settled at 50 ms: still waits. Never
    // settled: waits until 3000 ms, then gives up.
    return (settled && sincePauseMs >= SettleMs) || sincePauseMs >= GiveUpMs;
}

void ClipSwitcher::request(const QUrl& url)
{
    if (!m_player)
        return;
    m_target = url;
    // While a switch is under way only the target is replaced; apply() loads whichever target is
    // newest when it runs.
    if (m_switching)
        return;
    // An empty player has nothing to let go of, so the clip loads at once, without pause or poll.
    if (m_player->source().isEmpty()) {
        apply();
        return;
    }
    if (m_player->playbackState() != QMediaPlayer::PausedState)
        m_player->pause();
    m_sincePause.start();
    setSwitching(true);
    m_poll.start();
}

void ClipSwitcher::tryLetGo()
{
    if (m_player && mayLetGo(m_settled, m_sincePause.elapsed()))
        apply();
}

void ClipSwitcher::apply()
{
    m_poll.stop();
    if (m_player) {
        // Emptied even when the target is the same clip, so play() of the held clip starts it from
        // its beginning.
        if (!m_player->source().isEmpty())
            setSource(QUrl());
        if (m_watcher)
            m_watcher->clear();
        // An empty target leaves nothing to wait for, so it counts as settled; a new clip stays
        // unsettled until it shows a picture, fails or ends.
        m_settled = m_target.isEmpty();
        if (!m_target.isEmpty()) {
            setSource(m_target);
            m_player->play();
        }
    }
    m_target.clear();
    setSwitching(false);
}

// Through the property: QML's MediaPlayer keeps a source of its own, which
// QMediaPlayer::setSource would leave behind.
void ClipSwitcher::setSource(const QUrl& url)
{
    m_player->setProperty("source", url);
}

void ClipSwitcher::onMediaStatus(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::InvalidMedia:
        m_settled = true;
        break;
    case QMediaPlayer::EndOfMedia:
        m_settled = true;
        loopAtEnd();
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        // Without a picture there is no video output to wait for.
        if (!m_player->hasVideo())
            m_settled = true;
        break;
    default:
        break;
    }
}

void ClipSwitcher::onPosition(qint64 position)
{
    const qint64 duration = m_player->duration();
    // A duration of 0 or less skips clips of unknown length; only a playing player is looped, so a
    // paused one at its end stays put.
    if (duration > 0 && position >= duration && m_player->playbackState() == QMediaPlayer::PlayingState)
        loopAtEnd();
}

void ClipSwitcher::loopAtEnd()
{
    // No loop while a switch waits, since the player was paused on purpose to let go, or while
    // nothing is loaded.
    if (!m_loops || m_switching || m_player->source().isEmpty())
        return;
    m_player->setPosition(0);
    m_player->play();
}

void ClipSwitcher::setSwitching(bool switching)
{
    if (m_switching == switching)
        return;
    m_switching = switching;
    emit switchingChanged();
}
