#pragma once

#include <QObject>
#include <QString>

class QAudioFormat;
class VoiceTable;

// One way for the voices' sound to leave the engine, on the system's default
// output device. The output worker makes one on its thread, drives it there
// and hears from it there:
// - the native output (PipeWire's own stream, where it was built in) follows
//   the default output by itself;
// - the portable output (SDL's audio) plays on the default output as it was
//   when it opened.
class SoundOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for a stream; false, at once, when none can be had now. `playing`
    // follows once a device takes sound and its name is known (the portable
    // output waits up to a second for it).
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // A device is being opened in the background for a later open to take.
    virtual bool isOpening() const { return false; }
    // Whether a server of this output's own kind listens now (the portable
    // output takes whatever there is: always).
    virtual bool serverListens() const { return true; }
    // Where the sound goes, as an operator knows it: the device's own name,
    // or "the default output" where the output cannot tell.
    virtual QString destination() const = 0;

    // Any thread. Whether the output renders the voices itself just now,
    // the output's own delay (the graph's period, or the device's buffer),
    // and how often it ran dry or came late.
    virtual bool isPlaying() const = 0;
    virtual qint64 delayMicroseconds() const = 0;
    virtual int underruns() const = 0;

signals:
    // A device takes sound.
    void playing();
    // Its device went away; the output stays open and plays again when
    // another takes it.
    void stopped(const QString& reason);
    // The output failed (its device or its server went away) and is closed;
    // open it again to try anew.
    void failed(const QString& reason);
};

// The portable output, which every build has.
SoundOutput* makePortableOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent);
// The native output, or nullptr where this build has none.
SoundOutput* makeNativeOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent);
// Whether this build has a native output at all.
bool hasNativeOutput();
