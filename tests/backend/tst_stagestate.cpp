#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include "backend/stagestate.h"
#include "store/slidelistmodel.h"

// The stage's own rules, without the backend: which slot and media are on
// display, the paths, counter and loop flag derived from them, the preview
// list, and what it announces in which order.

namespace {

const QString Empty = QStringLiteral("Quick slide slot is empty. Assign a slide first.");
const QString NoSecondScreen = QStringLiteral("Second monitor was not found; stage opens on the main screen.");

SlideData slide(const QString& name, const QStringList& media, const QList<bool>& repeats = {})
{
    SlideData s;
    s.folderName = name;
    s.catalogPath = StorageLayout::slideFolderStored(name);
    for (int i = 0; i < media.size(); ++i) {
        SlideData::Media m;
        m.path = s.catalogPath + QLatin1Char('/') + media.at(i);
        m.cue.repeats = repeats.value(i, false);
        s.media.append(m);
    }
    return s;
}

// The slides a quick slot can hold, by name: S, an image, a video with its
// repeat flag, an "again" video and an image with a repeat flag; S3, S less
// its last media; T, one image; E, no media; "" the empty slide.
SlideData named(const QString& name)
{
    if (name == "S")
        return slide("S", {"a.png", "b.mp4", "again_c.mp4", "d.png"}, {false, true, false, true});
    if (name == "S3")
        return slide("S", {"a.png", "b.mp4", "again_c.mp4"}, {false, true, false});
    if (name == "T")
        return slide("T", {"t.png"});
    if (name == "E")
        return slide("E", {});
    return SlideData();
}

// Quick slots 0 to 3 hold S, T, E and the empty slide; the stage reads them.
struct Fixture {
    Fixture()
    {
        quickSlots.reset({named("S"), named("T"), named("E"), SlideData()});
        QObject::connect(&stage, &StageState::changed, [this] { log << "changed"; });
        QObject::connect(&stage, &StageState::statusReported, [this](const QString& text) { log << text; });
        QObject::connect(&stage, &StageState::cueRequested, [this](const SlideData& shown, int media) {
            log << QStringLiteral("cue %1 %2").arg(shown.folderName).arg(media);
        });
        PreviewListModel* preview = stage.previewItems();
        QObject::connect(preview, &QAbstractItemModel::modelReset,
                         [this, preview] { log << QStringLiteral("rows %1").arg(preview->rowCount()); });
        QObject::connect(preview, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& row, const QModelIndex&, const QList<int>& roles) {
                             const bool dim = roles.contains(PreviewListModel::IsDimmedRole);
                             log << QStringLiteral("%1 %2").arg(dim ? "dimmed" : "current").arg(row.row());
                         });
    }

    QStringList take()
    {
        const QStringList taken = log;
        log.clear();
        return taken;
    }

    void step(const QString& operation)
    {
        if (operation == "next")
            stage.next();
        else if (operation == "previous")
            stage.previous();
        else if (operation == "close")
            stage.close();
        else
            QFAIL(qPrintable("unknown operation " + operation));
    }

    const StorageLayout layout{QDir::temp().filePath(QStringLiteral("show"))};
    SlideListModel quickSlots;
    StageState stage{quickSlots, layout, nullptr};
    QStringList log;
};

QList<bool> dimmedRows(const PreviewListModel& preview)
{
    QList<bool> rows;
    for (const PreviewListModel::PreviewItem& item : preview.items())
        rows.append(item.isDimmed);
    return rows;
}

// What the stage shows, in one line: open or closed, the slot, the media
// index, the counter, the current and the next media by file name, and
// whether the current one is a video and loops. A URL that does not name its
// path, or a preview mark off the media index, shows as well.
QString describe(const StageState& stage)
{
    const auto name = [](const QString& path, const QString& url) {
        const QString expectedUrl = path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
        const QString fileName = path.isEmpty() ? QString() : QFileInfo(path).fileName();
        return url == expectedUrl ? fileName : fileName + QStringLiteral("(url ") + url + QLatin1Char(')');
    };
    QStringList parts{stage.isActive() ? "open" : "closed", QString::number(stage.slotIndex()),
                      QString::number(stage.mediaIndex()), stage.counterText(),
                      name(stage.currentMediaPath(), stage.currentMediaUrl()) + QLatin1Char('>')
                          + name(stage.nextMediaPath(), stage.nextMediaUrl())};
    if (stage.currentMediaIsVideo())
        parts << "video";
    if (stage.currentMediaRepeats())
        parts << "loops";
    if (stage.previewItems()->currentIndex() != stage.mediaIndex())
        parts << QStringLiteral("(mark %1)").arg(stage.previewItems()->currentIndex());
    return parts.join(QLatin1Char(' '));
}

