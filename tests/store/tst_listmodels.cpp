/*
 * Exercises the sample, slide and preview list models: the role names they register, the values
 * each role derives from the stored records, and the signals that every change emits. Most tests
 * wrap the model in QAbstractItemModelTester in QtTest mode, so any row count, index or signal
 * sequence that breaks Qt's model rules fails the test. The two helpers build sample records and
 * read role names back in numeric order. The preview tests trace how setMedia decides between
 * moving only the current row, resetting the whole model, and doing nothing at all.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "backendprobe.h"
#include "store/previewlistmodel.h"
#include "store/samplelistmodel.h"
#include "store/slidelistmodel.h"

namespace {

// Builds a sample whose stored path is "Samples/<name>.wav". For example, "Gong" gives
// "Samples/Gong.wav", which is where the expected FileNameRole value "Gong.wav" in sampleRoles
// comes from.
SampleData sample(const QString& name)
{
    SampleData s;
    s.name = name;
    s.path = QStringLiteral("Samples/") + name + QStringLiteral(".wav");
    return s;
}

// Reads role numbers upward from Qt::UserRole + 1 and stops at the first number the model does not
// register. A gap in a model's numbering therefore shortens the list and fails the comparison.
// Roles outside the contiguous run are caught only by the separate size checks.
QList<QByteArray> orderedRoleNames(const QAbstractItemModel& model)
{
    const QHash<int, QByteArray> roles = model.roleNames();
    QList<QByteArray> result;
    for (int role = Qt::UserRole + 1; roles.contains(role); ++role)
        result.append(roles.value(role));
    return result;
}

} // namespace

class TestListModels : public QObject {
    Q_OBJECT
private slots:
    // Pins each model's roles to consecutive numbers starting at 257, with a fixed name for each.
    // The size checks make sure that no extra role is registered beyond the contiguous run that
    // orderedRoleNames can see.
    void roleNamesFrom257()
    {
        SampleListModel samples;
        SlideListModel slides;
        PreviewListModel preview;
        // Guards the premise in the test's name: the first custom role number, and so the start of
        // every list below, is 257.
        QCOMPARE(Qt::UserRole + 1, 257);
        QCOMPARE(orderedRoleNames(samples),
                 (QList<QByteArray>{"sampleName", "samplePath", "fileName", "isPlaying", "duration", "durationText",
                                    "sampleVolume", "sampleStopSounds", "foreColor"}));
        QCOMPARE(samples.roleNames().size(), 9);
        QCOMPARE(orderedRoleNames(slides),
                 (QList<QByteArray>{"folderName", "slideType", "catalogPath", "mediaCount", "hasSample", "sampleName",
                                    "isSampleNeed", "mediaPaths", "mediaSampleNames", "mediaHasSamples",
                                    "mediaRepeats", "firstMediaUrl", "isDefault"}));
        QCOMPARE(slides.roleNames().size(), 13);
        QCOMPARE(orderedRoleNames(preview),
                 (QList<QByteArray>{"filePath", "fileName", "fileUrl", "isVideo", "isCurrent", "isDimmed"}));
        QCOMPARE(preview.roleNames().size(), 6);
    }

    void sampleRoles()
    {
        SampleListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        SampleData s = sample(QStringLiteral("Gong"));
        // A value of 61 seconds is shown as minutes and seconds. Sixty seconds make one minute and
        // one second is left over, so DurationTextRole gives "01:01".
        s.duration = 61;
        s.volume = 0.5;
        s.stopSounds = true;
        // The colour is given in capitals but is expected back from ForeColorRole as "#aabbcc".
        // The comparison therefore depends on the lowercase form.
        s.color = QColor(QStringLiteral("#AABBCC"));
        model.append(s);
        const QModelIndex i = model.index(0);
        QCOMPARE(i.data(SampleListModel::SampleNameRole).toString(), QStringLiteral("Gong"));
        QCOMPARE(i.data(SampleListModel::FileNameRole).toString(), QStringLiteral("Gong.wav"));
        QCOMPARE(i.data(SampleListModel::DurationTextRole).toString(), QStringLiteral("01:01"));
        QCOMPARE(i.data(SampleListModel::SampleVolumeRole).toDouble(), 0.5);
        QCOMPARE(i.data(SampleListModel::SampleStopSoundsRole).toBool(), true);
        QCOMPARE(i.data(SampleListModel::ForeColorRole).toString(), QStringLiteral("#aabbcc"));
        // Only the model's own roles answer. Qt::DisplayRole, an unregistered role number, and a
        // row past the end of a one-row model all give an invalid QVariant instead of failing.
        QVERIFY(!i.data(Qt::DisplayRole).isValid());
        QVERIFY(!model.index(0).data(999).isValid());
        QVERIFY(!model.data(model.index(5), SampleListModel::SampleNameRole).isValid());
    }

    // The destination column is the row reported by rowsAboutToBeMoved, which Qt counts in the
    // numbering before the move. A downward move therefore reports one past the target: 0 to 2
    // reports 3, and 1 to 3 reports 4, one past the last row. An upward move, 2 to 0, reports the
    // target row itself.
    void moveItem_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("down") << 0 << 2 << 3 << QStringList{"b", "c", "a", "d"};
        QTest::newRow("up") << 2 << 0 << 0 << QStringList{"c", "a", "b", "d"};
        QTest::newRow("to last") << 1 << 3 << 4 << QStringList{"a", "c", "d", "b"};
    }

    void moveItem()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, destination);
        QFETCH(QStringList, order);
        SampleListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset({sample("a"), sample("b"), sample("c"), sample("d")});
        QSignalSpy moved(&model, &QAbstractItemModel::rowsAboutToBeMoved);
        model.moveItem(from, to);
        // The signal arguments are sourceParent, sourceStart, sourceEnd, destinationParent and
        // destinationRow. Start and end both equal "from", so exactly one row moves.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(1).toInt(), from);
        QCOMPARE(moved.at(0).at(2).toInt(), from);
        QCOMPARE(moved.at(0).at(4).toInt(), destination);
        QCOMPARE(sampleNames(model), order);
    }

    // Each of these calls is either a no-op or out of range for a two-row model. They cover moving
    // a row onto itself, moving to row 2, moving from row -1, and notifying or removing row 2 or
    // row -1. The test expects no signal and no change from any of them, and at() to return
    // nullptr for rows outside the model.
    void outOfRangeOperationsAreSilent()
    {
        SampleListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset({sample("a"), sample("b")});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.moveItem(1, 1);
        model.moveItem(0, 2);
        model.moveItem(-1, 0);
        model.notifyChanged(2);
        model.removeAt(-1);
        model.removeAt(2);
        QVERIFY(model.at(2) == nullptr && model.at(-1) == nullptr);
        QCOMPARE(changed.size() + moved.size() + removed.size(), 0);

        // A valid notifyChanged emits one dataChanged whose top-left and bottom-right cover only
        // that row. Its role list is empty, which by Qt's convention tells views that any role may
        // have changed.
        model.notifyChanged(1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
        QVERIFY(changed.at(0).at(2).value<QList<int>>().isEmpty());
    }

    // Each append announces exactly one new row at the end, so the second append reports row 1.
    // removeAt(0) announces one removal and leaves only "b".
    void appendAndRemoveNotifyOneRow()
    {
        SampleListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.append(sample("a"));
        model.append(sample("b"));
        model.removeAt(0);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(sampleNames(model), QStringList{"b"});
    }

    void slideRoles()
    {
        SlideListModel model;
        model.setLayout(StorageLayout(QStringLiteral("/data")));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        SlideData slide;
        slide.folderName = QStringLiteral("Round1");
        slide.catalogPath = QStringLiteral("Content/Round1");
        // This cue is enabled and has a name but no sound path. Its name appears in
        // MediaSampleNamesRole and SampleNameRole, yet both MediaHasSamplesRole and HasSampleRole
        // stay false.
        SlideData::MediaCue namedOnly;
        namedOnly.enabled = true;
        namedOnly.sample.name = QStringLiteral("Nameless path");
        // The third file's name also contains "again" but reports false in MediaRepeatsRole. Only
        // the second media, the one with this cue, reports true.
        SlideData::MediaCue repeating;
        repeating.repeats = true;
        slide.media = {{QStringLiteral("Content/Round1/a.png"), namedOnly},
                       {QStringLiteral("Content/Round1/again_x.MP4"), repeating},
                       {QStringLiteral("Content/Round1/x_again.mp4"), {}}};

        // A slide whose only media is a video reports an empty FirstMediaUrlRole, as checked
        // below.
        SlideData video;
        video.media = {{QStringLiteral("Content/V/clip.mp4"), {}}};
        // The default-constructed third slide is the one that reports IsDefaultRole true and the
        // slide type "Default".
        model.reset({slide, video, SlideData()});

        const QModelIndex i = model.index(0);
        QCOMPARE(i.data(SlideListModel::MediaCountRole).toLongLong(), 3);
        QCOMPARE(i.data(SlideListModel::MediaSampleNamesRole).toStringList(),
                 (QStringList{"Nameless path", "", ""}));
        QCOMPARE(i.data(SlideListModel::MediaHasSamplesRole).toList(), (QVariantList{false, false, false}));
        QCOMPARE(i.data(SlideListModel::MediaRepeatsRole).toList(), (QVariantList{false, true, false}));
        QCOMPARE(i.data(SlideListModel::HasSampleRole).toBool(), false);
        QCOMPARE(i.data(SlideListModel::SampleNameRole).toString(), QStringLiteral("Nameless path"));
        QCOMPARE(i.data(SlideListModel::FirstMediaUrlRole).toString(),
                 QStringLiteral("file:///data/Content/Round1/a.png"));
        QCOMPARE(i.data(SlideListModel::IsDefaultRole).toBool(), false);
        QCOMPARE(model.index(1).data(SlideListModel::FirstMediaUrlRole).toString(), QString());
        QCOMPARE(model.index(2).data(SlideListModel::IsDefaultRole).toBool(), true);
        QCOMPARE(model.index(2).data(SlideListModel::SlideTypeRole).toString(), QStringLiteral("Default"));
    }

    // replace on an existing row stores the new record and emits one dataChanged for that row.
    // replace(2, ...) on a two-row model lies past the end and emits nothing.
    void slideReplaceAnnouncesRow()
    {
        SlideListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset({SlideData(), SlideData()});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        SlideData s;
        s.type = QStringLiteral("Music");
        model.replace(1, s);
        model.replace(2, s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(model.at(1)->type, QStringLiteral("Music"));
    }

    // Calling setMedia again with the same path list keeps the rows. The only signals are
    // IsCurrentRole changes on the old current row and the new one, which is why two dataChanged
    // are expected. A changed list resets the model but keeps the dimmed flag of each path that
    // stays. An empty list forgets the flags.
    void previewSamePathsOnlyMoveCurrent()
    {
        PreviewListModel model;
        model.setLayout(StorageLayout(QStringLiteral("/data")));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The relative entries resolve under "/data". The absolute "/abs/c.jpg" is kept as it is,
        // as the FilePathRole checks show.
        const QStringList paths{"Content/S/a.png", "Content/S/b.mp4", "/abs/c.jpg"};
        model.setMedia(paths, 0);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0).data(PreviewListModel::FilePathRole).toString(), QStringLiteral("/data/Content/S/a.png"));
        QCOMPARE(model.index(2).data(PreviewListModel::FilePathRole).toString(), QStringLiteral("/abs/c.jpg"));
        QCOMPARE(model.index(1).data(PreviewListModel::IsVideoRole).toBool(), true);
        QCOMPARE(model.index(1).data(PreviewListModel::FileUrlRole).toString(),
                 QStringLiteral("file:///data/Content/S/b.mp4"));
        // Row 1 is dimmed before the list is set again, so the test can see whether the flag
        // survives both the same-list path and the reset path.
        model.dim(1);

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setMedia(paths, 2);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 2);
        for (const QList<QVariant>& args : changed)
            QCOMPARE(args.at(2).value<QList<int>>(), QList<int>{PreviewListModel::IsCurrentRole});
        QCOMPARE(model.index(2).data(PreviewListModel::IsCurrentRole).toBool(), true);
        QCOMPARE(model.index(1).data(PreviewListModel::IsDimmedRole).toBool(), true);

        // One path added: a reset that keeps the dimmed flag of the path that stayed.
        model.setMedia({"Content/S/new.png", "Content/S/b.mp4"}, 0);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.index(1).data(PreviewListModel::IsDimmedRole).toBool(), true);
        QCOMPARE(model.index(0).data(PreviewListModel::IsDimmedRole).toBool(), false);

        // Closing forgets them all.
        model.setMedia({}, -1);
        // After the empty list, setting "b.mp4" again gives it no dimmed flag, even though it was
        // dimmed before.
        model.setMedia({"Content/S/b.mp4"}, 0);
        QCOMPARE(model.index(0).data(PreviewListModel::IsDimmedRole).toBool(), false);
    }

    // Going from an empty list to another empty list only stores the current index. Even 3, which
    // has no row behind it, is stored without a reset or a dataChanged.
    void previewEmptyOnEmptyMovesIndexOnly()
    {
        PreviewListModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setMedia({}, 3);
        QCOMPARE(model.currentIndex(), 3);
        QCOMPARE(reset.size() + changed.size(), 0);
    }

    // Three dim calls are expected to give two dataChanged, the second carrying only IsDimmedRole.
    // With one row, row 4 lies outside the model.
    void previewDimRepeats()
    {
        PreviewListModel model;
        model.setMedia({"a.png"}, 0);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.dim(0);
        model.dim(0);
        model.dim(4);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(2).value<QList<int>>(), QList<int>{PreviewListModel::IsDimmedRole});
    }
};

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestListModels)
#include "tst_listmodels.moc"
