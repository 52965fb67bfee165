#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>

// The stream an output asks SDL for, in SDL's terms.
struct SdlStreamRequest {
    int sampleRate = 0;
    quint16 sampleFormat = 0;  // an SDL_AudioFormat
    quint8 channels = 0;
    quint16 frames = 0;  // the device's buffer
    void (*callback)(void* userdata, quint8* stream, int length) = nullptr;
    void* userdata = nullptr;
};

// What an opening got: a device, still paused, for which SDL's audio runs,
// or why there is none.
struct SdlOpenedDevice {
    quint32 id = 0;  // SDL's, 0 for none
    int frames = 0;  // the buffer SDL granted
    QString driver;
    QByteArray deviceName;  // the default device's own name, where SDL tells it
    QString error;
};

// Starts SDL's audio afresh and opens the default device, on a short-lived thread of
// its own: SDL's open waits as long as its server's client library does (a
// stream asked of a server that is still starting may go unanswered for half
// a minute), and the output's thread must not wait with it.
//
// SDL's audio is one per process. It is started when the first device opens
// and ended when the last one closes, so that an opening after a loss reaches
// the server that is there now; only one opening runs at a time, and a new
// one starts only once the last has ended, abandoned or not.
class SdlOpening {
public:
    // A new opening, or nullptr while an earlier one (of any output) has not
    // ended yet.
    static std::shared_ptr<SdlOpening> start(const SdlStreamRequest& request);

    // The owner's thread.
    bool hasEnded() const { return state.load(std::memory_order_acquire) == Ended; }
    // What it got, once it has ended; a device is the caller's from here on
    // (closeSdlDevice).
    SdlOpenedDevice result() const { return opened; }
    // Gives it up: a device it gets, now or when it ends, is closed (on its
    // own thread if it is still under way). Never waits.
    void abandon();

private:
    enum State { Running, Ended, Abandoned };

    explicit SdlOpening(const SdlStreamRequest& request);
    void run();

    const SdlStreamRequest request;
    SdlOpenedDevice opened;  // the opening's thread's until it has ended
    std::atomic<int> state{Running};
};

// The default output's own name ("Built-in Audio Analog Stereo") as SDL
// knows it just now, or nothing: PulseAudio's and PipeWire's drivers learn
// it from the server's news, which may come after the device opened; ALSA's
// never tell it. Only while a device of SDL's audio is open.
QByteArray sdlDefaultDeviceName();

// Closes a device an opening got (and that the callback no longer uses once
// this returns), and ends SDL's audio after the last one.
void closeSdlDevice(quint32 id);
