#include "pictureloop.h"

#include <algorithm>

#include "cliplog.h"
#include "cliploop.h"

#include "steadyclock.h"

namespace {
// How often a player released before its cued picture is looked at, and
// how long after the release it is asked to play without it: a paused
// player now and then makes no picture until it plays (on a starved
// machine the cued picture came within 0.9 s of its release, or not at
// all).
constexpr qint64 PlayOnPictureCheckMs = 10;
constexpr qint64 MostPictureWaitMs = 1000;
} // namespace

PictureLoop::PictureLoop(QMediaPlayer& player, ClipChannel& channel, ClipClock& clock,
                         std::function<void()> released)
    : m_player(player)
    , m_channel(channel)
    , m_clock(clock)
    , m_released(std::move(released))
{
}

void PictureLoop::forget()
{
    m_playByNs = ClipClock::None;
    m_cue.reset();
    m_recovery.clear();
    m_resting = false;
    releaseHeld();
}

void PictureLoop::pictureShown(qint64 readyNs, qint64 shownNs)
{
    m_cue.pictureShown(readyNs, shownNs);
}

void PictureLoop::stopLooping(qint64 nowNs)
{
    if (m_cue.isCued())
        release(nowNs);
}

void PictureLoop::releaseHeld()
{
    if (m_channel.releasePictures(steadyNowNs()))
        m_released();
}

void PictureLoop::takeMade()
{
    const MadePicture made = m_channel.lastMade();
    m_recovery.made(made.clipUs, made.madeNs);
    const qint64 cueCost = m_cue.pictureMade(made.clipUs, made.madeNs);
    if (cueCost >= 0)
        qCDebug(lcClipSeams).nospace() << "cued picture made " << cueCost / 1000 << " us after the cue";
    if (m_playByNs != ClipClock::None && m_cue.cuedPictureMade()) {
        m_playByNs = ClipClock::None;
        m_player.play();
    }
}

void PictureLoop::playWithoutPictureIfDue(qint64 nowNs)
{
    if (m_playByNs == ClipClock::None || nowNs < m_playByNs)
        return;
    qCDebug(lcClipSeams) << "no cued picture" << MostPictureWaitMs << "ms after the release: played without it";
    m_playByNs = ClipClock::None;
    m_player.play();
}

void PictureLoop::playerMoved(qint64 nowNs)
{
    takeMade();
    if (m_player.playbackState() == QMediaPlayer::PlayingState)
        m_recovery.positionAt(m_player.position(), nowNs);
    const ClipLoop::Report report{m_player.playbackState(), m_player.mediaStatus(), m_player.position(),
                                  m_player.duration()};
    if (!m_cue.isCued() && m_clock.published().originNs != ClipClock::None
        && ClipLoop::rewindAt(report, true, m_recovery.passPlays())) {
        if (m_recovery.passPlays()) {
            // The picture ended before its seam: it waits there, cued.
            cue(nowNs, m_clock.nextSeamNs(nowNs));
        } else if (m_recovery.askAgain()) {
            // Stopped at its end instead of playing the pass asked: once
            // more, at once.
            m_player.setPosition(0);
            m_player.play();
        }
    }
}

void PictureLoop::act(qint64 nowNs)
{
    if (m_resting)
        return;
    takeMade();
    playWithoutPictureIfDue(nowNs);
    switch (m_recovery.due(nowNs, failing())) {
    case ClipRecovery::Act::Nothing:
        steer(nowNs);
        break;
    case ClipRecovery::Act::Reload:
        reload(nowNs, failing() ? QStringLiteral("the player failed: %1").arg(failure())
                                : QStringLiteral("no picture in the %1 ms since it was asked to play, "
                                                 "no sign of life in the last %2 ms")
                                      .arg((nowNs - m_recovery.askedNs()) / 1'000'000)
                                      .arg((nowNs - m_recovery.newsNs()) / 1'000'000));
        break;
    case ClipRecovery::Act::Rest:
        rest();
        break;
    }
}

qint64 PictureLoop::nextDueNs(qint64 nowNs) const
{
    if (m_resting)
        return ClipClock::None;
    qint64 next = m_recovery.reloadAtNs();
    const auto sooner = [&next](qint64 at) {
        if (at != ClipClock::None && (next == ClipClock::None || at < next))
            next = at;
    };
    if (m_playByNs != ClipClock::None) {
        // The player says nothing when a paused one makes its picture.
        sooner(std::min(nowNs + PlayOnPictureCheckMs * 1'000'000, m_playByNs));
    } else if (m_cue.isCued()) {
        sooner(m_cue.releaseAtNs(m_seamNs));
    } else if (m_recovery.passPlays()) {
        const qint64 seam = m_clock.nextSeamNs(nowNs);
        if (seam != ClipClock::None)
            sooner(m_cue.cueAtNs(seam));
    }
    return next;
}

