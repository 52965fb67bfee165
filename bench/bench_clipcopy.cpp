// Clips' sound copies on a busy machine: how many finish, how many are
// stopped for time, and how many a clip shown again gets back. Runs the
// program's own copy path (StageClipSound with ffmpeg and ffprobe from PATH)
// on copies of one 10 s clip with an AAC track, one at a time, each put
// first as a clip on its way to the stage is; after each start the thread is
// held for --hold-ms, as a GUI thread held by a slow call is, before the
// event loop hears of the copy again. Once all have ended, each clip left
// without its track is put first once more, one after the other, as showing
// it again would.
//
//   bench_clipcopy [--copies N] [--hold-ms MS] [--allowance-ms MS]
//
// Load the machine beside it for figures of a busy one, e.g.
//   for i in $(seq 80); do bash -c 'while :; do :; done' & done
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "audio/audioengine.h"
#include "backend/stageclipsound.h"
#include "benchfigures.h"
#include "testmedia.h"

namespace {

int option(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

// Runs the event loop until `done`, at most `ms`.
template <typename Done>
bool runUntil(Done done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return done();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = app.arguments();
    const int copies = option(arguments, QStringLiteral("--copies"), 20);
    const int holdMs = option(arguments, QStringLiteral("--hold-ms"), 0);
    ClipCopyLimit limit;
    limit.allowanceMs = option(arguments, QStringLiteral("--allowance-ms"), limit.allowanceMs);

    QTemporaryDir media;
    const QString made = QDir(media.path()).filePath(QStringLiteral("clip.mp4"));
    if (!TestMedia::runFfmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc=size=640x360:rate=25:duration=10"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=440:sample_rate=48000:duration=10"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), made})) {
        QTextStream(stderr) << "ffmpeg could not make the clip\n";
        return 1;
    }
    QList<QUrl> clips;
    for (int i = 0; i < copies; ++i) {
        const QString clip = QDir(media.path()).filePath(QStringLiteral("clip-%1.mp4").arg(i));
        QFile::copy(made, clip);
        clips.append(QUrl::fromLocalFile(clip));
    }

    QTemporaryDir data;  // no tools of its own: ffmpeg and ffprobe from PATH
    AudioEngine engine(AudioEngine::Output::Clock);
    StageClipSound sound(engine, data.path(), nullptr, limit);
    QStringList told;
    QObject::connect(&sound, &StageClipSound::statusHeld, [&told](const QString& text) { told.append(text); });

    out << "load average at the start: " << loadAverage() << "\n";
    int ready = 0;
    int stopped = 0;
    int otherwise = 0;
    QList<double> times;
    for (const QUrl& clip : std::as_const(clips)) {
        const qsizetype toldBefore = told.size();
        QElapsedTimer since;
        since.start();
        sound.prepareFirst(clip);
        QThread::msleep(holdMs);
        const bool ended = runUntil([&] { return sound.hasTrack(clip) || told.size() > toldBefore; }, 600000);
        times.append(double(since.elapsed()));
        if (sound.hasTrack(clip))
            ++ready;
        else if (ended && told.constLast().contains(QLatin1String("took longer than")))
            ++stopped;
        else
            ++otherwise;
    }
    out << "copies: " << copies << ", thread held " << holdMs << " ms after each start, allowance "
        << limit.allowanceMs << " ms\n";
    out << "first try: " << ready << " finished, " << stopped << " stopped for time, " << otherwise
        << " failed otherwise; start to end " << benchFigures(times, 0) << "\n";

    // Each clip without its track put first again, one after the other, as
    // showing each again would.
    int back = 0;
    int silent = 0;
    for (const QUrl& clip : std::as_const(clips)) {
        if (sound.hasTrack(clip))
            continue;
        ++silent;
        const qsizetype toldBefore = told.size();
        sound.prepareFirst(clip);
        runUntil([&] { return sound.hasTrack(clip) || told.size() > toldBefore; }, limit.allowanceMs + 30000);
        back += sound.hasTrack(clip) ? 1 : 0;
    }
    out << "shown again: " << back << " of " << silent << " got their track; with a track at the end: "
        << (ready + back) << " of " << copies << "\n";
    out << "load average at the end: " << loadAverage() << "\n";
    return 0;
}
