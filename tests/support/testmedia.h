#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Media files made with ffmpeg at test time: a sine tone of a given length
// as WAV (16-bit PCM) or MP3 (by the file name's suffix), video clips and
// stills, and files of random bytes. Each returns the file's absolute path, or "" on failure.
namespace TestMedia {

// 48 kHz stereo 16-bit, the output format of the engine's tests.
inline QAudioFormat stereoFormat()
{
    QAudioFormat format;
    format.setSampleRate(48000);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Runs ffmpeg (in a folder, when given); true when it made its output.
inline bool runFfmpeg(const QStringList& arguments, const QString& folder = QString())
{
    QProcess ffmpeg;
    if (!folder.isEmpty())
        ffmpeg.setWorkingDirectory(folder);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

inline QString makeTone(const QString& folder, const QString& fileName, double seconds,
                        int sampleRate = 44100)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          // A phase of one radian: the very first sample is already loud.
                          QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t+1):s=%1:d=%2")
                              .arg(sampleRate)
                              .arg(seconds),
                          QStringLiteral("-ac"), QStringLiteral("2")};
    if (fileName.endsWith(QStringLiteral(".mp3")))
        arguments << QStringLiteral("-c:a") << QStringLiteral("libmp3lame") << QStringLiteral("-b:a") << QStringLiteral("96k");
    else
        arguments << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    arguments << path;
    return runFfmpeg(arguments) ? path : QString();
}

// A test picture: an H.264 clip (no sound) of the given length, or a still
// (a JPEG or PNG, by the file name) of the given size.
inline QString makeClip(const QString& folder, const QString& fileName, double seconds,
                        int width = 320, int height = 240)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    const QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=size=%1x%2:rate=25:duration=%3").arg(width).arg(height).arg(seconds),
                                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"), path};
    return runFfmpeg(arguments) ? path : QString();
}

inline QString makeStill(const QString& folder, const QString& fileName, int width, int height)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    const QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=size=%1x%2:rate=1").arg(width).arg(height),
                                QStringLiteral("-frames:v"), QStringLiteral("1"), path};
    return runFfmpeg(arguments) ? path : QString();
}

// A tone at a path of its own, its folder created when missing.
inline QString makeToneAt(const QString& path, double seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return makeTone(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), seconds);
}

inline QString makeGarbage(const QString& folder, const QString& fileName, int bytes = 16384)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    QByteArray noise(bytes, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(noise) != noise.size())
        return QString();
    return path;
}

// The sounds that the playback tests share: short ones that end, a long one
// that keeps playing, and random bytes named .mp3.
struct Sounds {
    QTemporaryDir folder;
    QString shortWav;
    QString shortMp3;
    QString longWav;
    QString garbageMp3;

    bool make()
    {
        shortWav = makeTone(folder.path(), QStringLiteral("short.wav"), 0.25);
        shortMp3 = makeTone(folder.path(), QStringLiteral("short.mp3"), 0.25);
        longWav = makeTone(folder.path(), QStringLiteral("long.wav"), 30.0, 22050);
        garbageMp3 = makeGarbage(folder.path(), QStringLiteral("garbage.mp3"));
        return !shortWav.isEmpty() && !shortMp3.isEmpty() && !longWav.isEmpty() && !garbageMp3.isEmpty();
    }
};

// The audio tests run twice: without an audio server, and under a private
// PipeWire server with a dummy output, whose script sets this variable so
// that a run that silently fell back to the clock fails.
inline bool expectsOutputDevice()
{
    return qEnvironmentVariableIntValue("VANTRELO_EXPECT_AUDIO_DEVICE") == 1;
}

} // namespace TestMedia
