#include "sdlopening.h"

#define SDL_MAIN_HANDLED  // the program has its own main()
#include <SDL.h>

#include <QMutex>
#include <system_error>
#include <thread>

#include "threadname.h"

namespace {

// SDL's audio, shared by every output of the process. Never destroyed: an
// opening left behind at exit may still use it while the process ends.
// After the first device played, only the driver that played it is tried
// again: without its server, SDL would otherwise settle on another one that
// has no device (ALSA's, which fills the log at every try).
struct SdlAudio {
    QMutex lock;  // its start and end, and the users' count
    int users = 0;
    QByteArray driver;
    std::atomic<bool> opening{false};  // an opening has not ended yet
};

SdlAudio& sdlAudio()
{
    static auto* audio = new SdlAudio;
    return *audio;
}

// Only one thread at a time gets here (the one opening that runs) while no
// device is open, so that waiting on the lock never holds an output.
bool startSdlAudio(QString& error)
{
    SdlAudio& audio = sdlAudio();
    const QMutexLocker locker(&audio.lock);
    if (audio.users == 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetMainReady();
        if (SDL_AudioInit(audio.driver.isEmpty() ? nullptr : audio.driver.constData()) != 0) {
            error = QStringLiteral("SDL's audio did not start: %1").arg(QString::fromUtf8(SDL_GetError()));
            return false;
        }
    }
    ++audio.users;
    return true;
}

void endSdlAudio()
{
    SdlAudio& audio = sdlAudio();
    const QMutexLocker locker(&audio.lock);
    if (--audio.users == 0)
        SDL_AudioQuit();
}

void keepSdlDriver()
{
    SdlAudio& audio = sdlAudio();
    const QMutexLocker locker(&audio.lock);
    audio.driver = SDL_GetCurrentAudioDriver();
}

// The sound servers' drivers tell the default device's name (from SDL
// 2.24 on); ALSA's never tell one.
bool driverNamesDevices()
{
#if SDL_VERSION_ATLEAST(2, 24, 0)
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && (qstrcmp(driver, "pulseaudio") == 0 || qstrcmp(driver, "pipewire") == 0);
#else
    return false;
#endif
}

} // namespace

QByteArray sdlDefaultDeviceName()
{
    QByteArray name;
#if SDL_VERSION_ATLEAST(2, 24, 0)
    char* told = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&told, &spec, 0) == 0 && told) {
        name = told;
        SDL_free(told);
    }
#endif
    return name;
}

std::shared_ptr<SdlOpening> SdlOpening::start(const SdlStreamRequest& request)
{
    bool idle = false;
    if (!sdlAudio().opening.compare_exchange_strong(idle, true))
        return nullptr;
    std::shared_ptr<SdlOpening> opening(new SdlOpening(request));
    try {
        // Left to end by itself: the owner only reads its state.
        std::thread([opening] {
            nameThisThread("audio opening");
            opening->run();
        }).detach();
    } catch (const std::system_error&) {
        sdlAudio().opening.store(false);  // no thread to be had now: tried again later
        return nullptr;
    }
    return opening;
}

SdlOpening::SdlOpening(const SdlStreamRequest& request)
    : request(request)
{
}

void SdlOpening::abandon()
{
    int running = Running;
    if (state.compare_exchange_strong(running, Abandoned, std::memory_order_acq_rel))
        return;
    // It has ended: what it got is the owner's to close.
    if (opened.id != 0)
        closeSdlDevice(opened.id);
}

// The opening's thread. It writes no log: it may outlive the program's
// logging at exit.
void SdlOpening::run()
{
    if (startSdlAudio(opened.error)) {
        // A server that has no device yet (one starting up) would hold the
        // open until it has one; -1 is a driver that cannot tell. A sound
        // server that has a device but no default one yet (its session
        // manager still starting) holds a stream asked of it, and itself
        // with it, for libpulse's half a minute: asked again later.
        const int devices = SDL_GetNumAudioDevices(0);
        if (devices == 0) {
            opened.error = QStringLiteral("SDL's audio has no output device yet");
        } else if (driverNamesDevices() && sdlDefaultDeviceName().isEmpty()) {
            opened.error = QStringLiteral("the sound server has no default output yet");
        } else {
            SDL_AudioSpec wanted{};
            wanted.freq = request.sampleRate;
            wanted.format = request.sampleFormat;
            wanted.channels = request.channels;
            wanted.samples = request.frames;
            wanted.callback = request.callback;
            wanted.userdata = request.userdata;
            SDL_AudioSpec granted{};
            // SDL converts to the device's own format where it differs. The
            // device starts paused: its callback runs only once the owner
            // has taken it.
            opened.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted, 0);
            if (opened.id != 0) {
                keepSdlDriver();
                opened.frames = granted.samples;
                opened.driver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
                opened.deviceName = sdlDefaultDeviceName();
            } else {
                opened.error = QStringLiteral("SDL opened no output device: %1").arg(QString::fromUtf8(SDL_GetError()));
            }
        }
        if (opened.id == 0)
            endSdlAudio();
    }
    int running = Running;
    if (!state.compare_exchange_strong(running, Ended, std::memory_order_acq_rel) && opened.id != 0)
        closeSdlDevice(opened.id);  // abandoned meanwhile
    // Last: the next opening may start SDL's audio afresh from here on.
    sdlAudio().opening.store(false);
}

void closeSdlDevice(quint32 id)
{
    // Waits for the callback's thread to end: nothing renders afterwards.
    SDL_CloseAudioDevice(id);
    endSdlAudio();
}