// Brings the picture to the sound's next seam: cued ahead of it, released
// on it. Not while the pass asked last has yet to play: a slow player is
// not sent back again before it has moved.
void PictureLoop::steer(qint64 nowNs)
{
    if (m_clock.published().originNs == ClipClock::None)
        return;
    if (!m_cue.isCued() && m_recovery.passPlays()) {
        const qint64 seam = m_clock.nextSeamNs(nowNs);
        if (seam != ClipClock::None && nowNs >= m_cue.cueAtNs(seam))
            cue(nowNs, seam);
    }
    if (m_cue.isCued() && nowNs >= m_cue.releaseAtNs(m_seamNs))
        release(nowNs);
}

void PictureLoop::cue(qint64 nowNs, qint64 seamNs)
{
    if (seamNs == ClipClock::None)
        return;
    m_seamNs = seamNs;
    qCDebug(lcClipSeams).nospace() << "cued " << (seamNs - nowNs) / 1000 << " us before its seam";
    m_clock.planPass(seamNs);
    m_cue.cued(nowNs);
    m_channel.holdPictures();
    // Sent back first: a player paused at its end would show its last
    // picture again.
    m_player.setPosition(0);
    m_player.pause();
}

void PictureLoop::release(qint64 nowNs)
{
    // What the cue cost, before the player's first picture comes again as
    // it plays.
    takeMade();
    m_cue.released();
    const bool ready = m_channel.releasePictures(nowNs);
    const MadePicture made = m_channel.lastMade();
    qCDebug(lcClipSeams).nospace() << "released " << (m_seamNs - nowNs) / 1000 << " us before its seam, "
                                   << (m_seamNs - m_cue.releaseAtNs(m_seamNs)) / 1000 << " us ahead asked; "
                                   << (ready ? "its picture handed on" : "no picture to hand on")
                                   << "; the last made " << made.clipUs << " us in, " << (nowNs - made.madeNs) / 1000
                                   << " us ago";
    if (ready)
        m_released();
    // A player asked to play while it still makes its cued picture (sent
    // back and paused) may never play on, on a starved machine: it is asked
    // once the picture is made, which is as soon as it could play anyway,
    // or MostPictureWaitMs after the release without it.
    if (m_cue.cuedPictureMade())
        m_player.play();
    else
        m_playByNs = nowNs + MostPictureWaitMs * 1'000'000;
    m_recovery.asked(nowNs);
}

// A player that is stuck, or says it cannot play: its pipeline may be left
// unable to play (a seek just as a short clip ends can leave it reporting
// invalid media while it says it plays), so the clip is loaded anew and
// played from its beginning, as an operator would open it again. Its sound
// goes on meanwhile; the next seam brings the picture back in step.
void PictureLoop::reload(qint64 nowNs, const QString& reason)
{
    qInfo().noquote() << "a looping clip is loaded again:" << reason;
    m_playByNs = ClipClock::None;
    m_cue.reset();
    releaseHeld();
    m_recovery.reloaded(nowNs);
    const QUrl source = m_player.source();
    m_player.stop();
    m_player.setSource(QUrl());
    m_player.setSource(source);
    m_player.play();
}

// Loaded anew again and again, and still it says it cannot play: the clip's
// file is broken (cut short or overwritten while it plays). The player
// rests, silent, and the interface is told why, until the clip is asked
// for again.
void PictureLoop::rest()
{
    const QString why = failure();
    qWarning().noquote() << "a looping clip cannot be played, and rests:" << why;
    forget();
    m_resting = true;
    m_restReason = why;
    m_clock.hold();
    m_player.stop();
}

bool PictureLoop::pictureAside() const
{
    return m_clock.published().originNs != ClipClock::None
        && (!m_recovery.passPlays() || m_cue.isCued() || m_player.playbackState() != QMediaPlayer::PlayingState
            || failing());
}

bool PictureLoop::failing() const
{
    return m_player.error() != QMediaPlayer::NoError || m_player.mediaStatus() == QMediaPlayer::InvalidMedia;
}

QString PictureLoop::failure() const
{
    const QString error = m_player.errorString();
    return error.isEmpty() ? QStringLiteral("invalid media") : error;
}
