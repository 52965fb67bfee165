#pragma once

#include <QMediaPlayer>

// When a looping clip starts its next pass. The player's own loop count is
// not used: with a sound track its loop sometimes never gets past the end
// (it keeps reporting playing, on the last frame). So the clip is sent back
// to its beginning by hand, once per pass (ahead of its end, as its clock
// sets, or at the end the player reports). Pure: the clip's worker asks it
// about every report the player makes.
namespace ClipLoop {

struct Report
{
    QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
    QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
    qint64 position = 0;
    qint64 duration = 0;
};

// The end of a pass: the end of the media, or a playing clip whose position
// has reached its length (one stuck on its last frame).
bool atEnd(const Report& report);

// True when the player must go back to its beginning and play on. Whether
// the pass it was last sent back to is under way (the clock knows it from
// the player's pictures) is what tells an end apart: before, an end
// reported while playing is a late word of the pass before; one reported
// stopped means the player stopped there instead of taking the rewind, and
// it goes again. Nothing else of the reports before counts, so however few
// of them a short pass makes, its own end is taken.
bool rewindAt(const Report& report, bool loops, bool passUnderWay);

} // namespace ClipLoop
