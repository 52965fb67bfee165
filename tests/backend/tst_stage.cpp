/*
 * Qt Test suite that drives SamplerBackend's stage, a slideshow shown on a chosen screen, only
 * through its public calls, properties, signals and status line. The stage-screen choice is tested
 * directly and through the backend's geometry properties. Each later test builds a fresh
 * DataFolder, fills it with layOut where it needs content, and only then constructs the backend on
 * that folder. It then checks the stage's indexes, URLs, counter text and preview model, and uses
 * QSignalSpy and connected lambdas to check signal counts and order. Status messages are checked
 * through statusOf.
 */
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "backend/samplerbackend.h"
#include "backend/stagescreen.h"
#include "audiostart.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "scriptedchooser.h"
#include "testmedia.h"

namespace {

// Builds a sample entry with the fixed name "cue" and the given path, in the same shape as the
// entries in samples.json.
QJsonObject cueObject(const QString& path)
{
    return QJsonObject{{"sampleName", "cue"}, {"samplePath", path}};
}

// Quick slot 0: slide S with an image (with a cue), a video with a repeat
// flag, an "again" video and a plain image. Slot 1: slide T, one image.
// Slot 2: slide E without media. Samples row 0 and fixed sample "OK" exist.
void layOut(const DataFolder& data)
{
    // Only these files' existence at the listed paths matters to the checks below, which compare
    // URLs and indexes and never the contents.
    for (const char* media : {"Content/S/a.png", "Content/S/b.mp4", "Content/S/again_c.mp4", "Content/S/d.png",
                              "Content/T/t.png"})
        data.touch(media);
    // The folder for slide E is created but left empty, so E has a catalog path and no media.
    QDir(data.path()).mkpath("Content/E");
    // Real 3-second tones are made for the three sounds the tests expect to start: the cue of
    // a.png, grid sample "First" and fixed sample "OK".
    TestMedia::makeToneAt(data.filePath("Content/S/a-cue-1.wav"), 3.0);
    TestMedia::makeToneAt(data.filePath("Samples/first.wav"), 3.0);
    TestMedia::makeToneAt(data.filePath("Samples/ok.wav"), 3.0);
    // MediaSamples holds one entry, which the tests see as the cue of media 0 (a.png).
    // MediaRepeats is aligned with MediaPaths by index, so b.mp4 at index 1 is the repeating video
    // that openStepAndClose checks.
    const QJsonObject s{{"FolderName", "S"}, {"CatalogPath", "Content/S"},
                        {"MediaPaths", QJsonArray{"Content/S/a.png", "Content/S/b.mp4", "Content/S/again_c.mp4",
                                                  "Content/S/d.png"}},
                        {"MediaSamples", QJsonArray{cueObject("Content/S/a-cue-1.wav")}},
                        {"MediaRepeats", QJsonArray{false, true, false, true}}};
    const QJsonObject t{{"FolderName", "T"}, {"CatalogPath", "Content/T"}, {"MediaPaths", QJsonArray{"Content/T/t.png"}}};
    const QJsonObject e{{"FolderName", "E"}, {"CatalogPath", "Content/E"}};
    data.writeJson("slides.json", QJsonArray{s, t, e});
    // The same list in eightslides.json is what places S, T and E in quick slots 0 to 2; the
    // ffmpeg test empties this file so that no slot is filled at start.
    data.writeJson("eightslides.json", QJsonArray{s, t, e});
    data.writeJson("samples.json", QJsonArray{QJsonObject{{"sampleName", "First"}, {"samplePath", "Samples/first.wav"}}});
    // Fixed sample 0 is an empty object, so it has no file; playsAdvanceTheStage relies on this to
    // show that a fixed play without a file does not advance.
    data.writeJson("fixedsamples.json",
                   QJsonArray{QJsonObject{}, QJsonObject{{"sampleName", "OK"}, {"samplePath", "Samples/ok.wav"}}});
}

// Counts the playback entries that have an owner, which the tests treat as started cues. Entries
// stay listed after the stage closes, so the count grows with each cue start: 1 on opening and 2
// once media 0 returns.
int cuePlaybacks(SamplerBackend& backend)
{
    int count = 0;
    for (const Playback::Entry& p : playbackOf(backend).entries())
        count += p.owner ? 1 : 0;
    return count;
}

} // namespace

