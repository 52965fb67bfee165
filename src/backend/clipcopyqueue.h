#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The order in which clips' sound tracks are copied out, and the voices that
// wait for them. Copies asked for ahead of time run one at a time, in the
// order asked, so that a show's clips never load the machine at once; a clip
// asked to sound jumps that queue and starts its copy at once, beside the one
// running, so that the clip on stage never waits behind a slow copy. A voice
// asked for before its track is out is kept here, as the owner gave it, and
// handed back when the copy ends; what it carries is the owner's affair.
//
// Each clip is copied once: a track that is out, has none or failed stays so
// for the run. Only a copy stopped for time (Stopped) is begun again, when
// its clip jumps the queue next: a machine too slow for the limit once is no
// broken file. The copy itself is the owner's: startCopy is called with the
// clip whose copy is to start now, and the owner calls finish() when it has
// ended, never from inside startCopy.
//
// Thread: one (the owner's).
template <typename Voice>
class ClipCopyQueue
{
public:
    enum class State { Queued, Copying, Ready, Missing, Stopped };

    std::function<void(const QString& clip)> startCopy;

    // Queues the clip's copy behind the others; a clip known already is left as it is.
    void prepare(const QString& clip)
    {
        if (tracks.contains(clip))
            return;
        add(clip);
        queued.append(clip);
        startNextQueued();
    }

    // The clip goes first: a queued copy (or one not asked for yet, or one
    // stopped for time) starts now.
    void jump(const QString& clip)
    {
        if (!tracks.contains(clip))
            add(clip);
        Track& track = tracks[clip];
        if (track.state != State::Queued && track.state != State::Stopped)
            return;
        queued.removeAll(clip);
        begin(clip, track);
    }

    // Queued for a clip not known.
    State state(const QString& clip) const { return tracks.value(clip).state; }

    // The clip's place among the clips named so far (1 for the first), 0
    // when not named: a name for its copy that no other clip of the run has.
    int number(const QString& clip) const { return tracks.value(clip).number; }

    // Keeps the voice until the clip's copy ends; only for a clip whose
    // state is Queued or Copying.
    void wait(const QString& clip, const Voice& voice)
    {
        const auto it = tracks.find(clip);
        if (it != tracks.end() && (it->state == State::Queued || it->state == State::Copying))
            it->waiting.append(voice);
    }

    // The clip's copy ended: its track is out (Ready), not (Missing), or not
    // yet (Stopped). Gives back the voices that waited for it, in the order
    // they came, and starts the next queued copy.
    QList<Voice> finish(const QString& clip, State state)
    {
        QList<Voice> waiting;
        const auto it = tracks.find(clip);
        if (it != tracks.end() && it->state == State::Copying) {
            it->state = state == State::Ready || state == State::Stopped ? state : State::Missing;
            waiting = std::exchange(it->waiting, {});
            --copying;
        }
        startNextQueued();
        return waiting;
    }

    // Forgets every waiting voice that `matches`.
    template <typename Match>
    void removeWaiting(Match matches)
    {
        for (Track& track : tracks)
            track.waiting.removeIf(matches);
    }

    int copiesRunning() const { return copying; }

private:
    struct Track
    {
        State state = State::Queued;
        int number = 0;
        QList<Voice> waiting;
    };

    void add(const QString& clip)
    {
        Track track;
        track.number = int(tracks.size()) + 1;
        tracks.insert(clip, track);
    }

    void begin(const QString& clip, Track& track)
    {
        track.state = State::Copying;
        ++copying;
        if (startCopy)
            startCopy(clip);
    }

    void startNextQueued()
    {
        while (copying == 0 && !queued.isEmpty()) {
            const QString clip = queued.takeFirst();
            const auto it = tracks.find(clip);
            if (it != tracks.end() && it->state == State::Queued)
                begin(clip, *it);
        }
    }

    QHash<QString, Track> tracks;
    QStringList queued;  // clips whose copy waits for the one running
    int copying = 0;
};