const QString Closed = QStringLiteral("closed -1 -1 0/0 >");

} // namespace

class TestStageState : public QObject {
    Q_OBJECT
private slots:
    // Opening a slot: refused for none or the empty slide, reported without
    // a screen of its own, and what it announces.
    void open_data()
    {
        QTest::addColumn<int>("openBefore");  // -1: the stage is closed
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("secondScreen");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("shown");

        QTest::newRow("no slot 12") << -1 << 12 << true << QStringList{} << Closed;
        QTest::newRow("no slot -1") << -1 << -1 << true << QStringList{} << Closed;
        QTest::newRow("empty slot") << -1 << 3 << true << QStringList{Empty} << Closed;
        QTest::newRow("empty slot while another is open")
            << 1 << 3 << true << QStringList{Empty} << "open 1 0 1/1 t.png>";
        QTest::newRow("with a screen of its own")
            << -1 << 0 << true << QStringList{"cue S 0", "rows 4", "changed"} << "open 0 0 1/4 a.png>b.mp4";
        QTest::newRow("on the main screen")
            << -1 << 0 << false << QStringList{NoSecondScreen, "cue S 0", "rows 4", "changed"}
            << "open 0 0 1/4 a.png>b.mp4";
        QTest::newRow("a slide without media: open, showing nothing")
            << -1 << 2 << true << QStringList{"changed"} << "open 2 -1 0/0 >";
        QTest::newRow("the open slot again") << 0 << 0 << true << QStringList{"cue S 0", "changed"}
                                             << "open 0 0 1/4 a.png>b.mp4";
    }

    void open()
    {
        QFETCH(int, openBefore);
        QFETCH(int, slot);
        QFETCH(bool, secondScreen);
        QFETCH(QStringList, log);
        QFETCH(QString, shown);
        Fixture f;
        if (openBefore >= 0)
            f.stage.open(openBefore, true);
        f.take();
        f.stage.open(slot, secondScreen);
        QCOMPARE(f.take(), log);
        QCOMPARE(describe(f.stage), shown);
    }

    // Along slot S from its first media: no wrap either way, the derived
    // values at each media, and what the last step announces (a media that
    // comes up asks for its cue each time).
    void steps_data()
    {
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("lastLog");
        QTest::addColumn<QString>("shown");

        const auto moved = [](int from, int to) {
            return QStringList{QStringLiteral("cue S %1").arg(to), QStringLiteral("current %1").arg(from),
                               QStringLiteral("current %1").arg(to), "changed"};
        };
        QTest::newRow("previous at the first: nothing")
            << QStringList{"previous"} << QStringList{} << "open 0 0 1/4 a.png>b.mp4";
        QTest::newRow("a video with its repeat flag")
            << QStringList{"next"} << moved(0, 1) << "open 0 1 2/4 b.mp4>again_c.mp4 video loops";
        QTest::newRow("an \"again\" video loops without a flag")
            << QStringList{"next", "next"} << moved(1, 2) << "open 0 2 3/4 again_c.mp4>d.png video loops";
        QTest::newRow("an image never loops; the last has no next")
            << QStringList{"next", "next", "next"} << moved(2, 3) << "open 0 3 4/4 d.png>";
        QTest::newRow("next at the last: nothing")
            << QStringList{"next", "next", "next", "next"} << QStringList{} << "open 0 3 4/4 d.png>";
        QTest::newRow("back to the first: its cue again")
            << QStringList{"next", "previous"} << moved(1, 0) << "open 0 0 1/4 a.png>b.mp4";
        QTest::newRow("close from a looping video")
            << QStringList{"next", "close"} << QStringList{"rows 0", "changed"} << Closed;
        QTest::newRow("closed: next does nothing") << QStringList{"close", "next"} << QStringList{} << Closed;
        QTest::newRow("closed: previous does nothing") << QStringList{"close", "previous"} << QStringList{} << Closed;
    }

