#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>

// Media files for tests: a sine tone of a given length as WAV (16-bit PCM)
// or MP3 (by the file name's suffix), video clips and stills, and files of
// random bytes. Each returns the file's absolute path, or "" on failure.
// WAV tones are written here at once; the rest is made once at build time
// (tests/support/testmedia.cmake lists it) and copied, since ffmpeg inside a
// test is slow on a busy machine. Media the build did not make is made with
// ffmpeg on the spot, with a warning.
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
    // No time limit: ffmpeg always ends, however slowly, and the test's own
    // time-out still ends a run that hangs.
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// The folder of the media made at build time ("" where no build made any).
inline QString builtMediaFolder()
{
#ifdef VANTRELO_TEST_MEDIA_DIR
    return QStringLiteral(VANTRELO_TEST_MEDIA_DIR);
#else
    return QString();
#endif
}

// The file `name` made at build time, copied to `path`; made there with
// ffmpeg (and these input arguments) when the build did not make it.
inline QString copyBuilt(const QString& name, const QString& path, const QStringList& ffmpegInput)
{
    QFile::remove(path);
    const QString folder = builtMediaFolder();
    const QString built = folder.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (!built.isEmpty() && QFile::copy(built, path)) {
        // A copy keeps the read-only mode of the build's file; tests edit theirs.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        return path;
    }
    if (!folder.isEmpty())
        qWarning("%s was not made at build time: add it to tests/support/testmedia.cmake", qPrintable(name));
    const QStringList quiet{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    return runFfmpeg(quiet + ffmpegInput + QStringList{path}) ? path : QString();
}

// The pitch of a tone unless a test asks for another.
constexpr double TonePitchHz = 440;
// A second pitch, for a sound that may play beside the first: two equal
// tones at a random offset can cancel each other at the output.
constexpr double OtherPitchHz = 660;

// One channel's sample of the tone at t seconds: a sine of 0.5 with a phase
// of one radian, so that the very first sample is already loud, spread over
// two channels at -3 dB each (as ffmpeg spreads one channel over two).
inline double toneSample(double t, double pitchHz = TonePitchHz)
{
    const double pi = 3.14159265358979323846;
    return 0.5 * std::sin(2 * pi * pitchHz * t + 1) * std::sqrt(0.5);
}

inline bool writeToneWav(const QString& path, double seconds, int sampleRate, double pitchHz = TonePitchHz)
{
    const quint32 frames = quint32(qRound64(seconds * sampleRate));
    const quint32 dataBytes = frames * 4;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(sampleRate) << quint32(sampleRate * 4) << quint16(4)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (quint32 i = 0; i < frames; ++i) {
        const qint16 value = qint16(qRound(toneSample(double(i) / sampleRate, pitchHz) * 32767));
        out << value << value;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

// An MP3 tone is always of the usual pitch (the build makes them).
inline QString makeTone(const QString& folder, const QString& fileName, double seconds,
                        int sampleRate = 44100, double pitchHz = TonePitchHz)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (!fileName.endsWith(QStringLiteral(".mp3")))
        return writeToneWav(path, seconds, sampleRate, pitchHz) ? path : QString();
    return copyBuilt(QStringLiteral("tone-%1s-%2.mp3").arg(seconds).arg(sampleRate), path,
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t+1):s=%1:d=%2").arg(sampleRate).arg(seconds),
                      QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                      QStringLiteral("-b:a"), QStringLiteral("96k")});
}

// A test picture: an H.264 clip (no sound) of the given length, or a still
// (a JPEG or PNG, by the file name) of the given size, with grain so that it
// decodes as slowly as a photograph.
inline QString makeClip(const QString& folder, const QString& fileName, double seconds,
                        int width = 320, int height = 240)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return copyBuilt(QStringLiteral("clip-%1x%2-%3s.%4").arg(width).arg(height).arg(seconds).arg(suffix),
                     QDir(folder).absoluteFilePath(fileName),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=%1x%2:rate=25:duration=%3").arg(width).arg(height).arg(seconds),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p")});
}

inline QString makeStill(const QString& folder, const QString& fileName, int width, int height)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return copyBuilt(QStringLiteral("still-%1x%2.%3").arg(width).arg(height).arg(suffix),
                     QDir(folder).absoluteFilePath(fileName),
                     {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=%1x%2:rate=1").arg(width).arg(height), QStringLiteral("-vf"),
                      QStringLiteral("noise=alls=20:allf=u"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                      QStringLiteral("-q:v"), QStringLiteral("4")});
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

// The sounds that the playback tests share: short ones that end, long ones
// that keep playing, and random bytes named .mp3. The short WAV and the
// second long one are of another pitch than the long one, so that a test
// playing them beside it never hears them cancel.
struct Sounds {
    QTemporaryDir folder;
    QString shortWav;
    QString shortMp3;
    QString longWav;
    QString otherLongWav;
    QString garbageMp3;

    bool make()
    {
        shortWav = makeTone(folder.path(), QStringLiteral("short.wav"), 0.25, 44100, OtherPitchHz);
        shortMp3 = makeTone(folder.path(), QStringLiteral("short.mp3"), 0.25);
        longWav = makeTone(folder.path(), QStringLiteral("long.wav"), 30.0, 22050);
        otherLongWav = makeTone(folder.path(), QStringLiteral("other-long.wav"), 30.0, 22050, OtherPitchHz);
        garbageMp3 = makeGarbage(folder.path(), QStringLiteral("garbage.mp3"));
        return !shortWav.isEmpty() && !shortMp3.isEmpty() && !longWav.isEmpty() && !otherLongWav.isEmpty()
            && !garbageMp3.isEmpty();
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
