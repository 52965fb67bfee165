#include "voicetable.h"

#include "elapsedframes.h"

namespace {

// Commands the owner may send before the renderer takes them: room for a
// long stall of the renderer.
constexpr qsizetype CommandRoom = 4096;
// Each voice is reported once: room for every voice in the table twice.
constexpr qsizetype ReportRoom = 2 * VoiceTable::MaxVoices;
// The renderer mixes in pieces of at most this many frames.
constexpr qint64 PieceFrames = 2048;

} // namespace

VoiceTable::VoiceTable(const QAudioFormat& format)
    : channels(qMax(1, format.channelCount()))
    , sampleRate(qMax(1, format.sampleRate()))
    , commands(CommandRoom)
    , reports(ReportRoom)
    , bus(channels, PieceFrames)
{
}

VoiceTable::~VoiceTable() = default;

quint64 VoiceTable::add(std::shared_ptr<PcmBuffer> buffer, float gain, qint64 startFrame, bool loops)
{
    Command command;
    command.startFrame = qMax<qint64>(0, startFrame);
    command.loops = loops;
    return addVoice(command, Entry{std::move(buffer), false, {}}, gain);
}

quint64 VoiceTable::addAnchored(std::shared_ptr<PcmBuffer> buffer, float gain, std::shared_ptr<Origin> origin,
                                quint16 clip, bool loops)
{
    Command command;
    command.loops = loops;
    command.origin = origin.get();
    command.clip = clip;
    return addVoice(command, Entry{std::move(buffer), false, std::move(origin)}, gain);
}

quint64 VoiceTable::addVoice(Command command, Entry entry, float gain)
{
    const quint64 voice = ++lastId;
    command.kind = Command::Kind::Add;
    command.voice = voice;
    command.buffer = entry.buffer.get();
    command.gain = gain;
    entries.insert(voice, std::move(entry));
    send(command);
    return voice;
}

void VoiceTable::remove(quint64 voice)
{
    collect();
    const auto it = entries.find(voice);
    if (it == entries.end() || it->stopped)
        return;
    it->stopped = true;
    Command command;
    command.kind = Command::Kind::Remove;
    command.voice = voice;
    send(command);
}

void VoiceTable::setPaused(quint64 voice, bool paused)
{
    if (!entries.contains(voice))
        return;
    Command command;
    command.kind = paused ? Command::Kind::Pause : Command::Kind::Resume;
    command.voice = voice;
    send(command);
}

void VoiceTable::send(const Command& command)
{
    while (!unsent.isEmpty() && commands.push(unsent.first()))
        unsent.removeFirst();
    if (!unsent.isEmpty() || !commands.push(command))
        unsent.append(command);
}

// Takes the renderer's reports: a voice gone leaves the owner's entries,
// and with it, its buffer.
void VoiceTable::collect() const
{
    Report report;
    while (reports.take(report)) {
        const auto it = entries.find(report.voice);
        if (it == entries.end())
            continue;
        if (!it->stopped) {
            switch (report.kind) {
            case Report::Kind::Finished:
                ended.append({report.voice, false, QString()});
                break;
            case Report::Kind::Failed:
                ended.append({report.voice, true, it->buffer->errorText()});
                break;
            case Report::Kind::Refused:
                ended.append({report.voice, true, QStringLiteral("Too many sounds at once")});
                break;
            case Report::Kind::Stopped:
                break;
            }
        }
        entries.erase(it);
    }
}

int VoiceTable::count() const
{
    collect();
    int running = 0;
    for (const Entry& entry : std::as_const(entries))
        running += entry.stopped ? 0 : 1;
    return running;
}

QList<VoiceTable::Ended> VoiceTable::takeEnded()
{
    while (!unsent.isEmpty() && commands.push(unsent.first()))
        unsent.removeFirst();
    collect();
    return std::exchange(ended, {});
}

bool VoiceTable::isIdle() const
{
    collect();
    return entries.isEmpty() && unsent.isEmpty() && ended.isEmpty();
}

void VoiceTable::setStartObserver(const std::function<void(quint64)>& function)
{
    if (!function) {
        observer.store(nullptr, std::memory_order_release);
        return;
    }
    // The renderer may still be calling the previous one: it stays.
    observers.push_back(std::make_unique<std::function<void(quint64)>>(function));
    observer.store(observers.back().get(), std::memory_order_release);
}

