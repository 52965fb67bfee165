#pragma once

#include <QAudioFormat>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <memory>

#include "mixer.h"
#include "pcmbuffer.h"

// The running voices, shared by the engine's callers and its output thread.
// Callers add, stop and pause voices; the output thread renders them and
// retires those that ended. Each call holds the lock only briefly, and the
// output thread never waits for it: a caller descheduled while holding it
// must not stall the sound.
class VoiceTable {
public:
    // A voice that left the table by itself.
    struct Ended {
        quint64 voice = 0;
        bool failed = false;
        QString errorText;
    };

    VoiceTable();

    quint64 add(std::shared_ptr<PcmBuffer> buffer, float gain);
    void remove(quint64 voice);
    void setPaused(quint64 voice, bool paused);
    int count() const;

    // Output thread: fills `frames` frames of `out` in `format`, appends the
    // voices that ended to `ended` and those whose first frames went out to
    // `started`. False, with nothing rendered, when the table or a voice's
    // buffer is locked by another thread just now.
    bool render(char* out, qint64 frames, const QAudioFormat& format,
                QList<Ended>& ended, QList<quint64>& started);

private:
    // Releases the buffers render locked, then the table.
    void unlockAll();

    struct Voice {
        quint64 id = 0;
        std::shared_ptr<PcmBuffer> buffer;
        qint64 position = 0;
        float gain = 1.0f;
        bool paused = false;
    };

    mutable QMutex lock;
    QList<Voice> voices;  // start order
    quint64 lastId = 0;

    // Reused by render on the output thread only, sized once so that it does
    // not allocate there.
    QList<MixVoice> mixing;
    QList<PcmBuffer*> locked;
    QList<std::shared_ptr<PcmBuffer>> retired;  // released after the locks
};
