#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "audio/pcmcache.h"
#include "backend/samplerbackend.h"
#include "audiostart.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "samplelayout.h"
#include "scriptedchooser.h"
#include "store/hostfile.h"
#include "testmedia.h"
#include "testtime.h"

// The façade's own state (edit mode, status line, saved host) and its
// wiring: the catalog's reports reach the status line, playback and the
// stage. The rules behind it are tested at their objects.

namespace {

// Long enough to play on through a test however busy the machine is.
constexpr double LongSound = 5.0;

// Library slides A (one image) and V (an image and a video), both assigned
// to quick slots 0 and 1.
void layOutSlides(const DataFolder& data)
{
    data.touch("Content/A/1.png");
    data.touch("Content/V/1.png");
    data.touch("Content/V/2.mp4");
    const QJsonObject a{{"FolderName", "A"}, {"CatalogPath", "Content/A"}, {"MediaPaths", QJsonArray{"Content/A/1.png"}}};
    const QJsonObject v{{"FolderName", "V"}, {"CatalogPath", "Content/V"},
                        {"MediaPaths", QJsonArray{"Content/V/1.png", "Content/V/2.mp4"}}};
    data.writeJson("slides.json", QJsonArray{a, v});
    data.writeJson("eightslides.json", QJsonArray{a, v});
}

QStringList lastingReasonsOf(const SamplerBackend& backend)
{
    return backend.property("lastingReasons").toStringList();
}

QList<bool> playing(SampleListModel* model)
{
    QList<bool> result;
    for (const SampleData& s : model->items())
        result.append(s.isPlaying);
    return result;
}

} // namespace

class TestBackendFacade : public QObject {
    Q_OBJECT
private slots:
    void settersEmitOnlyOnChange()
    {
        QTemporaryDir dir;
        SamplerBackend backend(dir.path(), nullptr);
        QSignalSpy mode(&backend, &SamplerBackend::settingsModeChanged);
        QSignalSpy status(&backend, &SamplerBackend::statusMessageChanged);
        backend.setSettingsMode(false);
        QCOMPARE(mode.size(), 0);
        backend.setSettingsMode(true);
        backend.setSettingsMode(false);
        QCOMPARE(mode.size(), 2);

        // The same report twice is one change of the status line.
        backend.sendHostMessage(QStringLiteral("RIGHT"));
        QCOMPARE(status.size(), 1);
        backend.sendHostMessage(QStringLiteral("RIGHT"));
        QCOMPARE(status.size(), 1);
        backend.sendHostMessage(QStringLiteral("WRONG"));
        QCOMPARE(status.size(), 2);
        QCOMPARE(statusOf(backend), QStringLiteral("Host is not connected. Message not sent: WRONG"));
    }

    // QML may write edit mode and the host field, nothing else: a writable
    // stage or status property would let a view overwrite the backend's state.
    void onlyTwoPropertiesAreWritable()
    {
        QTemporaryDir dir;
        SamplerBackend backend(dir.path(), nullptr);
        const QMetaObject& meta = *backend.metaObject();
        QStringList writable;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            if (meta.property(i).isWritable())
                writable.append(QString::fromLatin1(meta.property(i).name()));
        }
        QCOMPARE(writable, (QStringList{"settingsMode", "savedHost"}));

