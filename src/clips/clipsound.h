#pragma once

#include <QObject>
#include <QUrl>

#include <atomic>
#include <limits>
#include <memory>

// Where the sound of a clip on stage is played: by the program's own sound
// engine, which starts a sound within a few milliseconds of the call, where
// a media player's own audio output takes 0.2 to 1 s. The clip player holds
// one voice of it while its picture plays and is heard.
//
// The picture leads: a voice plays where the picture on the screen is, told
// by an origin, the time on the steady clock (steadyclock.h, in
// nanoseconds) at which the picture showed the clip's beginning. The clip
// player publishes it as its frames reach the screen (see ClipPresentation);
// the voice is silent while it is NoOrigin. A looping clip also publishes
// the origin its next pass is planned to have, which the voice takes once
// that time comes: it runs on into the pass while the pass's first picture
// is still on its way to the screen.
//
// Thread: the interface's.
class ClipSound : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 NoOrigin = std::numeric_limits<qint64>::min();
    struct Origin
    {
        std::atomic<qint64> shown{NoOrigin};
        std::atomic<qint64> next{NoOrigin};
    };

    using QObject::QObject;

    // Has the clip's sound track decoded ahead, so that it starts from memory.
    virtual void prepare(const QUrl& clip) = 0;
    // Starts the clip's sound track where `origin` says the picture is, to
    // follow it until stopped (a looping picture's every pass included);
    // returns its voice. A clip without a sound track gives a silent voice.
    virtual quint64 start(const QUrl& clip, std::shared_ptr<const Origin> origin) = 0;
    // A voice that has ended already is ignored.
    virtual void stop(quint64 voice) = 0;
};
