#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "voicetable.h"

class DecodeQueue;
class OutputWorker;
class PcmCache;
class QTimer;

// The sound of samples and cues: one output stream for the whole run on the
// default output device, fed by a mixer of decoded PCM. On Linux with a
// PipeWire server the mix is made in the server's own real-time cycle;
// elsewhere SDL's audio mixes it in its own callback thread. Either way
// sound keeps flowing while the caller's thread is busy. Files are decoded
// on another thread and kept in memory, so a sound played again starts from
// memory; a sound too long to keep whole streams from its file. Callers
// hold a voice as a number; every call here returns at once.
//
// Thread: created, called and destroyed on one thread (the GUI thread). Its
// signals arrive on that thread: the ends of voices from its own timer,
// never inside a call to it; outputLost and outputRestored queued from the
// output. It shares only the voice table (see VoiceTable) and the PCM cache
// (under its lock) with its threads. A sound server that is missing at start,
// late or restarted is taken by itself once it answers.
class AudioEngine : public QObject {
    Q_OBJECT
public:
    enum class Output {
        DefaultDevice,   // the default output device, or the clock when there is none
        Clock,           // no device: voices advance in real time, unheard
        PortableDevice,  // the default device through the portable output even where PipeWire answers
    };

    explicit AudioEngine(Output output = Output::DefaultDevice, QObject* parent = nullptr);
    ~AudioEngine() override;

    // Starts a voice of the file at `gain` (0 to 1), `startMs` into it, to
    // play once or to loop until stopped (a sound too long to keep whole
    // plays once). A file not decoded yet is decoded now and starts as soon
    // as its first frames (those from `startMs` on) exist.
    quint64 play(const QString& filePath, float gain, qint64 startMs = 0, bool loops = false);
    // Starts a voice of the file that plays where a picture is (see
    // VoiceTable::addAnchored): `origin` tells, on the steady clock, when
    // the picture showed the sound's beginning, and `clip` whose sound it
    // is. It ends only when stopped; one that `loops` runs on from its end
    // into its beginning by itself.
    quint64 playAnchored(const QString& filePath, float gain, std::shared_ptr<VoiceTable::Origin> origin,
                         quint16 clip, bool loops = false);
    // A voice that has already ended is ignored.
    void stop(quint64 voice);
    void setPaused(quint64 voice, bool paused);
    // Decodes the file in the background so that it plays from memory.
    void preload(const QString& filePath);

    // For tests and benchmarks.
    // Whether this build has a native output beside the portable one (on
    // Linux, PipeWire's client library).
    static bool hasNativeOutput();
    int voiceCount() const;
    bool isOnDevice() const;
    // The output's own delay now (the graph's period, or the portable
    // device's buffer), and how often it ran dry.
    qint64 outputDelayMicroseconds() const;
    int outputUnderruns() const;
    QAudioFormat outputFormat() const { return format; }
    PcmCache& pcmCache() { return *cache; }
    // Called on the output's thread with each voice whose first frames have
    // just been handed to the output.
    void setStartObserver(const std::function<void(quint64)>& observer);

signals:
    void voiceFinished(quint64 voice);
    void voiceFailed(quint64 voice, const QString& errorText);
    // The output device or its server went away, or there was none at
    // start; sounds run on, unheard.
    void outputLost(const QString& reason);
    // After a loss: the sound is heard again, on `destination`.
    void outputRestored(const QString& destination);

private:
    void decode(const QString& filePath, const std::shared_ptr<PcmBuffer>& buffer, bool urgent);
    void reportEnded();

    QAudioFormat format;
    // Both left behind, never freed, should the output thread not stop.
    std::unique_ptr<VoiceTable> voicesOwned;
    VoiceTable& voices;
    std::unique_ptr<PcmCache> cache;
    QThread decodeThread;
    std::unique_ptr<QThread> outputThread;
    DecodeQueue* decodeQueue = nullptr;  // lives on decodeThread
    OutputWorker* worker = nullptr;      // lives on outputThread
    QTimer* endedCheck = nullptr;        // takes the voices that ended, while any play
};
