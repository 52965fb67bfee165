/*
 * Checks the catalog's rules for editing user samples and the fixed samples' sounds, using an
 * EditingDesk that lays out a data folder, scripts the answers of file dialogs and records what
 * the catalog reports and asks of others. Each test builds its own desk and sample records, starts
 * the catalog, performs one or more edits, and then compares the model rows, the status reports,
 * the requests in desk.asked and the files on disk. Saved JSON is read only after flushSaves, so
 * every check of a saved file follows that call. Data-driven tests pass the edit as an Edit
 * lambda, so one test body checks many edits with the same expectations.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "backend/catalog.h"
#include "backendprobe.h"
#include "datafolder.h"
#include "editingdesk.h"
#include "samplelayout.h"
#include "scriptedchooser.h"
#include "testmedia.h"

// The rules of editing the user samples and the fixed samples' sounds, at
// the catalog: no backend, no sound.

namespace {

// The filter the add dialog must offer. addSample compares it against what the scripted chooser
// recorded, so a change to the accepted extensions must be made here too.
const QString AudioFilter = QStringLiteral("Audio files (*.mp3 *.wav *.m4a *.ogg *.flac)");

using Edit = std::function<void(Catalog&)>;

// Sample s0, and a file that every dialog chooses.
Catalog& startWithOneSample(EditingDesk& desk)
{
    layOutSamples(desk.data, 1);
    // The answer is set before the catalog starts and is left set. In editsThatDoNothing, an edit
    // that wrongly opened a dialog would therefore copy this file and change the file listing that
    // the test compares.
    desk.chooser.answer = {desk.standIn("new.wav")};
    return desk.start();
}

} // namespace

// Each slot builds its own EditingDesk and data folder, so no files, answers or recorded requests
// carry over from one test to the next.
class TestSampleEditing : public QObject {
    Q_OBJECT
private slots:
    void addSample()
    {
        EditingDesk desk;
        // Seven samples come first, so the added one becomes the 8th row; its copy is named after
        // the source's base name plus that position, giving Bell-8.wav.
        layOutSamples(desk.data, 7);
        desk.tone("Bell.wav", 0.5);
        desk.tone("crowd.cheer.wav", 0.2);
        Catalog& catalog = desk.start();

        desk.chooser.answer = {desk.source.filePath("Bell.wav")};
        // The elapsed import time goes to storedDuration together with the 0.5 second tone length
        // and the stored path.
        QElapsedTimer importing;
        importing.start();
        catalog.addSample();
        const qint64 importMs = importing.elapsed();
        QCOMPARE(desk.chooser.titles, QStringList{"Select a sample"});
        QCOMPARE(desk.chooser.filters, QStringList{AudioFilter});
        QCOMPARE(desk.status(), QStringLiteral("Sample added."));
        // Row 7 is the new row, appended after the seven rows at indices 0 to 6.
        const SampleData added = *catalog.samplesModel()->at(7);
        QCOMPARE(added.name, QStringLiteral("Bell"));
        QCOMPARE(added.path, QStringLiteral("Samples/Bell-8.wav"));
        QCOMPARE(added.volume, 1.0);
        QCOMPARE(added.color.name(), QStringLiteral("#f2c94c"));
        QVERIFY2(desk.storedDuration(added.duration, 0.5, importMs, added.path), qPrintable(QString::number(added.duration)));
        QVERIFY(QFileInfo::exists(desk.data.filePath("Samples/Bell-8.wav")));
        // The new sound is offered for decoding ahead.
        QCOMPARE(desk.asked, QStringList{"import Samples/Bell-8.wav"});
        // After the flush, samples.json holds 7 + 1 = 8 records. fixedsamples.json is written as
        // well, while cancelledDialogsChangeNothing checks that a cancelled edit does not write
        // it.
        flushSaves(catalog);
        QCOMPARE(desk.data.readJson("samples.json").toArray().size(), 8);
        QVERIFY(QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));

        // The 9th sample's name is taken by a file already: a counter is added.
        desk.data.touch("Samples/crowd.cheer-9.wav");
        // With 8 rows the next copy would be crowd.cheer-9.wav, and that name was just touched, so
        // the catalog appends -1: crowd.cheer-9-1.wav.
        desk.chooser.answer = {desk.source.filePath("crowd.cheer.wav")};
        catalog.addSample();
        // The name keeps its inner dot: only the final extension is dropped from the file name.
        QCOMPARE(catalog.samplesModel()->at(8)->name, QStringLiteral("crowd.cheer"));
        QCOMPARE(catalog.samplesModel()->at(8)->path, QStringLiteral("Samples/crowd.cheer-9-1.wav"));
    }

    // No chooser answer is set, so each of the three dialogs returns nothing.
    void cancelledDialogsChangeNothing()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 1);
        Catalog& catalog = desk.start();
        catalog.addSample();
        catalog.changeSampleFile(0);
        catalog.replaceFixedSample(0);
        // All three dialogs were still opened, in call order, each with its own title.
        QCOMPARE(desk.chooser.titles, (QStringList{"Select a sample", "Choose replacement", "Choose fixed cue"}));
        QCOMPARE(desk.reports, QStringList());
        QCOMPARE(desk.asked, QStringList());
        flushSaves(catalog);
        // No edit was saved, so the fixed samples file never appears.
        QVERIFY(!QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));
    }

    // Each row pairs an edit with the single status its failed copy must report.
    void failedCopyReportsAndKeepsEverything_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("status");
        QTest::newRow("add") << Edit([](Catalog& c) { c.addSample(); })
                             << QStringLiteral("Sample add failed: file copy failed");
        QTest::newRow("change") << Edit([](Catalog& c) { c.changeSampleFile(0); })
                                << QStringLiteral("Sample replace failed: file copy failed");
        // Index 2 is a valid fixed row: the test below reads its default path, and index 4 lies
        // outside the fixed model (see editsThatDoNothing).
        QTest::newRow("replace fixed") << Edit([](Catalog& c) { c.replaceFixedSample(2); })
                                       << QStringLiteral("Cue replace failed: file copy failed");
    }

    void failedCopyReportsAndKeepsEverything()
    {
        // The chooser answers a file inside the data folder that was never created, so every copy
        // fails.
        QFETCH(Edit, edit);
        QFETCH(QString, status);
        EditingDesk desk;
        layOutSamples(desk.data, 1);
        desk.chooser.answer = {desk.data.filePath("missing.wav")};
        Catalog& catalog = desk.start();
        edit(catalog);
        // Exactly one report. Its wording names the operation, so the three cases can be told
        // apart.
        QCOMPARE(desk.reports, QStringList{status});
        // A failed import is never offered for decoding.
        QCOMPARE(desk.asked, QStringList());
        QCOMPARE(catalog.samplesModel()->rowCount(), 1);
        QCOMPARE(catalog.samplesModel()->at(0)->path, QStringLiteral("Samples/s0.wav"));
        // Fixed rows default to a file numbered by position plus one: row 2 names
        // Samples/3fixed-sample.mp3, and row 0 names 1fixed-sample.mp3 in
        // replacingAMissingDefaultSaysSo.
        QCOMPARE(catalog.fixedSamplesModel()->at(2)->path, QStringLiteral("Samples/3fixed-sample.mp3"));
        flushSaves(catalog);
        QVERIFY(!QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));
    }

    // Rows cover the name rules (trimmed, and a blank name leaves the old one), the volume clamp
    // to the range 0 to 1, and the colour parsing: an unparseable colour keeps the colour already
    // stored (#123456 on the laid-out sample), #f00 widens to #ff0000, and the named colour green
    // becomes #008000.
    void updateSample_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<double>("expectedVolume");
        QTest::addColumn<QString>("expectedColor");
        QTest::newRow("blank name kept") << "   " << 0.5 << "#aabbcc" << "s0" << 0.5 << "#aabbcc";
        QTest::newRow("name trimmed") << " Bell " << 0.5 << "#aabbcc" << "Bell" << 0.5 << "#aabbcc";
        QTest::newRow("volume above 1") << "x" << 1.7 << "#aabbcc" << "x" << 1.0 << "#aabbcc";
        QTest::newRow("volume below 0") << "x" << -0.2 << "#aabbcc" << "x" << 0.0 << "#aabbcc";
        QTest::newRow("no colour kept") << "x" << 0.3 << "nonsense" << "x" << 0.3 << "#123456";
        QTest::newRow("short colour") << "x" << 0.3 << "#f00" << "x" << 0.3 << "#ff0000";
        QTest::newRow("colour name") << "x" << 0.3 << "green" << "x" << 0.3 << "#008000";
    }

    void updateSample()
    {
        QFETCH(QString, name);
        QFETCH(double, volume);
        QFETCH(QString, color);
        QFETCH(QString, expectedName);
        QFETCH(double, expectedVolume);
        QFETCH(QString, expectedColor);
        EditingDesk desk;
        layOutSamples(desk.data, 1);
        Catalog& catalog = desk.start();
        // The spy counts dataChanged on the user samples model.
        QSignalSpy changed(catalog.samplesModel(), &QAbstractItemModel::dataChanged);
        catalog.updateSample(0, name, volume, true, color);
        // One update sends exactly one dataChanged, even when name, volume, flag and colour all
        // change at once.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(desk.reports, QStringList());
        flushSaves(catalog);
        // The saved record is read back by its JSON keys, so the check covers both the clamping
        // and the key names written.
        const QJsonObject saved = desk.data.readJson("samples.json").toArray().at(0).toObject();
        QCOMPARE(saved.value("sampleName").toString(), expectedName);
        QCOMPARE(saved.value("sampleVolume").toDouble(), expectedVolume);
        // The stop-sounds argument is passed as true in every row and must be stored unchanged.
        QCOMPARE(saved.value("sampleStopSounds").toBool(), true);
        QCOMPARE(saved.value("foreColor").toString(), expectedColor);
    }

    // An index outside its model, or a move onto itself: not even a dialog,
    // no status, no save, nothing changed, nothing asked of others.
    void editsThatDoNothing_data()
    {
        // The model holds one row, so index 1 is already past its end; replaceFixedSample(4) is
        // past the last fixed row, and a move from 0 to 0 changes no order.
        QTest::addColumn<Edit>("edit");
        QTest::newRow("update -1") << Edit([](Catalog& c) { c.updateSample(-1, "x", 1, false, "#000000"); });
        QTest::newRow("update 1 of 1") << Edit([](Catalog& c) { c.updateSample(1, "x", 1, false, "#000000"); });
        QTest::newRow("move onto itself") << Edit([](Catalog& c) { c.moveSample(0, 0); });
        QTest::newRow("move from -1") << Edit([](Catalog& c) { c.moveSample(-1, 0); });
        QTest::newRow("move to 1 of 1") << Edit([](Catalog& c) { c.moveSample(0, 1); });
        QTest::newRow("delete 1 of 1") << Edit([](Catalog& c) { c.deleteSample(1); });
        QTest::newRow("delete -1") << Edit([](Catalog& c) { c.deleteSample(-1); });
        QTest::newRow("change file of 1 of 1") << Edit([](Catalog& c) { c.changeSampleFile(1); });
        QTest::newRow("replace fixed 4") << Edit([](Catalog& c) { c.replaceFixedSample(4); });
        QTest::newRow("replace fixed -1") << Edit([](Catalog& c) { c.replaceFixedSample(-1); });
    }

    void editsThatDoNothing()
    {
        QFETCH(Edit, edit);
        EditingDesk desk;
        // startWithOneSample leaves a chooser answer set, so any dialog opened by mistake would
        // show up as a copied file.
        Catalog& catalog = startWithOneSample(desk);
        // The file listing is taken after start and before the edit, so only the edit's own
        // effects count.
        const QStringList files = desk.data.files();
        edit(catalog);
        flushSaves(catalog);
        // told() must be empty: no report and no request of any kind.
        QCOMPARE(desk.told(), QStringList());
        // The existing comment covers saves, copies and deletions; the listing is compared as a
        // whole.
        QCOMPARE(desk.data.files(), files);  // nothing saved, copied or deleted
        QVERIFY(!QFileInfo::exists(desk.data.filePath("SaveData/fixedsamples.json")));
        QCOMPARE(sampleNames(*catalog.samplesModel()), QStringList{"s0"});
        QCOMPARE(catalog.samplesModel()->at(0)->path, QStringLiteral("Samples/s0.wav"));
    }

    // Row 0 is renamed and given volume 0.4 first, so the test can show that a file change keeps
    // both.
    void changeSampleFileKeepsOrFillsName()
    {
        EditingDesk desk;
        layOutSamples(desk.data, 2);
        desk.tone("fanfare.wav", 0.3);
        desk.chooser.answer = {desk.source.filePath("fanfare.wav")};
        Catalog& catalog = desk.start();
        catalog.updateSample(0, "Intro", 0.4, false, "#123456");
        // The name is blanked directly through the model pointer, not through the catalog, to set
        // up a row that has no name.
        catalog.samplesModel()->at(1)->name = QString();

        catalog.changeSampleFile(0);
        QCOMPARE(desk.status(), QStringLiteral("Sample file replaced."));
        const SampleData intro = *catalog.samplesModel()->at(0);
        QCOMPARE(intro.name, QStringLiteral("Intro"));
        // Only the prefix is checked, because the counter added to the copied file's name is not
        // fixed by this test.
        QVERIFY(intro.path.startsWith("Samples/fanfare"));
        QCOMPARE(intro.volume, 0.4);
        // The old file lay in Samples and no other record named it, so the change deleted it.
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/s0.wav")));  // old file deleted
        QVERIFY(QFileInfo::exists(desk.data.filePath(intro.path)));
        QCOMPARE(desk.asked, QStringList{"import " + intro.path});

        catalog.changeSampleFile(1);
        // A row with an empty name takes the base name of the newly chosen file.
        QCOMPARE(catalog.samplesModel()->at(1)->name, QStringLiteral("fanfare"));
    }

    // The row is written as it is after the dialog: its playing flag, which
    // playback changes while the dialog is open, is not set back.
    void playingFlagAfterDialogIsTheCurrentOne_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("user sample") << false;
        QTest::newRow("fixed sample") << true;
    }

    // The whileOpen hook runs while the dialog is open and clears the flag, standing in for
    // playback that stops during the dialog.
    void playingFlagAfterDialogIsTheCurrentOne()
    {
        QFETCH(bool, fixed);
        EditingDesk desk;
        Catalog& catalog = startWithOneSample(desk);
        SampleListModel* model = fixed ? catalog.fixedSamplesModel() : catalog.samplesModel();
        model->at(0)->isPlaying = true;
        desk.chooser.whileOpen = [model] { model->at(0)->isPlaying = false; };
        if (fixed)
            catalog.replaceFixedSample(0);
        else
            catalog.changeSampleFile(0);
        QCOMPARE(desk.status(), fixed ? QStringLiteral("Cue replaced.") : QStringLiteral("Sample file replaced."));
        // The flag stays false after the edit, so the row was read after the dialog closed rather
        // than copied before it opened.
        QCOMPARE(model->at(0)->isPlaying, false);
    }

    // The sounds of a deleted sample are asked to stop while its row is
    // still there; a move renumbers the rows in one step.
    void deleteAndMove()
    {
        // Six samples, s0 to s5, so deleting row 2 removes s2 from the middle of the list.
        EditingDesk desk;
        layOutSamples(desk.data, 6);
        Catalog& catalog = desk.start();
        QStringList rowsWhenAsked;
        // The handler reads the row's name when the signal fires. Finding s2 there proves the row
        // still existed at that moment.
        connect(&catalog, &Catalog::sampleDeleting, this,
                [&](int row) { rowsWhenAsked << catalog.samplesModel()->at(row)->name; });

        catalog.deleteSample(2);
        // A delete asks for exactly one thing, naming the row index.
        QCOMPARE(desk.asked, QStringList{"delete 2"});
        QCOMPARE(rowsWhenAsked, QStringList{"s2"});
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/s2.wav")));
        QCOMPARE(sampleNames(*catalog.samplesModel()), (QStringList{"s0", "s1", "s3", "s4", "s5"}));

        QSignalSpy moved(catalog.samplesModel(), &QAbstractItemModel::rowsMoved);
        // s0 leaves the front of the list and lands at index 3 of the resulting list: s1, s3, s4,
        // s0, s5.
        catalog.moveSample(0, 3);
        // A single rowsMoved, not a removal followed by an insertion.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(sampleNames(*catalog.samplesModel()), (QStringList{"s1", "s3", "s4", "s0", "s5"}));
        flushSaves(catalog);
        QCOMPARE(desk.data.readJson("samples.json").toArray().at(3).toObject().value("sampleName").toString(),
                 QStringLiteral("s0"));
        // The move asked nothing more of others; the request list still holds only the delete.
        QCOMPARE(desk.asked, QStringList{"delete 2"});
        QCOMPARE(desk.reports, QStringList());
    }

    // The row is appended straight to the model with an absolute path outside the data folder.
    void deleteKeepsFilesOutsideTheDataFolder()
    {
        EditingDesk desk;
        QTemporaryDir outside;
        // Opening for writing creates an empty file, which is enough for the existence check.
        QFile(outside.filePath("keep.wav")).open(QIODevice::WriteOnly);
        Catalog& catalog = desk.start();
        SampleData s;
        s.path = outside.filePath("keep.wav");
        catalog.samplesModel()->append(s);
        catalog.deleteSample(0);
        QCOMPARE(catalog.samplesModel()->rowCount(), 0);
        // The row is gone, but its file outside the data folder stays.
        QVERIFY(QFileInfo::exists(outside.filePath("keep.wav")));
    }

    // A sample's or fixed sample's old file is deleted only when it lies in
    // "Samples" and no other record names it; the record changes either way.
    void deletedFilesStayInSamples_data()
    {
        // Each operation gets one row whose own file in Samples is deleted and four guarded rows
        // whose file must stay: 3 × 5 = 15 rows.
        QTest::addColumn<QString>("operation");  // delete, change, replace fixed
        QTest::addColumn<QString>("path");       // what the record names
        QTest::addColumn<bool>("deleted");
        // The first two paths start with Samples/ but climb out of it through "..", so a check on
        // the prefix alone would not guard them.
        const QList<std::pair<const char*, const char*>> guarded = {
            {"climbing into SaveData", "Samples/../SaveData/host.txt"},
            {"climbing into the data folder", "Samples/../other.txt"},
            {"a slide's media", "Content/S/1.png"},
            {"named by another sample", "Samples/shared.wav"},
        };
        for (const char* operation : {"delete", "change", "replace fixed"}) {
            QTest::addRow("%s: own file", operation) << operation << "Samples/own.wav" << true;
            for (const auto& [name, path] : guarded)
                QTest::addRow("%s: %s", operation, name) << operation << path << false;
        }
    }

    void deletedFilesStayInSamples()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(bool, deleted);
        EditingDesk desk;
        // Every candidate path is touched first, so that the final existence check separates a
        // kept file from one that was never there.
        for (const char* file : {"Samples/own.wav", "Samples/shared.wav", "SaveData/host.txt", "other.txt",
                                 "Content/S/1.png"})
            desk.data.touch(file);
        desk.tone("new.wav", 0.01);
        // This second record names shared.wav, so in the row that points at shared.wav two records
        // name the same file.
        const QJsonObject other = sampleObject("other", "Samples/shared.wav");
        // For replace fixed, the path under test goes into the fixed samples and the other record
        // stays a user sample. Otherwise it is user row 0, followed by the other record.
        if (operation == "replace fixed") {
            desk.data.writeJson("samples.json", QJsonArray{other});
            desk.data.writeJson("fixedsamples.json", QJsonArray{sampleObject("P1", path)});
        } else {
            desk.data.writeJson("samples.json", QJsonArray{sampleObject("x", path), other});
        }
        // The chooser answers a real tone, so change and replace fixed succeed, and the only open
        // question is whether the old file was deleted.
        desk.chooser.answer = {desk.source.filePath("new.wav")};
        Catalog& catalog = desk.start();

        if (operation == "delete") {
            catalog.deleteSample(0);
            QCOMPARE(sampleNames(*catalog.samplesModel()), QStringList{"other"});
        } else if (operation == "change") {
            QCOMPARE(catalog.samplesModel()->at(0)->path, path);
            catalog.changeSampleFile(0);
            QCOMPARE(desk.status(), QStringLiteral("Sample file replaced."));
            QVERIFY(catalog.samplesModel()->at(0)->path.startsWith("Samples/new-"));
        } else {
            QCOMPARE(catalog.fixedSamplesModel()->at(0)->path, path);
            catalog.replaceFixedSample(0);
            QCOMPARE(desk.status(), QStringLiteral("Cue replaced."));
            // A replaced fixed sample takes the fixed name with the new file's extension:
            // 1fixed-sample plus .wav.
            QCOMPARE(catalog.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.wav"));
        }
        // The file survives exactly when the row marks it as not deleted.
        QCOMPARE(QFileInfo::exists(desk.data.filePath(path)), !deleted);
        QVERIFY(QFileInfo::exists(desk.data.filePath("Samples/shared.wav")));
    }

    // A fixed sample's default sound is not there until the operator
    // replaces it: replacing it says that the old file was missing, not that
    // it was kept for another reason.
    void replacingAMissingDefaultSaysSo()
    {
        // No fixed samples file is written, so the defaults apply, and their files are not on
        // disk.
        EditingDesk desk;
        desk.tone("ding.wav", 0.01);
        desk.chooser.answer = {desk.source.filePath("ding.wav")};
        Catalog& catalog = desk.start();
        QCOMPARE(catalog.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.mp3"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/1fixed-sample.mp3")));

        // QTest::ignoreMessage also fails the test if no matching info message is logged, so the
        // catalog must say that the old file was missing.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("Samples/1fixed-sample\\.mp3.*was missing"));
        catalog.replaceFixedSample(0);
        QCOMPARE(desk.status(), QStringLiteral("Cue replaced."));
        QCOMPARE(catalog.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.wav"));
        // The new fixed file is offered for decoding just like a user sample's.
        QCOMPARE(desk.asked, QStringList{"import Samples/1fixed-sample.wav"});
    }

    void replaceFixedSampleAlternatesNames()
    {
        EditingDesk desk;
        desk.data.touch("Samples/1fixed-sample.mp3");
        // The first record is empty and so takes the default path, whose file was touched above.
        // The second has a custom name, Buzzer, and no path.
        desk.data.writeJson("fixedsamples.json", QJsonArray{QJsonObject{}, sampleObject("Buzzer", "")});
        desk.tone("ding.mp3", 0.1);
        desk.chooser.answer = {desk.source.filePath("ding.mp3")};
        Catalog& catalog = desk.start();
        QCOMPARE(catalog.fixedSamplesModel()->at(1)->name, QStringLiteral("Buzzer"));

        // The default name is taken by the file being replaced, so the copy goes under another
        // name and the old file is deleted.
        catalog.replaceFixedSample(0);
        QCOMPARE(desk.status(), QStringLiteral("Cue replaced."));
        QCOMPARE(catalog.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample-0-1.mp3"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/1fixed-sample.mp3")));
        // The default name is free again, so the second replacement goes back to it and deletes
        // the file from the first.
        catalog.replaceFixedSample(0);
        QCOMPARE(catalog.fixedSamplesModel()->at(0)->path, QStringLiteral("Samples/1fixed-sample.mp3"));
        QVERIFY(!QFileInfo::exists(desk.data.filePath("Samples/1fixed-sample-0-1.mp3")));

        // Replacing row 1 sets the name OK and volume 0.4 in place of the record's own Buzzer
        // name.
        catalog.replaceFixedSample(1);
        QCOMPARE(catalog.fixedSamplesModel()->at(1)->name, QStringLiteral("OK"));
        QCOMPARE(catalog.fixedSamplesModel()->at(1)->volume, 0.4);
        // The new name is also what gets saved, not only what the model shows.
        flushSaves(catalog);
        QCOMPARE(desk.data.readJson("fixedsamples.json").toArray().at(1).toObject().value("sampleName").toString(),
                 QStringLiteral("OK"));
    }
};

// Generates main() for this test class; the .moc include supplies the meta-object code for the
// class defined in this file.
QTEST_MAIN(TestSampleEditing)
#include "tst_sampleediting.moc"
