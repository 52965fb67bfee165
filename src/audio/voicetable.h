#pragma once

#include <QAudioFormat>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>

#include "mixer.h"
#include "passorigin.h"
#include "pcmbuffer.h"
#include "spscring.h"

// The running voices, between the engine's thread (the owner) and the one
// output that renders them (the sound server's real-time thread, or the
// engine's output thread).
//
// The owner adds, stops and pauses voices and learns which ended; the
// renderer mixes them. They talk through two fixed queues only, so the
// renderer never waits for the owner, never allocates, and never frees a
// sound: the owner keeps every voice's buffer until the renderer reports
// the voice gone, and lets it go on its own thread.
class VoiceTable {
public:
    // Voices mixed at once: more than the backend lets play.
    static constexpr int MaxVoices = 64;

    // Where an anchored voice's picture is: the steady-clock time (ns, see
    // steadyclock.h) at which the picture showed, or is planned to show, the
    // moment the buffer's first frame belongs to, with the number of the
    // pass it is; PassOrigin::None while there is none. Written by the clip's clock,
    // read here. A new pass begins the buffer anew once its time comes; until
    // then the voice plays on through the pass before.
    using Origin = PassOrigin;
    // How far an anchored voice may run ahead of its picture, or behind
    // it, before it is put back in place: sound that leads is noticed
    // sooner than sound that lags. A voice placed less than WholeStartMs
    // into its buffer starts from the beginning, so that its first sound
    // is heard whole (a little late) rather than cut.
    static constexpr qint64 LeadToleranceMs = 30;
    static constexpr qint64 LagToleranceMs = 60;
    static constexpr qint64 WholeStartMs = 40;

    // A voice that left the table by itself.
    struct Ended {
        quint64 voice = 0;
        bool failed = false;
        QString errorText;
    };

    explicit VoiceTable(const QAudioFormat& format);
    ~VoiceTable();
    VoiceTable(const VoiceTable&) = delete;
    VoiceTable& operator=(const VoiceTable&) = delete;

    // Owner side: one thread at a time. Nothing here waits for the renderer.
    // A voice from `startFrame` of the buffer on (a clip's sound joined
    // mid-clip); one that `loops` starts again from the beginning without a
    // gap when it has played a whole buffer (a streamed one ends).
    quint64 add(std::shared_ptr<PcmBuffer> buffer, float gain, qint64 startFrame = 0, bool loops = false);
    // A voice that plays where its picture is (see Origin): silent while
    // there is no origin or the picture is before the buffer's beginning or
    // past its end, put back in place whenever it drifts out of the
    // tolerances (a picture that is late or jumps), begun anew at each new
    // pass. It never ends by itself. One that `loops` tells the origin its
    // buffer's length once whole, as the sound of `clip` (the clip's number
    // for its origin), and where the origin's loop is that length it keeps
    // its own time: it runs from its end into its beginning sample for
    // sample, its place the origin's taken round its length, so a new pass
    // one length on moves nothing; it tells the origin how far its own time
    // runs ahead of it (tellSoundLead). The voice writes nothing else of the
    // origin.
    quint64 addAnchored(std::shared_ptr<PcmBuffer> buffer, float gain, std::shared_ptr<Origin> origin, quint16 clip,
                        bool loops = false);
    void remove(quint64 voice);
    void setPaused(quint64 voice, bool paused);
    // Voices that have neither ended nor been stopped.
    int count() const;
    // Voices that ended by themselves since the last call, in the order
    // they ended; the buffers of voices gone are let go here.
    QList<Ended> takeEnded();
    // Nothing plays and nothing is left to hand over or to let go.
    bool isIdle() const;
    // Called on the renderer with each voice whose first frames have just
    // been mixed; an empty function stops the calls.
    void setStartObserver(const std::function<void(quint64)>& observer);

    // Renderer side: one thread at a time. Mixes `frames` frames in the
    // table's format, with `sampleFormat` samples (16-bit or float), into
    // `out`, whose first frame is heard at `heardAtNs` on the steady clock.
    // False, with nothing written, while another thread renders.
    bool render(char* out, qint64 frames, QAudioFormat::SampleFormat sampleFormat, qint64 heardAtNs);

private:
    struct Command {
        enum class Kind : quint8 { Add, Remove, Pause, Resume };
        Kind kind = Kind::Add;
        quint64 voice = 0;
        PcmBuffer* buffer = nullptr;
        float gain = 1.0f;
        qint64 startFrame = 0;
        bool loops = false;
        Origin* origin = nullptr;
        quint16 clip = 0;
    };
    struct Report {
        enum class Kind : quint8 { Finished, Failed, Stopped, Refused };
        quint64 voice = 0;
        Kind kind = Kind::Finished;
    };
    struct Entry {
        std::shared_ptr<PcmBuffer> buffer;
        bool stopped = false;
        std::shared_ptr<Origin> origin;  // kept for the renderer
    };
    struct Voice {
        quint64 id = 0;
        PcmBuffer* buffer = nullptr;
        qint64 position = 0;
        float gain = 1.0f;
        bool paused = false;
        bool started = false;
        bool gone = false;  // ended or stopped, its report not sent yet
        Report::Kind end = Report::Kind::Finished;
        bool loops = false;
        Origin* origin = nullptr;
        quint16 clip = 0;     // anchored: whose sound it is, as its length is told
        bool placed = false;  // anchored: put in place against the origin
        quint16 pass = 0;     // anchored: the pass it is placed in
        bool lengthTold = false;  // anchored and looping: its origin knows its length
    };

    // Owner side.
    quint64 addVoice(Command command, Entry entry, float gain);
    void send(const Command& command);
    void collect() const;

    // Renderer side.
    void applyCommands();
    Voice* find(quint64 voice);
    bool hasGone() const;
    void mixPiece(char* out, qint64 frames, QAudioFormat::SampleFormat sampleFormat, qint64 heardAtNs);
    // Where an anchored voice plays from in a piece heard at `heardAtNs`, and
    // how many of the piece's frames pass before it starts; false: silent.
    bool place(Voice& voice, qint64 frames, qint64 heardAtNs, qint64 loopFrames, qint64& skip) const;
    void tellLead(Voice& voice, quint16 pass, qint64 leadFrames, qint64 loopFrames) const;
    // A drift (frames ahead of where the voice is due) within the tolerances.
    bool inBand(qint64 drift) const;
    // A looping voice's whole buffer, in frames (0: not looping, or not
    // whole yet); an anchored one's only where its origin loops at that
    // length.
    qint64 loopLength(Voice& voice, PcmBuffer::State state) const;
    qint64 lengthNs(qint64 frames) const { return frames * 1'000'000'000 / sampleRate; }
    void reportGone();

    const int channels;
    const int sampleRate;
    SpscRing<Command> commands;
    mutable SpscRing<Report> reports;

    // Owner side.
    mutable QHash<quint64, Entry> entries;
    mutable QList<Ended> ended;
    QList<Command> unsent;  // the command queue was full: sent before any later one
    quint64 lastId = 0;
    std::vector<std::unique_ptr<std::function<void(quint64)>>> observers;  // kept for the renderer

    // Renderer side.
    std::atomic<std::function<void(quint64)>*> observer{nullptr};
    std::atomic_flag rendering = ATOMIC_FLAG_INIT;
    std::array<Voice, MaxVoices> voices;
    int voiceCount = 0;
    quint64 renderCount = 0;
    MixBus bus;
};