        backend.sendHostMessage(QStringLiteral("RIGHT"));
        const QString status = statusOf(backend);
        QVERIFY(!backend.setProperty("statusMessage", QStringLiteral("written")));
        QVERIFY(!backend.setProperty("stageActive", true));
        QCOMPARE(statusOf(backend), status);
        QCOMPARE(backend.property("stageActive").toBool(), false);
    }

    void hostReadTrimmed()
    {
        DataFolder data;
        data.writeText("SaveData/host.txt", "  192.168.4.1:81 \n");
        SamplerBackend backend(data.path(), nullptr);
        QCOMPARE(backend.property("savedHost").toString(), QStringLiteral("192.168.4.1:81"));
        QCOMPARE(loadHostText(data.filePath("SaveData")), QStringLiteral("192.168.4.1:81"));
    }

    void savedHostSetterTrimsAndEmitsOnChange()
    {
        DataFolder data;
        SamplerBackend backend(data.path(), nullptr);
        QSignalSpy spy(&backend, &SamplerBackend::savedHostChanged);
        backend.setSavedHost(QStringLiteral(" host "));
        QCOMPARE(backend.property("savedHost").toString(), QStringLiteral("host"));
        backend.setSavedHost(QStringLiteral("host"));
        QCOMPARE(spy.size(), 1);
        // Differs before trimming: emitted although the trimmed value is the same.
        backend.setSavedHost(QStringLiteral("host "));
        QCOMPARE(spy.size(), 2);
        QVERIFY(!QFileInfo::exists(data.filePath("SaveData/host.txt")));
        // Connecting reports the address even when it is the one already saved.
        backend.setSavedHost(QStringLiteral("127.0.0.1:1"));
        spy.clear();
        backend.connectHost(QStringLiteral(" 127.0.0.1:1 "));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(backend.property("savedHost").toString(), QStringLiteral("127.0.0.1:1"));
        backend.disconnectHost();
    }

    // A first start loads the defaults and writes nothing; QML's saveAll
    // writes the four files, and the destructor saves them again, so each
    // file then has its backup.
    void startsOnAFreshFolderAndSavesAtTheEnd()
    {
        DataFolder data;
        QDir(data.path()).rmdir("SaveData");
        {
            SamplerBackend backend(data.path(), nullptr);
            QCOMPARE(sampleNames(*backend.fixedSamplesModel()), (QStringList{"P1", "OK", "NO", "Timer"}));
            QCOMPARE(backend.quickSlidesModel()->rowCount(), 12);
            QCOMPARE(QDir(data.filePath("SaveData")).entryList(QDir::Files), QStringList());
            QCOMPARE(backend.property("savedHost").toString(), QString());
            backend.saveAll();
            flushSaves(backend);
            for (const char* file : {"samples.json", "fixedsamples.json", "slides.json", "eightslides.json"})
                QVERIFY2(data.readJson(file).isArray(), file);
        }
        for (const char* file : {"samples.json", "fixedsamples.json", "slides.json", "eightslides.json"})
            QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("SaveData/") + file + ".bak")));
    }

    // The catalog's reports reach the status line in the order given: a
    // save that fails after an edit stays on the line after the edit's own.
    void catalogReportsReachTheStatusLine()
    {
        DataFolder data;
        QTemporaryDir source;
        ScriptedChooser chooser;
        SamplerBackend backend(data.path(), nullptr, &chooser);
        QVERIFY(waitForAudioStart(backend));
        // A folder in the file's place: no write can replace it.
        QVERIFY(QDir(data.path()).mkpath("SaveData/samples.json"));
        backend.saveAll();
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Could not save samples.json."));

        TestMedia::makeToneAt(source.filePath("new.wav"), 0.01);
        chooser.answer = {source.filePath("new.wav")};
        markStatus(backend);
        backend.addSample();
        QCOMPARE(statusOf(backend), QStringLiteral("Sample added."));
        VANTRELO_TRY_COMPARE(statusOf(backend), QStringLiteral("Could not save samples.json."));

        // Under a later message it stays readable until the file is saved.
        const QString mark = markStatus(backend);
        QVERIFY(lastingReasonsOf(backend).contains(QStringLiteral("Could not save samples.json.")));
        QVERIFY(QDir(data.filePath("SaveData/samples.json")).removeRecursively());
        backend.saveAll();
        VANTRELO_TRY_VERIFY(!lastingReasonsOf(backend).contains(QStringLiteral("Could not save samples.json.")));
        QCOMPARE(statusOf(backend), mark);
    }

    // What lasts (clips without sound, no sound output) stays readable after
    // a later message has taken the line, each once, oldest first.
    void lastingReasonsOutliveALaterMessage()
    {
        DataFolder data;
        layOutSlides(data);
        QTemporaryDir noTools;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(noTools.path()));
        SamplerBackend backend(data.path(), nullptr);
        qputenv("PATH", path);
        QVERIFY(waitForAudioStart(backend));
        const QString noFfmpeg = QStringLiteral("Clips play without sound: ffmpeg was not found in %1 nor on PATH.")
                                     .arg(data.filePath("ffmpeg"));
        QSignalSpy reasonsChanged(&backend, &SamplerBackend::lastingReasonsChanged);
        const QString mark = markStatus(backend);
        QCOMPARE(statusOf(backend), mark);
        const QStringList reasons = lastingReasonsOf(backend);
        QCOMPARE(reasons.value(0), noFfmpeg);
        QCOMPARE(reasons.filter(QRegularExpression("^Audio error: .")).size(),
                 playbackOf(backend).engine().isOnDevice() ? 0 : 1);
        QCOMPARE(reasons.size(), reasons.filter(QRegularExpression("^Audio error: .")).size() + 1);
        QCOMPARE(reasonsChanged.size(), 1);
        // Another message changes nothing of them.
        backend.sendHostMessage(QStringLiteral("again"));
        QCOMPARE(lastingReasonsOf(backend), reasons);
        QCOMPARE(reasonsChanged.size(), 1);
    }

    // Sounds follow the edits of their samples: a deleted sample's sounds
    // stop, the others keep their marks through a delete and a move.
    void playingMarksFollowTheEdits()
    {
        DataFolder data;
        layOutSamples(data, 6, LongSound);
        SamplerBackend backend(data.path(), nullptr);
        for (int row : {1, 2, 4})
            backend.playSample(row, false);
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{false, true, true, false, true, false}));

        backend.deleteSample(2);
        QVERIFY(!QFileInfo::exists(data.filePath("Samples/s2.wav")));
        QCOMPARE(sampleNames(*backend.samplesModel()), (QStringList{"s0", "s1", "s3", "s4", "s5"}));
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{false, true, false, true, false}));
        QCOMPARE(playbackOf(backend).entries().size(), 2);

        // Rows 1 and 3 play; move row 0 to 3: they become rows 0 and 2.
        backend.moveSample(0, 3);
        QCOMPARE(sampleNames(*backend.samplesModel()), (QStringList{"s1", "s3", "s4", "s0", "s5"}));
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{true, false, true, false, false}));
        flushSaves(backend);
        QCOMPARE(data.readJson("samples.json").toArray().at(3).toObject().value("sampleName").toString(),
                 QStringLiteral("s0"));
        backend.stopSample(0);
        QCOMPARE(playing(backend.samplesModel()), (QList<bool>{false, false, true, false, false}));
    }

    // A sound that stops while a replacement dialog is open leaves no mark.
    void playingFlagAfterDialogIsTheCurrentOne()
    {
        DataFolder data;
        layOutSamples(data, 1, LongSound);
        QTemporaryDir source;
        TestMedia::makeToneAt(source.filePath("new.wav"), 0.3);
        ScriptedChooser chooser;
        chooser.answer = {source.filePath("new.wav")};
        SamplerBackend backend(data.path(), nullptr, &chooser);
        // The sound stops while the dialog is open: the tile must not stay marked.
        backend.playSample(0, false);
        QVERIFY(backend.samplesModel()->at(0)->isPlaying);
        chooser.whileOpen = [&backend] { backend.stopAllSamples(); };
        backend.changeSampleFile(0);
        QVERIFY(!backend.samplesModel()->at(0)->isPlaying);

        // "P1" ends while its replacement dialog is open.
        TestMedia::makeToneAt(data.filePath("Samples/1fixed-sample.mp3"), LongSound);
        backend.playFixedSample(0, false);
        QVERIFY(backend.fixedSamplesModel()->at(0)->isPlaying);
        backend.replaceFixedSample(0);
        QCOMPARE(backend.fixedSamplesModel()->at(0)->isPlaying, false);
    }

    // An imported sound is decoded ahead, so that its first play starts
    // from memory.
    void importedSoundsAreDecodedAhead()
    {
        DataFolder data;
        layOutSlides(data);
        QTemporaryDir source;
        TestMedia::makeToneAt(source.filePath("ding.wav"), 0.1);
        ScriptedChooser chooser;
        chooser.answer = {source.filePath("ding.wav")};
        SamplerBackend backend(data.path(), nullptr, &chooser);
        const PcmCache& cache = playbackOf(backend).engine().pcmCache();
        QCOMPARE(cache.fileCount(), 0);
        backend.addSample();
        QCOMPARE(statusOf(backend), QStringLiteral("Sample added."));
        QCOMPARE(cache.fileCount(), 1);
        backend.addSampleToLibrarySlideMedia(0, 0);
        QCOMPARE(statusOf(backend), QStringLiteral("Media cue updated."));
        QCOMPARE(cache.fileCount(), 2);
    }

    // The stage follows every change of the quick slots at once: a slot
    // assigned, cleared, or refreshed after a library edit.
    void stageFollowsQuickSlotEdits()
    {
        DataFolder data;
        layOutSlides(data);
        SamplerBackend backend(data.path(), nullptr);
        backend.playQuickSlide(1);
        backend.nextSlide();
        QCOMPARE(backend.property("slideCounterText").toString(), QStringLiteral("2/2"));

        // Slot 1 on stage takes slide A: the stage shows it, held within its media.
        backend.assignQuickSlide(1, 0);
        QCOMPARE(backend.property("slideCounterText").toString(), QStringLiteral("1/1"));

        // A type change keeps the slot; a rename empties it and the stage closes.
        backend.updateLibrarySlide(0, "A", "Final");
        QCOMPARE(backend.quickSlidesModel()->at(1)->type, QStringLiteral("Final"));
        QVERIFY(backend.property("stageActive").toBool());
        backend.updateLibrarySlide(0, "Renamed", "Final");
        QVERIFY(isDefaultSlide(*backend.quickSlidesModel()->at(1)));
        QVERIFY(!backend.property("stageActive").toBool());

        // Deleting the library slide of the slot on stage closes it.
        backend.assignQuickSlide(0, 1);
        backend.playQuickSlide(0);
        QCOMPARE(backend.property("currentSlideIndex").toInt(), 0);
        backend.deleteLibrarySlide(1);
        QVERIFY(isDefaultSlide(*backend.quickSlidesModel()->at(0)));
        QVERIFY(!backend.property("stageActive").toBool());

        // Clearing the slot on stage closes it.
        backend.assignQuickSlide(3, 0);
        backend.playQuickSlide(3);
        QVERIFY(backend.property("stageActive").toBool());
        backend.clearQuickSlide(3);
        QVERIFY(!backend.property("stageActive").toBool());
    }

    // A media's loop flag is read through the stage properties: they are
    // announced again when it changes.
    void repeatFlagAnnouncesTheStage()
    {
        DataFolder data;
        layOutSlides(data);
        SamplerBackend backend(data.path(), nullptr);
        QSignalSpy stage(&backend, &SamplerBackend::stageChanged);
        backend.setLibrarySlideMediaRepeats(1, 1, true);
        QCOMPARE(statusOf(backend), QStringLiteral("Video repeat enabled."));
        QCOMPARE(stage.size(), 1);

        // On stage: the slot's copy follows, and the property reads the new flag.
        backend.playQuickSlide(1);
        backend.nextSlide();
        QCOMPARE(backend.property("currentMediaRepeats").toBool(), true);
        stage.clear();
        backend.setLibrarySlideMediaRepeats(1, 1, false);
        QCOMPARE(statusOf(backend), QStringLiteral("Video repeat disabled."));
        QCOMPARE(backend.property("currentMediaRepeats").toBool(), false);
        QVERIFY(!stage.isEmpty());
    }
};

QTEST_MAIN(TestBackendFacade)
#include "tst_backendfacade.moc"