bool VoiceTable::render(char* out, qint64 frames, QAudioFormat::SampleFormat sampleFormat, qint64 heardAtNs)
{
    if (rendering.test_and_set(std::memory_order_acquire))
        return false;
    applyCommands();
    ++renderCount;
    const qint64 bytesPerFrame = channels * (sampleFormat == QAudioFormat::Float ? 4 : 2);
    for (qint64 done = 0; done < frames;) {
        const qint64 piece = qMin(frames - done, PieceFrames);
        mixPiece(out + done * bytesPerFrame, piece, sampleFormat,
                 heardAtNs + done * 1'000'000'000LL / sampleRate);
        done += piece;
    }
    for (int i = 0; i < voiceCount; ++i)
        voices[size_t(i)].buffer->noteReader(voices[size_t(i)].position, renderCount);
    for (int i = 0; i < voiceCount; ++i)
        voices[size_t(i)].buffer->publishReaders();
    reportGone();
    rendering.clear(std::memory_order_release);
    return true;
}

void VoiceTable::applyCommands()
{
    while (const Command* command = commands.peek()) {
        Voice* voice = find(command->voice);
        switch (command->kind) {
        case Command::Kind::Add:
            if (voiceCount == MaxVoices)
                reportGone();  // stopped voices make room
            if (voiceCount == MaxVoices) {
                // Every voice still plays, or the owner has yet to take the
                // reports that would make room: refused, or tried again.
                if (hasGone() || !reports.push({command->voice, Report::Kind::Refused}))
                    return;
                break;
            }
            voices[size_t(voiceCount)] = Voice{command->voice, command->buffer, command->startFrame, command->gain};
            voices[size_t(voiceCount)].loops = command->loops;
            voices[size_t(voiceCount)].clip = command->clip;
            voices[size_t(voiceCount++)].origin = command->origin;
            break;
        case Command::Kind::Remove:
            if (voice && !voice->gone) {
                voice->gone = true;
                voice->end = Report::Kind::Stopped;
            }
            break;
        case Command::Kind::Pause:
        case Command::Kind::Resume:
            if (voice)
                voice->paused = command->kind == Command::Kind::Pause;
            break;
        }
        commands.pop();
    }
}

bool VoiceTable::hasGone() const
{
    for (int i = 0; i < voiceCount; ++i) {
        if (voices[size_t(i)].gone)
            return true;
    }
    return false;
}

VoiceTable::Voice* VoiceTable::find(quint64 voice)
{
    for (int i = 0; i < voiceCount; ++i) {
        if (voices[size_t(i)].id == voice)
            return &voices[size_t(i)];
    }
    return nullptr;
}

qint64 VoiceTable::loopLength(Voice& voice, PcmBuffer::State state) const
{
    const bool whole = voice.loops && state == PcmBuffer::State::Complete && !voice.buffer->isStreamed();
    if (!whole)
        return 0;
    const qint64 frames = voice.buffer->frames();
    if (!voice.origin)
        return frames;
    if (!voice.lengthTold) {
        voice.origin->tellSoundLength(voice.clip, lengthNs(frames));
        voice.lengthTold = true;
    }
    // Within a frame: the clock keeps the length in nanoseconds.
    return qAbs(voice.origin->loopNs() - lengthNs(frames)) <= lengthNs(1) ? frames : 0;
}

bool VoiceTable::inBand(qint64 drift) const
{
    return drift <= framesForElapsed(LeadToleranceMs * 1'000'000, sampleRate)
        && -drift <= framesForElapsed(LagToleranceMs * 1'000'000, sampleRate);
}

bool VoiceTable::place(Voice& voice, qint64 frames, qint64 heardAtNs, qint64 loopFrames, qint64& skip) const
{
    const PassOrigin::Reading now = voice.origin->load();
    if (now.originNs == PassOrigin::None) {
        voice.placed = false;
        return false;
    }
    // The buffer's frame due now; before its beginning the voice waits.
    const qint64 due = framesForElapsed(heardAtNs - now.originNs, sampleRate);
    skip = 0;
    const qint64 dueInLoop = loopFrames > 0 ? ((due % loopFrames) + loopFrames) % loopFrames : due;
    // A looping voice that plays keeps its own time: its place is where it
    // is due taken round its length, so a pass planned one length on (not
    // begun yet, or begun) is where it is already, and the pass number tells
    // it nothing; a drift out of the tolerances (the output skipped, the
    // clip sent elsewhere) puts it where it is due, never silent. Only the
    // pass it plays, corrected to begin later, is waited for.
    if (loopFrames > 0 && voice.placed && (due >= 0 || now.pass != voice.pass)) {
        if (due >= 0)
            voice.pass = now.pass;
        const qint64 drift = ((voice.position - dueInLoop + loopFrames / 2) % loopFrames + loopFrames) % loopFrames
            - loopFrames / 2;
        if (!inBand(drift))
            voice.position = dueInLoop;
        tellLead(voice, now.pass, voice.position - dueInLoop, loopFrames);
        return true;
    }
    if (loopFrames == 0 && now.pass != voice.pass && voice.placed) {
        // The next pass, not begun yet: the pass before plays on.
        if (due < 0)
            return true;
        voice.placed = false;
    }
    voice.pass = now.pass;
    if (voice.placed && inBand(voice.position - due)) {
        tellLead(voice, now.pass, voice.position - due, loopFrames);
        return true;
    }
    if (due <= -frames) {
        voice.placed = false;
        return false;
    }
    voice.placed = true;
    if (due < 0) {
        skip = -due;
        voice.position = 0;
    } else {
        voice.position = dueInLoop <= framesForElapsed(WholeStartMs * 1'000'000, sampleRate) ? 0 : dueInLoop;
    }
    tellLead(voice, now.pass, due < 0 ? 0 : voice.position - dueInLoop, loopFrames);
    return true;
}

// A looping voice tells where its own time is against the origin, so that
// the picture is brought to the seams it really plays; the length it is
// taken round is the buffer's once whole.
void VoiceTable::tellLead(Voice& voice, quint16 pass, qint64 leadFrames, qint64 loopFrames) const
{
    if (!voice.loops)
        return;
    if (loopFrames > 0)
        leadFrames = ((leadFrames + loopFrames / 2) % loopFrames + loopFrames) % loopFrames - loopFrames / 2;
    voice.origin->tellSoundLead(voice.clip, pass, lengthNs(leadFrames));
}

void VoiceTable::mixPiece(char* out, qint64 frames, QAudioFormat::SampleFormat sampleFormat, qint64 heardAtNs)
{
    bus.clear(frames);
    const std::function<void(quint64)>* notify = observer.load(std::memory_order_acquire);
    for (int i = 0; i < voiceCount; ++i) {
        Voice& voice = voices[size_t(i)];
        if (voice.gone)
            continue;
        // Read before the frames: once complete, the frames are all there.
        const PcmBuffer::State state = voice.buffer->state();
        if (state == PcmBuffer::State::Failed) {
            voice.gone = true;
            voice.end = Report::Kind::Failed;
            continue;
        }
        // A looping voice goes on from the beginning of a whole buffer.
        const qint64 loopFrames = loopLength(voice, state);
        const bool wraps = loopFrames > 0;
        qint64 at = 0;
        if (voice.origin && !place(voice, frames, heardAtNs, loopFrames, at))
            continue;
        // A paused voice, or one whose next frames are not decoded yet,
        // keeps its place.
        for (; !voice.paused && at < frames;) {
            qint64 length = 0;
            const qint16* pcm = voice.buffer->readable(voice.position, frames - at, length);
            if (length == 0 && wraps && voice.position >= voice.buffer->frames()) {
                voice.position = 0;
                continue;
            }
            if (length == 0)
                break;
            bus.add(pcm, length, at, voice.gain);
            at += length;
            voice.position += length;
        }
        if (!voice.started && voice.position > 0) {
            voice.started = true;
            if (notify)
                (*notify)(voice.id);
        }
        if (!wraps && !voice.origin && state == PcmBuffer::State::Complete && voice.position >= voice.buffer->frames()) {
            voice.gone = true;
            voice.end = Report::Kind::Finished;
        }
    }
    if (sampleFormat == QAudioFormat::Float)
        bus.write(reinterpret_cast<float*>(out));
    else
        bus.write(reinterpret_cast<qint16*>(out));
}

// Voices gone leave the table once the owner is told; one the report queue
// has no room for stays, silent, until the next render.
void VoiceTable::reportGone()
{
    int kept = 0;
    for (int i = 0; i < voiceCount; ++i) {
        const Voice& voice = voices[size_t(i)];
        if (voice.gone && reports.push({voice.id, voice.end}))
            continue;
        voices[size_t(kept++)] = voice;
    }
    voiceCount = kept;
}
