/*
 * Decides from one player report whether a looping clip has reached its end and must be sent back
 * to its start.
 */
#include "cliploop.h"

namespace ClipLoop {

bool atEnd(const Report& report)
{
    if (report.status == QMediaPlayer::EndOfMedia)
        return true;
    // A zero duration means the length is not known yet, so only a positive length can mark a
    // stuck last frame.
    return report.state == QMediaPlayer::PlayingState && report.duration > 0 && report.position >= report.duration;
}

bool rewindAt(const Report& report, bool loops, bool passUnderWay)
{
    if (!loops || !atEnd(report))
        return false;
    return passUnderWay || report.state == QMediaPlayer::StoppedState;
}

} // namespace ClipLoop
