#include "sdloutput.h"

#define SDL_MAIN_HANDLED  // the program has its own main()
#include <SDL.h>

#include <QMutex>
#include <QTimer>
#include <chrono>
#include <cstring>

#include "audiolog.h"
#include "elapsedframes.h"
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

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// SDL's audio is one per process: started when the first output opens and
// ended when the last one closes, so that an open after a loss starts it
// afresh. After the first device played, only the driver that played it is
// tried again: without its server, SDL would otherwise settle on another one
// that has no device (ALSA's, which fills the log at every try).
QMutex sdlLock;
int sdlUsers = 0;
QByteArray sdlDriver;

bool startSdlAudio()
{
    const QMutexLocker locker(&sdlLock);
    if (sdlUsers == 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetMainReady();
        if (SDL_AudioInit(sdlDriver.isEmpty() ? nullptr : sdlDriver.constData()) != 0) {
            qCDebug(lcAudioOutput) << "SDL's audio did not start:" << SDL_GetError();
            return false;
        }
    }
    ++sdlUsers;
    return true;
}

void endSdlAudio()
{
    const QMutexLocker locker(&sdlLock);
    if (--sdlUsers == 0)
        SDL_AudioQuit();
}

void keepSdlDriver()
{
    const QMutexLocker locker(&sdlLock);
    sdlDriver = SDL_GetCurrentAudioDriver();
}

SDL_AudioFormat sdlFormat(QAudioFormat::SampleFormat format)
{
    return format == QAudioFormat::Float ? AUDIO_F32SYS : AUDIO_S16SYS;
}

// SDL's name of the device, or an empty one for the system's default.
QByteArray sdlDeviceName(const QAudioDevice& device, int count)
{
    if (device.isNull() || device.isDefault())
        return {};
    const QByteArray wanted = device.description().toUtf8();
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 0); name && wanted == name)
            return wanted;
    }
    qCInfo(lcAudioOutput).noquote() << "SDL knows no device" << device.description() << "- the default one plays";
    return {};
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

bool SdlOutput::open(const QAudioDevice& device)
{
    close();
    if (!startSdlAudio())
        return false;
    // A server that has no device yet (one starting up) would hold the open
    // until it has one; -1 is a driver that cannot tell.
    const int devices = SDL_GetNumAudioDevices(0);
    if (devices == 0) {
        qCDebug(lcAudioOutput) << "SDL's audio has no output device yet";
        endSdlAudio();
        return false;
    }
    const QByteArray name = sdlDeviceName(device, devices);
    SDL_AudioSpec wanted{};
    wanted.freq = format.sampleRate();
    wanted.format = sdlFormat(format.sampleFormat());
    wanted.channels = Uint8(format.channelCount());
    wanted.samples = Uint16(format.framesForDuration(BufferMicroseconds));
    wanted.callback = &SdlOutput::onCallback;
    wanted.userdata = this;
    // The callback thread starts paused: its state is set before it runs.
    priorityRaised = false;
    bufferFrames = wanted.samples;
    firstCallbackNs = 0;
    framesHanded = 0;
    worstLag = 0;
    SDL_AudioSpec granted{};
    // SDL converts to the device's own format where it differs.
    deviceId = SDL_OpenAudioDevice(name.isEmpty() ? nullptr : name.constData(), 0, &wanted, &granted, 0);
    if (deviceId == 0) {
        qCDebug(lcAudioOutput) << "SDL opened no output device:" << SDL_GetError();
        endSdlAudio();
        return false;
    }
    keepSdlDriver();
    driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    deviceName = name.isEmpty() ? QString() : QString::fromUtf8(name);
    bufferMicroseconds = format.durationForFrames(granted.samples);
    rendering = true;
    SDL_PauseAudioDevice(deviceId, 0);
    watchTimer->start();
    emit playing();
    return true;
}

void SdlOutput::close()
{
    rendering = false;
    watchTimer->stop();
    if (deviceId == 0)
        return;
    // Waits for the callback's thread to end: nothing renders afterwards.
    SDL_CloseAudioDevice(deviceId);
    deviceId = 0;
    endSdlAudio();
}

QString SdlOutput::destination() const
{
    const QString device = deviceName.isEmpty() ? QStringLiteral("the default device")
                                                : QStringLiteral("\"%1\"").arg(deviceName);
    return QStringLiteral("SDL's %1 output on %2").arg(driver, device);
}

// A device that went away (or whose server did) stays stopped for good; SDL
// goes on calling the callback in real time meanwhile, so the voices are
// left to the owner's clock from here on.
void SdlOutput::watch()
{
    if (deviceId == 0 || SDL_GetAudioDeviceStatus(deviceId) != SDL_AUDIO_STOPPED)
        return;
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
    // Another thread renders just now (the owner's clock, handing over).
    if (!self->rendering.load()
        || !self->voices.render(reinterpret_cast<char*>(stream), frames, self->format.sampleFormat()))
        std::memset(stream, 0, size_t(length));
}

// The device asks at its own pace; a callback that comes a whole buffer
// later than ever before (against the frames handed over so far) left the
// device without sound. The worst lag so far absorbs the stream's start and
// the slow drift of the device's clock.
void SdlOutput::countLateness(qint64 frames)
{
    const qint64 now = monotonicNs();
    if (firstCallbackNs == 0)
        firstCallbackNs = now;
    const qint64 lag = framesForElapsed(now - firstCallbackNs, format.sampleRate()) - framesHanded;
    if (now - firstCallbackNs > SettleNs && lag > worstLag + bufferFrames)
        late.fetch_add(1, std::memory_order_relaxed);
    worstLag = qMax(worstLag, lag);
    framesHanded += frames;
}
