#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

// Writes a 16-bit stereo 44.1 kHz sine WAV file, creating its folder.
inline bool writeSineWav(const QString& path, int durationMs, double frequency = 880.0)
{
    constexpr int Rate = 44100;
    constexpr int Channels = 2;
    const int frames = Rate * durationMs / 1000;
    QByteArray pcm;
    pcm.resize(frames * Channels * 2);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * frequency * i / Rate));
        out[2 * i] = qToLittleEndian(value);
        out[2 * i + 1] = qToLittleEndian(value);
    }
    QByteArray header;
    auto put32 = [&header](quint32 v) { header.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&header](quint16 v) { header.append(reinterpret_cast<const char*>(&v), 2); };
    header.append("RIFF");
    put32(quint32(36 + pcm.size()));
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(Channels);
    put32(Rate);
    put32(Rate * Channels * 2);
    put16(Channels * 2);
    put16(16);
    header.append("data");
    put32(quint32(pcm.size()));

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(header + pcm) == header.size() + pcm.size();
}