class TestStage : public QObject {
    Q_OBJECT
private slots:
    // Screens are given as integers that are cast to pointers, and 0 stands for the null result.
    // The rows encode the rule: an empty list gives null, a list holding only the primary gives
    // the primary, and otherwise the first non-primary screen in list order wins. For {3, 2, 1}
    // with primary 1, that is 3.
    void pickStageScreen_data()
    {
        QTest::addColumn<QList<quintptr>>("screens");
        QTest::addColumn<quintptr>("primary");
        QTest::addColumn<quintptr>("expected");
        QTest::newRow("none") << QList<quintptr>{} << quintptr(1) << quintptr(0);
        QTest::newRow("only the primary") << QList<quintptr>{1} << quintptr(1) << quintptr(1);
        QTest::newRow("second after primary") << QList<quintptr>{1, 2, 3} << quintptr(1) << quintptr(2);
        QTest::newRow("primary listed last") << QList<quintptr>{3, 2, 1} << quintptr(1) << quintptr(3);
        QTest::newRow("primary gone") << QList<quintptr>{2} << quintptr(1) << quintptr(2);
    }

    void pickStageScreen()
    {
        QFETCH(QList<quintptr>, screens);
        QFETCH(quintptr, primary);
        QFETCH(quintptr, expected);
        QList<QScreen*> list;
        for (quintptr s : screens)
            list.append(reinterpret_cast<QScreen*>(s));
        QCOMPARE(::pickStageScreen(list, reinterpret_cast<QScreen*>(primary)), reinterpret_cast<QScreen*>(expected));
    }

    // The expected stage screen is the second listed screen if there is one, else the first.
    // Setting EXPECT_TWO_SCREENS=1 makes the run also require a fixed two-screen layout.
    void screenGeometry()
    {
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        const QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* expected = screens.size() > 1 ? screens.at(1) : screens.at(0);
        if (qEnvironmentVariableIntValue("EXPECT_TWO_SCREENS") == 1) {
            QCOMPARE(screens.size(), 2);
            QCOMPARE(expected->geometry(), QRect(1920, 0, 1280, 720));
        }
        QCOMPARE(backend.hasSecondScreen(), screens.size() > 1);
        QCOMPARE(backend.stageScreenPointer(), expected);
        QCOMPARE(backend.property("stageX").toInt(), expected->geometry().x());
        QCOMPARE(backend.property("stageWidth").toInt(), expected->geometry().width());
        QCOMPARE(backend.property("stageHeight").toInt(), expected->geometry().height());
        // A screen plugged in: the stage screen is chosen again.
        QSignalSpy spy(&backend, &SamplerBackend::screenGeometryChanged);
        // Emitting screenAdded by hand with an already known screen stands in for a plug-in event,
        // without any real screen change.
        emit qGuiApp->screenAdded(screens.last());
        QCOMPARE(spy.size(), 1);  // emitted also when nothing changed
        QCOMPARE(backend.stageScreenPointer(), expected);
    }

    void emptyOrMissingSlot()
    {
        DataFolder data;
        layOut(data);
        SamplerBackend backend(data.path(), nullptr);
        QSignalSpy stage(&backend, &SamplerBackend::stageChanged);
        // Slots 12 and -1 are out of range and are ignored silently, while slot 5 is in range but
        // unassigned and sets the status message. In every case the stage stays closed and emits
        // nothing.
        backend.playQuickSlide(12);
        backend.playQuickSlide(-1);
        QCOMPARE(statusOf(backend), QString());
        backend.playQuickSlide(5);
        QCOMPARE(statusOf(backend), QStringLiteral("Quick slide slot is empty. Assign a slide first."));
        QCOMPARE(stage.size(), 0);
        QVERIFY(!backend.property("stageActive").toBool());
        QCOMPARE(backend.slideCounterText(), QStringLiteral("0/0"));
    }

