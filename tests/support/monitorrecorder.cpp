/*
 * Records the left channel of a stereo float capture stream into a buffer sized for a given number
 * of seconds, and notes the server's time at the start of each processing cycle, so that a test
 * can place any recorded frame on that clock. start() opens the client and then creates and
 * connects the stream under the client's lock. After that, process() runs on PipeWire's real-time
 * thread, fills the buffer and publishes the counts only after the data they cover. frameTimeNs()
 * searches the cycles written so far. stop() closes the stream through the client and is also
 * called by the destructor.
 */
#include "monitorrecorder.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <cstring>

// left holds seconds*SampleRate samples; cycles has one entry per 64 frames of that span, assuming
// no cycle is shorter than 64 frames.
MonitorRecorder::MonitorRecorder(int seconds)
    : left(size_t(seconds) * SampleRate)
    , cycles(size_t(seconds) * SampleRate / 64)
{
}

MonitorRecorder::~MonitorRecorder()
{
    // The stream is closed before the buffers that process() writes into are destroyed.
    stop();
}

bool MonitorRecorder::start(const QString& nodeLatency)
{
    // Real-time like the server's own threads, so that a busy machine does
    // not make it miss cycles and show holes that no player made.
    if (!client.open("onset-recorder", "onset recording"))
        return false;
    const QByteArray latency = nodeLatency.toUtf8();
    // The capture-sink property makes this input stream record what a sink plays instead of a
    // microphone source.
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture",
                                             PW_KEY_MEDIA_ROLE, "Production", PW_KEY_STREAM_CAPTURE_SINK, "true",
                                             PW_KEY_NODE_LATENCY, latency.constData(), PW_KEY_NODE_NAME,
                                             "onset-recorder", nullptr);
    // Zeroing leaves every other callback null, so only process is called; the static table
    // outlives every stream that uses it.
    static const pw_stream_events events = [] {
        pw_stream_events e;
        std::memset(&e, 0, sizeof e);
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = &MonitorRecorder::process;
        return e;
    }();
    client.lock();
    stream = pw_stream_new(client.connection(), "onset-recorder", props);
    // Without a stream no listener is added, and the connected test below then fails.
    if (stream)
        pw_stream_add_listener(stream, &listener, &events, this);

    uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof(buffer));
    spa_audio_info_raw info;
    std::memset(&info, 0, sizeof info);
    info.format = SPA_AUDIO_FORMAT_F32;
    info.channels = 2;
    info.rate = SampleRate;
    // The one format offered is 32-bit float, two channels, at SampleRate.
    const spa_pod* params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    const bool connected = stream && pw_stream_connect(stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) == 0;
    client.unlock();
    return connected;
}

void MonitorRecorder::stop()
{
    client.close(stream);
    // Nulling the stream makes a second stop, as in the destructor after an explicit stop, pass
    // null.
    stream = nullptr;
}

// PipeWire's real-time thread: copies the cycle's frames, allocates nothing.
void MonitorRecorder::process(void* data)
{
    auto* self = static_cast<MonitorRecorder*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream);
    if (!buffer)
        return;
    const spa_data& plane = buffer->buffer->datas[0];
    const auto* samples = static_cast<const float*>(plane.data);
    if (samples && plane.chunk) {
        // Frames are bytes divided by two channels of four bytes each: for example, 2048 bytes
        // give 256 frames.
        const qint64 count = qint64(plane.chunk->size / (2 * sizeof(float)));
        pw_time time;
        std::memset(&time, 0, sizeof time);
        pw_stream_get_time_n(self->stream, &time, sizeof time);
        const qint64 first = self->recorded.load();
        const qint64 cycle = self->cycleCount.load();
        const qint64 room = qint64(self->left.size()) - first;
        // Recording stops for good once either the sample buffer or the cycle table is full; a
        // last partial cycle is cut to the room that is left.
        if (cycle < qint64(self->cycles.size()) && room > 0) {
            const qint64 kept = std::min(count, room);
            // Interleaved stereo: even indices are the left channel.
            for (qint64 i = 0; i < kept; ++i)
                self->left[size_t(first + i)] = samples[2 * i];
            self->cycles[size_t(cycle)] = {first, qint64(time.now)};
            self->period.store(int(count));
            self->cycleCount.store(cycle + 1);
            // The frame count is stored after the cycle entry and its samples, so a reader that
            // sees the new counts finds their data written.
            self->recorded.store(first + kept);
        }
    }
    // The buffer goes back to the stream in every case, including when nothing was kept.
    pw_stream_queue_buffer(self->stream, buffer);
}

qint64 MonitorRecorder::frameTimeNs(qint64 frame) const
{
    const auto end = cycles.begin() + cycleCount.load();
    // upper_bound finds the first cycle that starts after the frame; the one before it holds the
    // frame.
    auto it = std::upper_bound(cycles.begin(), end, frame,
                               [](qint64 f, const Cycle& c) { return f < c.firstFrame; });
    // A frame before the first recorded cycle has no time and gives 0.
    if (it == cycles.begin())
        return 0;
    --it;
    // Offset within the cycle, converted to nanoseconds: a frame 36 frames into a cycle stamped T
    // gives T + 36·10⁹/SampleRate.
    return it->timeNs + (frame - it->firstFrame) * 1'000'000'000LL / SampleRate;
}