    void steps()
    {
        QFETCH(QStringList, operations);
        QFETCH(QStringList, lastLog);
        QFETCH(QString, shown);
        Fixture f;
        f.stage.open(0, true);
        for (const QString& operation : operations) {
            f.take();
            f.step(operation);
        }
        QCOMPARE(f.take(), lastLog);
        QCOMPARE(describe(f.stage), shown);
    }

    // The quick slots change under an open stage: the slot is read again.
    void followQuickSlots_data()
    {
        QTest::addColumn<int>("start");  // media index on display; -1: the stage is closed
        QTest::addColumn<QString>("slotNow");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("shown");

        QTest::newRow("fewer media: lowered to the last")
            << 2 << "T" << QStringList{"cue T 0", "rows 1", "changed"} << "open 0 0 1/1 t.png>";
        QTest::newRow("the media on display deleted while last")
            << 3 << "S3" << QStringList{"cue S 2", "rows 3", "changed"} << "open 0 2 3/3 again_c.mp4> video loops";
        QTest::newRow("unchanged: shown again with its cue")
            << 1 << "S" << QStringList{"cue S 1", "changed"} << "open 0 1 2/4 b.mp4>again_c.mp4 video loops";
        QTest::newRow("no media: open, showing nothing")
            << 2 << "E" << QStringList{"rows 0", "changed"} << "open 0 -1 0/0 >";
        QTest::newRow("emptied: the stage closes") << 2 << "" << QStringList{"rows 0", "changed"} << Closed;
        QTest::newRow("closed: nothing") << -1 << "T" << QStringList{} << Closed;
    }

    void followQuickSlots()
    {
        QFETCH(int, start);
        QFETCH(QString, slotNow);
        QFETCH(QStringList, log);
        QFETCH(QString, shown);
        Fixture f;
        if (start >= 0) {
            f.stage.open(0, true);
            for (int i = 0; i < start; ++i)
                f.stage.next();
        }
        f.take();
        f.quickSlots.replace(0, named(slotNow));
        f.stage.followQuickSlots();
        QCOMPARE(f.take(), log);
        QCOMPARE(describe(f.stage), shown);
        QCOMPARE(f.stage.previewItems()->rowCount(), f.stage.isActive() ? int(named(slotNow).media.size()) : 0);
    }

    // The cue window's choice: shown, marked seen before it is announced, and
    // the mark kept while the same slot stays open.
    void showPreviewItem_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("media");

        QTest::newRow("in range") << 2 << true
                                  << QStringList{"dimmed 2", "cue S 2", "current 0", "current 2", "changed"} << 2;
        QTest::newRow("the one on display") << 0 << true << QStringList{"dimmed 0", "cue S 0", "changed"} << 0;
        QTest::newRow("past the end") << 4 << false << QStringList{} << 0;
        QTest::newRow("negative") << -1 << false << QStringList{} << 0;
    }

    void showPreviewItem()
    {
        QFETCH(int, item);
        QFETCH(bool, shown);
        QFETCH(QStringList, log);
        QFETCH(int, media);
        Fixture f;
        QVERIFY(!f.stage.showPreviewItem(0));  // closed: nothing to show
        f.stage.open(0, true);
        f.take();
        QCOMPARE(f.stage.showPreviewItem(item), shown);
        QCOMPARE(f.take(), log);
        QCOMPARE(f.stage.mediaIndex(), media);
        QList<bool> dimmed(4, false);
        if (shown)
            dimmed[item] = true;
        QCOMPARE(dimmedRows(*f.stage.previewItems()), dimmed);

        // Kept while stepping and while the same slot opens again.
        f.stage.next();
        f.stage.open(0, true);
        QCOMPARE(dimmedRows(*f.stage.previewItems()), dimmed);
        // A slot opened after a close starts with none.
        f.stage.close();
        f.stage.open(0, true);
        QCOMPARE(dimmedRows(*f.stage.previewItems()), QList<bool>(4, false));
    }
};

QTEST_GUILESS_MAIN(TestStageState)
#include "tst_stagestate.moc"
