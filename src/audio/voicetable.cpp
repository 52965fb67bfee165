#include "voicetable.h"

VoiceTable::VoiceTable()
{
    // More than the sounds the backend lets play at once.
    constexpr qsizetype Room = 64;
    mixing.reserve(Room);
    locked.reserve(Room);
    retired.reserve(Room);
}

quint64 VoiceTable::add(std::shared_ptr<PcmBuffer> buffer, float gain)
{
    QMutexLocker locker(&lock);
    Voice voice;
    voice.id = ++lastId;
    voice.buffer = std::move(buffer);
    voice.gain = gain;
    voices.append(std::move(voice));
    return lastId;
}

void VoiceTable::remove(quint64 voice)
{
    std::shared_ptr<PcmBuffer> released;  // may free a buffer: after the lock
    QMutexLocker locker(&lock);
    for (qsizetype i = 0; i < voices.size(); ++i) {
        if (voices[i].id == voice) {
            released = std::move(voices[i].buffer);
            voices.removeAt(i);
            return;
        }
    }
}

void VoiceTable::setPaused(quint64 voice, bool paused)
{
    QMutexLocker locker(&lock);
    for (Voice& entry : voices) {
        if (entry.id == voice)
            entry.paused = paused;
    }
}

int VoiceTable::count() const
{
    QMutexLocker locker(&lock);
    return int(voices.size());
}

bool VoiceTable::render(char* out, qint64 frames, const QAudioFormat& format,
                        QList<Ended>& ended, QList<quint64>& started)
{
    if (!lock.tryLock())
        return false;

    // Each buffer is locked once, even when several voices play it.
    locked.clear();
    for (const Voice& voice : std::as_const(voices)) {
        if (locked.contains(voice.buffer.get()))
            continue;
        if (!voice.buffer->mutex().tryLock()) {
            unlockAll();
            return false;
        }
        locked.append(voice.buffer.get());
    }

    mixing.clear();
    for (const Voice& voice : std::as_const(voices)) {
        MixVoice mix;
        mix.pcm = voice.buffer->pcm();
        mix.frames = voice.buffer->frames();
        mix.position = voice.position;
        mix.gain = voice.gain;
        mix.paused = voice.paused;
        mixing.append(mix);
    }
    if (format.sampleFormat() == QAudioFormat::Float)
        mixVoices(mixing, reinterpret_cast<float*>(out), frames, format.channelCount());
    else
        mixVoices(mixing, reinterpret_cast<qint16*>(out), frames, format.channelCount());

    qsizetype kept = 0;
    for (qsizetype i = 0; i < voices.size(); ++i) {
        Voice& voice = voices[i];
        const PcmBuffer& buffer = *voice.buffer;
        if (voice.position == 0 && mixing[i].position > 0)
            started.append(voice.id);
        voice.position = mixing[i].position;
        const bool failed = buffer.state() == PcmBuffer::State::Failed;
        const bool done = buffer.state() == PcmBuffer::State::Complete && voice.position >= buffer.frames();
        if (failed || done) {
            ended.append({voice.id, failed, failed ? buffer.errorText() : QString()});
            retired.append(std::move(voice.buffer));
            continue;
        }
        if (kept != i)
            voices[kept] = std::move(voice);
        ++kept;
    }
    // The buffers of ended voices are still in `locked`, kept alive by `retired`.
    voices.erase(voices.begin() + kept, voices.end());
    unlockAll();
    retired.clear();
    return true;
}

void VoiceTable::unlockAll()
{
    for (PcmBuffer* buffer : std::as_const(locked))
        buffer->mutex().unlock();
    locked.clear();
    lock.unlock();
}