    void openStepAndClose()
    {
        DataFolder data;
        layOut(data);
        SamplerBackend backend(data.path(), nullptr);
        QSignalSpy stage(&backend, &SamplerBackend::stageChanged);

        // On a machine with one screen, the stage still opens and a status message says so; with
        // two screens the status is not checked.
        backend.playQuickSlide(0);
        if (!backend.hasSecondScreen())
            QCOMPARE(statusOf(backend),
                     QStringLiteral("Second monitor was not found; stage opens on the main screen."));
        QCOMPARE(stage.size(), 1);
        QVERIFY(backend.property("stageActive").toBool());
        QCOMPARE(backend.property("currentSlideIndex").toInt(), 0);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 0);
        QCOMPARE(backend.currentMediaUrl(), QUrl::fromLocalFile(data.filePath("Content/S/a.png")).toString());
        QCOMPARE(backend.nextMediaUrl(), QUrl::fromLocalFile(data.filePath("Content/S/b.mp4")).toString());
        // The counter is the 1-based media position over the slide's media count: media 0 of S's
        // four media gives "1/4".
        QCOMPARE(backend.slideCounterText(), QStringLiteral("1/4"));
        QCOMPARE(backend.previewItemsModel()->rowCount(), 4);
        QCOMPARE(backend.previewItemsModel()->currentIndex(), 0);
        QCOMPARE(cuePlaybacks(backend), 1);  // media 0 has a cue

