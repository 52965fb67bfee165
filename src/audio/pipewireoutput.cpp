#include "pipewireoutput.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <spa/param/audio/format-utils.h>

#include "audiolog.h"
#include "steadyclock.h"
#include "threadpriority.h"
#include "voicetable.h"

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

// The graph period the stream asks for, about 11 ms at 48 kHz: a new sound
// is heard from the next cycle. The smallest period any stream on the graph
// asks for is the whole graph's.
constexpr int PeriodFrames = 512;


// Cycles further apart than this are a stream that stopped and went on,
// not a late one.
constexpr qint64 ResumedAfterNs = 500'000'000;

} // namespace

PipeWireOutput::PipeWireOutput(VoiceTable& voices, const QAudioFormat& format, QObject* parent)
    : SoundOutput(parent)
    , voices(voices)
    , format(format)
{
}

PipeWireOutput::~PipeWireOutput()
{
    close();
}

bool PipeWireOutput::open()
{
    close();
    if (!client.open("audio server", "audio mixing"))
        return false;
    client.lock();
    static const pw_core_events coreEvents = [] {
        pw_core_events e;
        std::memset(&e, 0, sizeof e);
        e.version = PW_VERSION_CORE_EVENTS;
        e.error = &PipeWireOutput::onCoreError;
        return e;
    }();
    pw_core_add_listener(client.connection(), &coreListener, &coreEvents, this);
    // The registry names the device the session manager links the stream to.
    static const pw_registry_events registryEvents = [] {
        pw_registry_events e;
        std::memset(&e, 0, sizeof e);
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = &PipeWireOutput::onGlobal;
        e.global_remove = &PipeWireOutput::onGlobalRemoved;
        return e;
    }();
    registry = pw_core_get_registry(client.connection(), PW_VERSION_REGISTRY, 0);
    if (registry)
        pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
    const bool connected = registry && connectStream();
    client.unlock();
    if (!connected) {
        close();
        return false;
    }
    return true;
}

// The loop locked.
bool PipeWireOutput::connectStream()
{
    const QByteArray latency = QByteArray::number(PeriodFrames) + '/' + QByteArray::number(format.sampleRate());
    const QByteArray application = QCoreApplication::applicationName().toUtf8();
    stream = pw_stream_new(client.connection(), "samples",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                             PW_KEY_MEDIA_ROLE, "Production", PW_KEY_NODE_LATENCY,
                                             latency.constData(), PW_KEY_APP_NAME, application.constData(),
                                             nullptr));
    static const pw_stream_events events = [] {
        pw_stream_events e;
        std::memset(&e, 0, sizeof e);
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &PipeWireOutput::onProcess;
        e.state_changed = &PipeWireOutput::onStateChanged;
        return e;
    }();
    if (stream)
        pw_stream_add_listener(stream, &streamListener, &events, this);

    uint8_t podBuffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBuffer, sizeof podBuffer);
    spa_audio_info_raw info;
    std::memset(&info, 0, sizeof info);
    info.format = format.sampleFormat() == QAudioFormat::Float ? SPA_AUDIO_FORMAT_F32 : SPA_AUDIO_FORMAT_S16;
    info.rate = uint32_t(format.sampleRate());
    info.channels = uint32_t(format.channelCount());
    if (info.channels == 2) {
        info.position[0] = SPA_AUDIO_CHANNEL_FL;
        info.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS
                                       | PW_STREAM_FLAG_RT_PROCESS);
    return stream && pw_stream_connect(stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) == 0;
}

void PipeWireOutput::close()
{
    ++generation;
    client.close(stream);  // the registry goes with the connection
    stream = nullptr;
    registry = nullptr;
    streaming = false;
    played = false;
    targets = PipeWireTargets();
    std::memset(&coreListener, 0, sizeof coreListener);
    std::memset(&streamListener, 0, sizeof streamListener);
    std::memset(&registryListener, 0, sizeof registryListener);
    const QMutexLocker locker(&targetLock);
    target.clear();
}

QString PipeWireOutput::destination() const
{
    const QMutexLocker locker(&targetLock);
    return target.isEmpty() ? QStringLiteral("the default output") : target;
}

void PipeWireOutput::onGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict* props)
{
    auto* self = static_cast<PipeWireOutput*>(data);
    if (!props)
        return;
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        const char* name = spa_dict_lookup(props, PW_KEY_NODE_DESCRIPTION);
        if (!name)
            name = spa_dict_lookup(props, PW_KEY_NODE_NICK);
        if (!name)
            name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
        self->targets.addNode(id, QString::fromUtf8(name ? name : ""));
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
        const char* from = spa_dict_lookup(props, PW_KEY_LINK_OUTPUT_NODE);
        const char* to = spa_dict_lookup(props, PW_KEY_LINK_INPUT_NODE);
        if (!from || !to)
            return;
        self->targets.addLink(id, uint32_t(std::strtoul(from, nullptr, 10)), uint32_t(std::strtoul(to, nullptr, 10)));
    } else {
        return;
    }
    self->findTarget();
}

void PipeWireOutput::onGlobalRemoved(void* data, uint32_t id)
{
    auto* self = static_cast<PipeWireOutput*>(data);
    self->targets.remove(id);
    self->findTarget();
}

