#pragma once

#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <atomic>
#include <memory>

// The onset kit's reference player: one long-lived Qt audio sink in pull
// mode, 12,800 bytes asked for, fed pre-decoded PCM from memory on the
// thread it lives on. trigger() starts the tone from its first frame at the
// sink's next read.
class ReferencePlayer {
public:
    // `pcm`: 48 kHz stereo 16-bit.
    explicit ReferencePlayer(const QByteArray& pcm);
    ~ReferencePlayer();

    bool start();
    void stop();
    void trigger();
    // How often the sink ran dry (fell idle) since start.
    int underruns() const { return idleCount; }
    bool failed() const;

private:
    class Source;
    std::unique_ptr<Source> source;
    std::unique_ptr<QAudioSink> sink;
    int idleCount = 0;
};