        // The rules of each step are the stage state's own; here what the
        // façade makes of them.
        backend.nextSlide();
        QCOMPARE(stage.size(), 2);
        QVERIFY(backend.currentMediaIsVideo());
        QVERIFY(backend.currentMediaRepeats());
        QCOMPARE(backend.slideCounterText(), QStringLiteral("2/4"));
        backend.nextSlide();
        backend.nextSlide();
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 3);
        QCOMPARE(cuePlaybacks(backend), 1);  // the other media have no cue

        // Three steps back from media 3 return to media 0, whose cue starts a second time.
        backend.previousSlide();
        backend.previousSlide();
        backend.previousSlide();
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 0);
        QCOMPARE(cuePlaybacks(backend), 2);  // the cue plays again when its media comes back

        // Closing resets every stage view: the indexes go to -1, the URL is empty, the counter is
        // "0/0" and the preview model has no rows. Started sounds are not stopped.
        backend.closeStage();
        QVERIFY(!backend.property("stageActive").toBool());
        QCOMPARE(backend.property("currentSlideIndex").toInt(), -1);
        QCOMPARE(backend.currentMediaUrl(), QString());
        QCOMPARE(backend.slideCounterText(), QStringLiteral("0/0"));
        QCOMPARE(backend.previewItemsModel()->rowCount(), 0);
        QCOMPARE(cuePlaybacks(backend), 2);  // sounds keep playing
        backend.nextSlide();  // closed: nothing
        QCOMPARE(backend.property("currentMediaIndex").toInt(), -1);
    }

    // On opening, the preview model is reset before stageChanged fires. On a step, the model sends
    // two dataChanged notifications before stageChanged, so views bound to the stage see a preview
    // that is already up to date.
    void previewModelNotifiesBeforeStage()
    {
        DataFolder data;
        layOut(data);
        SamplerBackend backend(data.path(), nullptr);
        QStringList order;
        connect(backend.previewItemsModel(), &QAbstractItemModel::modelReset, this, [&order] { order << "reset"; });
        connect(backend.previewItemsModel(), &QAbstractItemModel::dataChanged, this, [&order] { order << "current"; });
        connect(&backend, &SamplerBackend::stageChanged, this, [&order] { order << "stage"; });
        backend.playQuickSlide(0);
        backend.nextSlide();
        QCOMPARE(order, (QStringList{"reset", "stage", "current", "current", "stage"}));
    }

    // Actions are coded as 0 for middle, 1 for left and 2 for right. Only the sound side effect
    // differs between them; the jump to the chosen media is the same for all three.
    void previewActions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("firstSamplePlays");
        QTest::addColumn<bool>("okPlays");
        QTest::newRow("middle: none") << 0 << false << false;
        QTest::newRow("left: first grid sample") << 1 << true << false;
        QTest::newRow("right: OK without host message") << 2 << false << true;
    }

    void previewActions()
    {
        QFETCH(int, action);
        QFETCH(bool, firstSamplePlays);
        QFETCH(bool, okPlays);
        DataFolder data;
        layOut(data);
        SamplerBackend backend(data.path(), nullptr);
        backend.setSettingsMode(true);  // extra sounds ignore edit mode
        backend.playQuickSlide(0);
        // The status captured here is compared at the end, so any host message sent by a preview
        // action would show up as a change.
        const QString before = markStatus(backend);
        // Index 4 equals S's media count, so it is one past the last row and is ignored, as is -1.
        backend.playPreviewMedia(4, action);  // out of range: nothing
        backend.playPreviewMedia(-1, action);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 0);

        backend.playPreviewMedia(2, action);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 2);
        // A media jumped to from the preview is marked dimmed in its row.
        QCOMPARE(backend.previewItemsModel()->index(2).data(PreviewListModel::IsDimmedRole).toBool(), true);
        QCOMPARE(backend.samplesModel()->at(0)->isPlaying, firstSamplePlays);
        QCOMPARE(backend.fixedSamplesModel()->at(1)->isPlaying, okPlays);
        QCOMPARE(statusOf(backend), before);  // nothing sent to the host

        // Dimmed flags survive stepping through the same slot.
        backend.nextSlide();
        QCOMPARE(backend.previewItemsModel()->index(2).data(PreviewListModel::IsDimmedRole).toBool(), true);
    }

    void syncFollowsQuickSlots()
    {
        DataFolder data;
        layOut(data);
        SamplerBackend backend(data.path(), nullptr);
        backend.playQuickSlide(0);
        backend.nextSlide();
        backend.nextSlide();
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 2);

        // Slot 0 now holds T (one media): the index is lowered to its last media.
        backend.assignQuickSlide(0, 1);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 0);
        QCOMPARE(backend.slideCounterText(), QStringLiteral("1/1"));
        QCOMPARE(backend.currentMediaUrl(), QUrl::fromLocalFile(data.filePath("Content/T/t.png")).toString());

        // A slide without media: open, showing nothing.
        backend.assignQuickSlide(0, 2);
        QVERIFY(backend.property("stageActive").toBool());
        QCOMPARE(backend.property("currentMediaIndex").toInt(), -1);
        QCOMPARE(backend.currentMediaUrl(), QString());
        QCOMPARE(backend.slideCounterText(), QStringLiteral("0/0"));

        // Emptied slot: the stage closes.
        QSignalSpy stage(&backend, &SamplerBackend::stageChanged);
        backend.clearQuickSlide(0);
        QCOMPARE(stage.size(), 1);
        QVERIFY(!backend.property("stageActive").toBool());
    }

    void playsAdvanceTheStage()
    {
        DataFolder data;
        layOut(data);
        // A second sample "Gone" is listed and its file is created before the backend is built,
        // then deleted afterwards, so the file is missing only at play time.
        data.writeJson("samples.json",
                       QJsonArray{QJsonObject{{"sampleName", "First"}, {"samplePath", "Samples/first.wav"}},
                                  QJsonObject{{"sampleName", "Gone"}, {"samplePath", "Samples/gone.wav"}}});
        data.touch("Samples/gone.wav");
        ScriptedChooser chooser;
        SamplerBackend backend(data.path(), nullptr, &chooser);
        QFile::remove(data.filePath("Samples/gone.wav"));
        backend.playQuickSlide(0);

        // The second argument selects whether a play also advances the stage: false keeps media 0
        // and true moves it to media 1.
        backend.playSample(0, false);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 0);
        backend.playSample(0, true);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 1);
        backend.playSample(1, true);  // missing file: no advance
        QCOMPARE(statusOf(backend), QStringLiteral("Sample file not found: Samples/gone.wav"));
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 1);

        // A fixed sample with a file advances the stage even when the host message it would send
        // fails. The failed message is reported as "RIGHT".
        backend.playFixedSample(1, true);
        QCOMPARE(statusOf(backend),
                 QStringLiteral("Host is not connected. Message not sent: RIGHT"));
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 2);
        backend.playFixedSample(0, true);  // "P1" has no file here
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 2);

        // Edit mode: no sound, no advance; the fixed sample's replacement opens instead.
        backend.setSettingsMode(true);
        backend.playSample(0, true);
        backend.playFixedSample(1, true);
        QCOMPARE(backend.property("currentMediaIndex").toInt(), 2);
        QCOMPARE(chooser.titles, QStringList{"Choose fixed cue"});
    }

    void videoRequests()
    {
        DataFolder data;
        // No layout and no open stage: the pause and restart requests are emitted on every call
        // whatever the stage holds, so two toggles give two pause signals.
        SamplerBackend backend(data.path(), nullptr);
        QSignalSpy pause(&backend, &SamplerBackend::stageVideoPauseRequested);
        QSignalSpy restart(&backend, &SamplerBackend::stageVideoRestartRequested);
        backend.toggleStageVideoPause();
        backend.toggleStageVideoPause();
        backend.restartStageVideo();
        QCOMPARE(pause.size(), 2);
        QCOMPARE(restart.size(), 1);
    }

    // The stage hands over the URL it could not draw; the status names the file.
    void unreadableStill_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("status");
        QTest::newRow("plain") << "file:///data/Content/S/cut.jpg" << "Image error: cut.jpg cannot be read.";
        QTest::newRow("escaped") << "file:///data/Content/S/white%20space.png"
                                 << "Image error: white space.png cannot be read.";
    }

    void unreadableStill()
    {
        QFETCH(QString, url);
        QFETCH(QString, status);
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        backend.reportUnreadableStill(url);
        QCOMPARE(statusOf(backend), status);
    }

    // A stage clip that cannot be played: the status names the file and the
    // player's reason, as one sentence.
    void unplayableClip()
    {
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        // The same decoding applies to clips, and the player's reason is appended after a colon.
        backend.reportUnplayableClip(QStringLiteral("file:///data/Content/S/cut%20short.mp4"),
                                     QStringLiteral("Could not determine type of stream."));
        QCOMPARE(statusOf(backend), QStringLiteral("Video error: cut short.mp4 cannot be played: Could not determine type of stream."));
    }

    // Without ffmpeg a clip's sound cannot be copied out: the status line
    // says so when a clip first comes near the stage, naming where ffmpeg
    // was looked for.
    void clipsWithoutFfmpegAreToldOnTheStatusLine()
    {
        // PATH is saved and pointed at an empty temporary directory, so ffmpeg cannot be found on
        // it. The saved value is restored before the comparison, so a failed check there does not
        // leave PATH changed.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir noTools;
        qputenv("PATH", QFile::encodeName(noTools.path()));
        DataFolder data;
        layOut(data);
        data.writeJson("eightslides.json", QJsonArray{});
        SamplerBackend backend(data.path(), nullptr);
        // The backend's audio must have started before the clip check; the status is then marked
        // so that the assignment is what brings the message.
        QVERIFY(waitForAudioStart(backend));
        markStatus(backend);
        backend.assignQuickSlide(0, 0);
        qputenv("PATH", path);
        // The message names the ffmpeg path inside the data folder, converted to native
        // separators, and then PATH, in that order of lookup.
        QCOMPARE(statusOf(backend),
                 QStringLiteral("Clips play without sound: ffmpeg was not found in %1 nor on PATH.")
                     .arg(QDir::toNativeSeparators(data.filePath("ffmpeg"))));
    }
};

// QTEST_MAIN creates the application object that QGuiApplication::screens and qGuiApp need before
// any test runs.
QTEST_MAIN(TestStage)
#include "tst_stage.moc"
