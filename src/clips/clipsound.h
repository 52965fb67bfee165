#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

#include "passorigin.h"

// Where the sound of a clip on stage is played: by the program's own sound
// engine, which starts a sound within a few milliseconds of the call, where
// a media player's own audio output takes 0.2 to 1 s. The clip player holds
// one voice of it while its picture plays and is heard.
//
// A voice plays where the clip's clock (see ClipClock) says the clip is,
// told by an origin with a pass number (PassOrigin), which the clip player
// publishes; the voice is silent while there is none. A looping clip's
// voice loops by itself, sample for sample, and tells the origin its
// length: the clock steers the picture's passes by it.
//
// Thread: the interface's.
class ClipSound : public QObject
{
    Q_OBJECT

public:
    using Origin = PassOrigin;

    using QObject::QObject;

    // Has the clip's sound track decoded ahead, so that it starts from memory.
    virtual void prepare(const QUrl& clip) = 0;
    // The same for a clip on its way to the stage: its track goes ahead of
    // every other made ready, so that its sound is there by its first picture.
    virtual void prepareFirst(const QUrl& clip) { prepare(clip); }
    // Starts the clip's sound track where `origin` says the clip is, to
    // follow it until stopped, looping if the clip `loops`; returns its
    // voice. A clip without a sound track gives a silent voice. The voice
    // tells `origin` its length as that of clip `serial` (the player's
    // number for the clip it was started for), and writes nothing else.
    virtual quint64 start(const QUrl& clip, std::shared_ptr<Origin> origin, quint16 serial, bool loops) = 0;
    // A voice that has ended already is ignored.
    virtual void stop(quint64 voice) = 0;
};
