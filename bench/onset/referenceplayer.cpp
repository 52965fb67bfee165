/*
 * Plays a PCM tone on demand through one Qt audio sink in pull mode. The Source device answers
 * every read with a full buffer of silence, overlaid with the tone from wherever trigger() last
 * reset its position, and the sink's turns to idle are counted as underruns.
 */
#include "referenceplayer.h"

#include <QAudioFormat>
#include <QMediaDevices>
#include <cstring>

// Silence until triggered, then the tone; never runs out.
class ReferencePlayer::Source : public QIODevice {
public:
    explicit Source(const QByteArray& pcm)
        : pcm(pcm)
    {
    }
    bool isSequential() const override { return true; }
    // Always reports a megabyte ready, whatever has been read.
    qint64 bytesAvailable() const override { return 1 << 20; }
    void trigger() { position = 0; }

protected:
    qint64 readData(char* data, qint64 length) override
    {
        std::memset(data, 0, size_t(length));
        // Position is -1 while silent; trigger() sets it to 0, and reaching the end of pcm sets it
        // back to -1, so each trigger plays the tone once, possibly across several reads.
        if (position >= 0) {
            const qint64 count = qMin(length, qint64(pcm.size()) - position);
            std::memcpy(data, pcm.constData() + position, size_t(count));
            position += count;
            if (position >= pcm.size())
                position = -1;
        }
        // Always returns the full length, so the stream never ends.
        return length;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray pcm;
    qint64 position = -1;
};

ReferencePlayer::ReferencePlayer(const QByteArray& pcm)
    : source(std::make_unique<Source>(pcm))
{
}

ReferencePlayer::~ReferencePlayer()
{
    stop();
}

bool ReferencePlayer::start()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    // Unbuffered: otherwise the device reads 16 KiB ahead.
    source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    // 12,800 bytes is 3200 stereo 16-bit frames, about 67 ms at 48 kHz.
    sink->setBufferSize(12800);
    QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(), [this](QAudio::State state) {
        if (state == QAudio::IdleState)
            ++idleCount;
    });
    sink->start(source.get());
    // Returns false when the sink reports an open or fatal error right after starting.
    return !failed();
}

void ReferencePlayer::stop()
{
    if (sink)
        sink->stop();
}

void ReferencePlayer::trigger()
{
    source->trigger();
}

bool ReferencePlayer::failed() const
{
    return !sink || sink->error() == QAudio::OpenError || sink->error() == QAudio::FatalError;
}
