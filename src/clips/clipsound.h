#pragma once

#include <QObject>
#include <QUrl>

// Where the sound of a clip on stage is played: by the program's own sound
// engine, which starts a sound within a few milliseconds of the call, where
// a media player's own audio output takes 0.2 to 1 s. The clip player holds
// one voice of it while its picture plays and is heard.
//
// Thread: the interface's.
class ClipSound : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Has the clip's sound track decoded ahead, so that it starts from memory.
    virtual void prepare(const QUrl& clip) = 0;
    // Starts the clip's sound track `startMs` in, to play once or to loop
    // without a gap until stopped; returns its voice. A clip without a sound
    // track gives a voice that ends unheard.
    virtual quint64 start(const QUrl& clip, qint64 startMs, bool loops) = 0;
    // A voice that has ended already is ignored.
    virtual void stop(quint64 voice) = 0;
    virtual void setPaused(quint64 voice, bool paused) = 0;
};