void PipeWireOutput::findTarget()
{
    const QString found = stream ? targets.fedBy(pw_stream_get_node_id(stream)) : QString();
    const QMutexLocker locker(&targetLock);
    target = found;
}

// When the first of `frames` frames rendered now reaches the device: the
// graph plays them in its next cycle, after what the device and the
// stream's resampler hold.
qint64 PipeWireOutput::heardAtNs(qint64 frames) const
{
    const int rate = format.sampleRate();
    const qint64 periodNs = frames * 1'000'000'000LL / rate;
    pw_time time{};
    if (pw_stream_get_time_n(stream, &time, sizeof time) != 0 || time.rate.denom == 0 || time.now == 0)
        return steadyNowNs() + 2 * periodNs;
    const qint64 delayNs = time.delay * 1'000'000'000LL * time.rate.num / time.rate.denom;
    const qint64 heldNs = qint64(time.buffered) * 1'000'000'000LL / rate;
    return time.now + delayNs + heldNs + periodNs;
}

// The real-time thread, once per graph cycle: never waits, never allocates.
void PipeWireOutput::onProcess(void* data)
{
    auto* self = static_cast<PipeWireOutput*>(data);
#ifdef Q_OS_LINUX
    // Where the server's real-time module could not raise this thread.
    if (!self->priorityChecked) {
        self->priorityChecked = true;
        if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_FIFO)
            raiseCurrentThreadForAudio();
    }
#endif
    pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream);
    if (!buffer)
        return;
    spa_data& plane = buffer->buffer->datas[0];
    if (plane.data && plane.chunk) {
        const int bytesPerFrame = self->format.bytesPerFrame();
        qint64 frames = plane.maxsize / uint32_t(bytesPerFrame);
        if (buffer->requested > 0)
            frames = qMin<qint64>(frames, qint64(buffer->requested));
        if (!self->voices.render(static_cast<char*>(plane.data), frames, self->format.sampleFormat(),
                                 self->heardAtNs(frames)))
            std::memset(plane.data, 0, size_t(frames * bytesPerFrame));  // the clock still hands over
        plane.chunk->offset = 0;
        plane.chunk->stride = bytesPerFrame;
        plane.chunk->size = uint32_t(frames * bytesPerFrame);

        const qint64 now = steadyNowNs();
        const qint64 periodNs = frames * 1'000'000'000LL / self->format.sampleRate();
        const qint64 gap = now - self->lastCycle;
        if (self->lastCycle > 0 && gap > periodNs * 3 / 2 && gap < ResumedAfterNs)
            self->late.fetch_add(1, std::memory_order_relaxed);
        self->lastCycle = now;
        self->period.store(periodNs / 1000, std::memory_order_relaxed);
    }
    pw_stream_queue_buffer(self->stream, buffer);
}

void PipeWireOutput::onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    auto* self = static_cast<PipeWireOutput*>(data);
    switch (state) {
    case PW_STREAM_STATE_STREAMING:
        self->findTarget();
        self->played = true;
        self->streaming = true;
        self->notify(Event::Playing, QString());
        break;
    case PW_STREAM_STATE_PAUSED:
        // Unlinked: the session manager found no device for it.
        if (self->streaming.exchange(false))
            self->notify(Event::Stopped, QStringLiteral("the output device went away"));
        break;
    case PW_STREAM_STATE_ERROR:
        // The session manager refuses a stream it finds no device for (a
        // server just starting has none yet), and links it all the same once
        // one comes: a stream that has not played yet waits for that rather
        // than be made anew, later. The server going away fails it.
        if (!self->played) {
            qCDebug(lcAudioOutput) << "the stream waits for an output device:" << error;
            break;
        }
        self->streaming = false;
        self->notify(Event::Failed, QStringLiteral("the output stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        break;
    case PW_STREAM_STATE_CONNECTING:
    case PW_STREAM_STATE_UNCONNECTED:
        break;
    }
}

void PipeWireOutput::onCoreError(void* data, uint32_t id, int, int res, const char* message)
{
    auto* self = static_cast<PipeWireOutput*>(data);
    // Errors of other objects (the stream's, told by its state) leave the
    // connection as it is.
    if (id != PW_ID_CORE) {
        qCDebug(lcAudioOutput) << "sound server note" << res << message;
        return;
    }
    qCWarning(lcAudioOutput) << "sound server error" << res << message;
    self->streaming = false;
    self->notify(Event::Failed, res == -EPIPE ? QStringLiteral("the sound server went away")
                                                : QStringLiteral("the sound server failed: %1").arg(QString::fromUtf8(message)));
}

void PipeWireOutput::notify(Event event, const QString& reason)
{
    const quint64 current = generation.load();
    QMetaObject::invokeMethod(this, [this, current, event, reason] {
        if (current != generation.load())
            return;
        switch (event) {
        case Event::Playing:
            emit playing();
            break;
        case Event::Stopped:
            emit stopped(reason);
            break;
        case Event::Failed:
            // The stream is of no more use: closed, to be opened anew.
            close();
            emit failed(reason);
            break;
        }
    }, Qt::QueuedConnection);
}
