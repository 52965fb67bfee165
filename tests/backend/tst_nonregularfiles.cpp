// Named pipes, devices and folders where a media or sound file is expected:
// an import refuses them at once, and the stage and its previews never load
// them. Reading one would wait for a writer that never comes.
#include <QTest>
#include <QUrl>

#include <functional>
#include <optional>

#include "backend/catalog.h"
#include "backend/samplerbackend.h"
#include "editingdesk.h"
#include "namedpipe.h"

namespace {

// A data folder with sample "A", the fixed sample "OK" and slide "S" whose
// first media has a cue; every file present.
void layOutData(const DataFolder& data)
{
    data.touch("Samples/a.wav");
    data.touch("Samples/2fixed-sample.mp3");
    data.touch("Content/S/1.png");
    data.touch("Content/S/1-cue-1.wav");
    data.writeJson("samples.json", QJsonArray{QJsonObject{{"sampleName", "A"}, {"samplePath", "Samples/a.wav"}}});
    const QJsonObject cue{{"sampleName", "cue"}, {"samplePath", "Content/S/1-cue-1.wav"}};
    data.writeJson("slides.json", QJsonArray{QJsonObject{{"FolderName", "S"}, {"CatalogPath", "Content/S"},
                                                         {"MediaPaths", QJsonArray{"Content/S/1.png"}},
                                                         {"MediaSamples", QJsonArray{cue}}}});
}

// Every stored path the records hold.
QStringList storedPaths(Catalog& catalog)
{
    QStringList paths;
    for (SampleListModel* model : {catalog.samplesModel(), catalog.fixedSamplesModel()}) {
        for (const SampleData& sample : model->items())
            paths.append(sample.path);
    }
    for (const SlideData& slide : catalog.librarySlidesModel()->items()) {
        for (const SlideData::Media& media : slide.media)
            paths << media.path << media.cue.sample.path;
    }
    return paths;
}

using Import = std::function<void(Catalog&)>;

} // namespace

class TestNonRegularFiles : public QObject {
    Q_OBJECT
private slots:
    void importRefusesAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Import>("import");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("status");

        const struct {
            const char* name;
            Import import;
            const char* suffix;
            const char* status;
        } imports[] = {
            {"adding a sample", [](Catalog& b) { b.addSample(); }, "wav", "Sample add failed: "},
            {"changing a sample's file", [](Catalog& b) { b.changeSampleFile(0); }, "wav",
             "Sample replace failed: "},
            {"replacing a fixed sample", [](Catalog& b) { b.replaceFixedSample(1); }, "wav",
             "Cue replace failed: "},
            {"adding slide media", [](Catalog& b) { b.addMediaToLibrarySlide(0); }, "jpg",
             "Slide media update failed: "},
            {"importing a media cue", [](Catalog& b) { b.addSampleToLibrarySlideMedia(0, 0); }, "wav",
             "Media cue update failed: "},
        };
        for (const auto& import : imports) {
            for (const char* kind : {"pipe", "link to a pipe", "device", "link to a device"}) {
                QTest::addRow("%s, %s", import.name, kind)
                    << QString::fromLatin1(kind) << import.import << QString::fromLatin1(import.suffix)
                    << QString::fromLatin1(import.status) + QStringLiteral("file copy failed");
            }
        }
    }

    // Refused at once with the usual status; nothing copied, nothing deleted,
    // no record changed. Slide media come with a good file first, whose copy
    // goes again.
    void importRefusesAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(Import, import);
        QFETCH(QString, suffix);
        QFETCH(QString, status);
#ifndef Q_OS_UNIX
        QSKIP("named pipes and devices as Unix has them");
