#include "sdloutput.h"

#define SDL_MAIN_HANDLED  // the program has its own main()
#include <SDL.h>

#include <QTimer>
#include <chrono>
#include <cstring>

#include "audiolog.h"
#include "elapsedframes.h"
#include "sdlopening.h"
#include "steadyclock.h"
#include "threadpriority.h"
#include "voicetable.h"

namespace {

// The device's buffer: what a new sound waits behind, and what covers the
// callback's thread when the machine is busy.
constexpr qint64 BufferMicroseconds = 10000;

// How often the output reads whether its device is still there.
constexpr int WatchMs = 20;

// Callbacks of a stream's first moments fill the device; they are not late.
constexpr qint64 SettleNs = 200'000'000;

// How long a device that plays may wait for SDL to learn its name before
// it is told without one: SDL learns the server's default device from the
// server's news, which after a restart may come after the device opened.
constexpr int NamingMs = 1000;


SDL_AudioFormat sdlFormat(QAudioFormat::SampleFormat format)
{
    return format == QAudioFormat::Float ? AUDIO_F32SYS : AUDIO_S16SYS;
}

} // namespace

SdlOutput::SdlOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent)
    : SoundOutput(parent)
    , voices(voices)
    , format(format)
    , watchTimer(new QTimer(this))
{
    watchTimer->setInterval(WatchMs);
    connect(watchTimer, &QTimer::timeout, this, &SdlOutput::watch);
}

SdlOutput::~SdlOutput()
{
    close();
}

bool SdlOutput::open()
{
    closeDevice();
    if (opening && opening->hasEnded()) {
        const SdlOpenedDevice opened = opening->result();
        opening.reset();
        if (opened.id != 0) {
            start(opened);
            return true;
        }
        qCDebug(lcAudioOutput).noquote() << opened.error;
        gotNone = true;
    } else if (opening) {
        // Still under way, however long: an opening merely slow (a busy
        // machine) is no missing device, and one that a server never answers
        // is ended by the server's client library (libpulse's half a
        // minute); no other could start before it ends in any case.
        return false;
    }
    // Null while an opening closed meanwhile has not ended yet: tried at a
    // later open.
    opening = SdlOpening::start(request());
    return false;
}

bool SdlOutput::isOpening() const
{
    return !gotNone && opening && !opening->hasEnded();
}

SdlStreamRequest SdlOutput::request()
{
    SdlStreamRequest request;
    request.sampleRate = format.sampleRate();
    request.sampleFormat = sdlFormat(format.sampleFormat());
    request.channels = quint8(format.channelCount());
    request.frames = quint16(format.framesForDuration(BufferMicroseconds));
    request.callback = &SdlOutput::onCallback;
    request.userdata = this;
    return request;
}

// Takes a device an opening got, and plays.
void SdlOutput::start(const SdlOpenedDevice& opened)
{
    qCInfo(lcAudioOutput).noquote() << "SDL's audio plays through its" << opened.driver << "driver";
    gotNone = false;
    deviceId = opened.id;
    deviceName = QString::fromUtf8(opened.deviceName);
    // What SDL granted, which may differ from what was asked.
    bufferMicroseconds = format.durationForFrames(opened.frames);
    // The callback's thread runs from here on: its state is set before.
    priorityRaised = false;
    bufferFrames = opened.frames;
    bufferNs = qint64(format.durationForFrames(opened.frames)) * 1000;
    firstCallbackNs = 0;
    framesHanded = 0;
    worstLag = 0;
    rendering = true;
    SDL_PauseAudioDevice(deviceId, 0);
    watchTimer->start();
    namingTime.start();
    told = false;
    tellOnceNamed();
}

// The device plays from its start; it is told once SDL names it (watched
// meanwhile), or without a name once SDL has had its time.
void SdlOutput::tellOnceNamed()
{
    if (told)
        return;
    if (deviceName.isEmpty())
        deviceName = QString::fromUtf8(sdlDefaultDeviceName());
    if (deviceName.isEmpty() && namingTime.elapsed() < NamingMs)
        return;
    if (deviceName.isEmpty())
        qCInfo(lcAudioOutput) << "SDL's audio did not name its device within" << NamingMs << "ms";
    told = true;
    emit playing();
}

void SdlOutput::close()
{
    closeDevice();
    if (opening) {
        opening->abandon();
        opening.reset();
    }
}

void SdlOutput::closeDevice()
{
    rendering = false;
    watchTimer->stop();
    if (deviceId == 0)
        return;
    closeSdlDevice(deviceId);
    deviceId = 0;
}

QString SdlOutput::destination() const
{
    return deviceName.isEmpty() ? QStringLiteral("the default output") : deviceName;
}

// A device that went away (or whose server did) stays stopped for good; SDL
// goes on calling the callback in real time meanwhile, so the voices are
// left to the owner's clock from here on.
void SdlOutput::watch()
{
    if (deviceId == 0)
        return;
    if (SDL_GetAudioDeviceStatus(deviceId) != SDL_AUDIO_STOPPED) {
        tellOnceNamed();
        return;
    }
    qCDebug(lcAudioOutput) << "SDL's output device stopped";
    close();
    emit failed(QStringLiteral("the output device or its sound server went away"));
}

void SdlOutput::onCallback(void* userdata, quint8* stream, int length)
{
    auto* self = static_cast<SdlOutput*>(userdata);
    if (!self->priorityRaised) {
        self->priorityRaised = true;
        raiseCurrentThreadForAudio();
    }
    const qint64 frames = self->format.framesForBytes(length);
    self->countLateness(frames);
    // The device plays the buffer it holds, then this one: buffers of the
    // size SDL granted.
    const qint64 heardAtNs = steadyNowNs() + 2 * self->bufferNs;
    // Another thread renders just now (the owner's clock, handing over).
    if (!self->rendering.load()
        || !self->voices.render(reinterpret_cast<char*>(stream), frames, self->format.sampleFormat(), heardAtNs))
        std::memset(stream, 0, size_t(length));
}

// The device asks at its own pace; a callback that comes a whole buffer
// later than ever before (against the frames handed over so far) left the
// device without sound. The worst lag so far absorbs the stream's start and
// the slow drift of the device's clock.
void SdlOutput::countLateness(qint64 frames)
{
    const qint64 now = steadyNowNs();
    if (firstCallbackNs == 0)
        firstCallbackNs = now;
    const qint64 lag = framesForElapsed(now - firstCallbackNs, format.sampleRate()) - framesHanded;
    if (now - firstCallbackNs > SettleNs && lag > worstLag + bufferFrames)
        late.fetch_add(1, std::memory_order_relaxed);
    worstLag = qMax(worstLag, lag);
    framesHanded += frames;
}
