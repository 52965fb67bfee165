#pragma once

#include <QMediaPlayer>

// When a looping clip starts its next pass. The player's own loop count is
// not used: with a sound track its loop sometimes never gets past the end
// (it keeps reporting playing, on the last frame). So the clip is sent back
// to its beginning by hand, once per pass; its sound follows the picture
// there. Pure: the clip's player feeds it every report it makes.
class ClipLoop
{
public:
    struct Report
    {
        QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
        QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
        qint64 position = 0;
        qint64 duration = 0;
    };

    // A change takes effect from the pass that is running: switched off, the
    // clip ends after it and keeps its last picture.
    void setLoops(bool loops) { m_loops = loops; }
    bool loops() const { return m_loops; }
    // A new clip, or the same one sent elsewhere by a seek or restart: the
    // reports of the pass before count no more.
    void reset() { m_rewound = false; }

    // True when the player must go back to its beginning and play on: the
    // report shows the end of the pass, and it is not a late report of the
    // pass already ended.
    bool rewindAt(const Report& report);
    // The player goes back ahead of the end (see ClipClock): what it
    // still reports of the pass before counts no more.
    void rewindNow();
    // Rewound, and the new pass not reported yet: whatever end the player
    // still reports is the pass before's.
    bool awaitingPass() const { return m_rewound; }

    // The end of a pass: the end of the media, or a playing clip whose
    // position has reached its length (one stuck on its last frame).
    static bool atEnd(const Report& report);

private:
    bool m_loops = false;
    // Rewound, and no report of the new pass seen yet: the end of media and
    // the end position the player still reports belong to the pass before.
    bool m_rewound = false;
};