#endif
        EditingDesk desk;
        layOutData(desk.data);
        const QString chosen = desk.source.filePath("pipe." + suffix);
        const QString pipePath = desk.source.filePath("real-pipe");
        std::optional<NamedPipe> pipe;
        QString answer = chosen;
        if (kind == "pipe") {
            pipe.emplace(chosen);
        } else if (kind == "link to a pipe") {
            pipe.emplace(pipePath);
            QVERIFY(QFile::link(pipePath, chosen));
        } else if (kind == "device") {
            answer = QStringLiteral("/dev/null");
        } else {
            QVERIFY(QFile::link("/dev/null", chosen));
        }
        QVERIFY(!pipe || pipe->isCreated());
        desk.chooser.answer = {answer};
        if (suffix == "jpg") {
            QFile(desk.source.filePath("good.jpg")).open(QIODevice::WriteOnly);
            desk.chooser.answer.prepend(desk.source.filePath("good.jpg"));
        }

        Catalog& catalog = desk.start();
        const QStringList filesBefore = desk.data.files();
        const QStringList recordsBefore = storedPaths(catalog);

        import(catalog);
        QVERIFY2(!pipe || !pipe->releasedReader(), "the import waited for a writer");
        QCOMPARE(desk.status(), status);
        QCOMPARE(desk.data.files(), filesBefore);
        QCOMPARE(storedPaths(catalog), recordsBefore);
    }

    // A pipe and a device placed by hand among a slide's media: the stage,
    // its previews and the library's thumbnails get no URL for them, so that
    // nothing loads them; the rest of the slide shows as ever.
    void stageAndPreviewsSkipNonRegularFiles()
    {
#ifndef Q_OS_UNIX
        QSKIP("named pipes and devices as Unix has them");
#endif
        DataFolder data;
        QVERIFY(QDir(data.path()).mkpath("Content/S"));
        NamedPipe pipe(data.filePath("Content/S/pipe.jpg"));
        QVERIFY(pipe.isCreated());
        data.touch("Content/S/2.png");
        QVERIFY(QFile::link("/dev/null", data.filePath("Content/S/null.png")));
        const QJsonObject slide{{"FolderName", "S"}, {"CatalogPath", "Content/S"},
                                {"MediaPaths", QJsonArray{"Content/S/pipe.jpg", "Content/S/2.png", "Content/S/null.png"}}};
        data.writeJson("slides.json", QJsonArray{slide});
        data.writeJson("eightslides.json", QJsonArray{slide});
        SamplerBackend backend(data.path(), nullptr);
        const auto url = [&](const QString& stored) { return QUrl::fromLocalFile(data.filePath(stored)).toString(); };

        backend.playQuickSlide(0);
        QCOMPARE(backend.property("stageActive").toBool(), true);
        QCOMPARE(backend.property("slideCounterText").toString(), QStringLiteral("1/3"));
        QCOMPARE(backend.property("currentMediaUrl").toString(), QString());
        QCOMPARE(backend.property("nextMediaUrl").toString(), url("Content/S/2.png"));
        PreviewListModel* previews = backend.previewItemsModel();
        QCOMPARE(previews->rowCount(), 3);
        QCOMPARE(previews->index(0).data(PreviewListModel::FileUrlRole).toString(), QString());
        QCOMPARE(previews->index(0).data(PreviewListModel::FileNameRole).toString(), QStringLiteral("pipe.jpg"));
        QCOMPARE(previews->index(1).data(PreviewListModel::FileUrlRole).toString(), url("Content/S/2.png"));
        QCOMPARE(previews->index(2).data(PreviewListModel::FileUrlRole).toString(), QString());
        QCOMPARE(backend.librarySlidesModel()->index(0).data(SlideListModel::FirstMediaUrlRole).toString(), QString());
        QCOMPARE(backend.urlForPath("Content/S/pipe.jpg"), QString());
        QCOMPARE(backend.urlForPath("Content/S/null.png"), QString());
        QCOMPARE(backend.urlForPath("Content/S/2.png"), url("Content/S/2.png"));
        // A missing file keeps its URL: it fails to load, and that is reported as ever.
        QCOMPARE(backend.urlForPath("Content/S/gone.png"), url("Content/S/gone.png"));

        backend.nextSlide();
        QCOMPARE(backend.property("currentMediaUrl").toString(), url("Content/S/2.png"));
        QCOMPARE(backend.property("nextMediaUrl").toString(), QString());
        QVERIFY(!pipe.releasedReader());
    }
};

QTEST_MAIN(TestNonRegularFiles)
#include "tst_nonregularfiles.moc"
