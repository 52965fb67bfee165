/*
 * Checks, as QtTest data tables, two helpers: one reduces a media path to its file name, and the
 * other decides whether a query matches a slide. matches() passes the raw query through
 * normalizedSlideQuery and builds the slide's text from folder, type, media and cues with
 * slideSearchText, then compares the two with matchesSlideSearch. The rows pin down the rules. The
 * match ignores case, even beyond ASCII, and a blank query matches every slide. The query must
 * appear as one piece with its inner spacing. Only media file names are searched, never their
 * folders.
 */
#include <QTest>

#include "store/slidesearch.h"

// The slide search's matching rules, as a table of slides and queries.
class TestSlideSearch : public QObject {
    Q_OBJECT
private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored path") << "Content/Intro/photo.jpg" << "photo.jpg";
        // Backslashes count as separators too, so a Windows path still ends at its file name.
        QTest::newRow("windows path") << "C:\\Shows\\Quiz\\clip.mp4" << "clip.mp4";
        QTest::newRow("mixed separators") << "D:/a\\b/c.png" << "c.png";
        QTest::newRow("bare name") << "photo.jpg" << "photo.jpg";
        // A path that ends in a separator gives an empty name, not the name of its last folder.
        QTest::newRow("ends in separator") << "Content/Intro/" << "";
        QTest::newRow("empty") << "" << "";
    }
    void fileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(slideMediaFileName(path), expected);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("media");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<bool>("expected");

        // Both paths lie in a folder named "Content"; the "media folder not searched" row relies
        // on that to show that only file names reach the search text.
        const QStringList media{"Content/Intro/photo.jpg", "Content/Intro/clip.mp4"};
        // Cues pair with media by position: the first media has none and the second has "Fanfare".
        const QStringList oneCue{"", "Fanfare"};
        const QStringList noCue{"", ""};
        QTest::newRow("empty query") << "" << "Intro" << "Default" << media << noCue << true;
        QTest::newRow("blank query") << " \t " << "Intro" << "Default" << media << noCue << true;
        QTest::newRow("folder") << "intr" << "Intro" << "Default" << media << noCue << true;
        QTest::newRow("capitals") << "INTRO" << "Intro" << "Default" << media << noCue << true;
        QTest::newRow("type") << "fault" << "Intro" << "Default" << media << noCue << true;
        QTest::newRow("surrounding spaces") << "  intro  " << "Intro" << "Default" << media << noCue << true;
        // The query is found as one substring: folder and type sit next to each other, one space
        // apart, so "intro default" spans both.
        QTest::newRow("across folder and type") << "intro default" << "Intro" << "Default" << media << noCue << true;
        // Reversed words fail, so the query is not split into words that match separately.
        QTest::newRow("other word order") << "default intro" << "Intro" << "Default" << media << noCue << false;
        // Outer blanks are dropped, as the row above shows, but an inner run of two spaces is kept
        // and then finds no match.
        QTest::newRow("two inner spaces") << "intro  default" << "Intro" << "Default" << media << noCue << false;
        QTest::newRow("media file name") << "clip.mp4" << "Intro" << "Default" << media << noCue << true;
        QTest::newRow("media folder not searched") << "content" << "Intro" << "Default" << media << noCue << false;
        QTest::newRow("content in the folder name") << "content" << "ContentShow" << "Default" << media << noCue << true;
        QTest::newRow("cue attached") << "fanfare" << "Intro" << "Default" << media << oneCue << true;
        QTest::newRow("cue removed") << "fanfare" << "Intro" << "Default" << media << noCue << false;
        QTest::newRow("across file names") << "photo.jpg clip" << "Intro" << "Default" << media << noCue << true;
        // A media without a cue still adds its space: the last file name and
        // the first cue name are two spaces apart.
        QTest::newRow("empty cue keeps its space") << "clip.mp4  fanfare" << "Intro" << "Default" << media
                                                   << oneCue << true;
        // The asterisk is taken literally, never as a wildcard.
        QTest::newRow("no wildcard") << "in*o" << "Intro" << "Default" << media << noCue << false;
        // No media and no cues at all: the text is built from folder and type alone.
        QTest::newRow("unicode case") << "ÉTÉ" << "été" << "Default" << QStringList() << QStringList() << true;
        QTest::newRow("no media: folder and type only") << "quiz" << "Round" << "Quiz" << QStringList()
                                                        << QStringList() << true;
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QString, folder);
        QFETCH(QString, type);
        QFETCH(QStringList, media);
        QFETCH(QStringList, cues);
        QFETCH(bool, expected);
        QCOMPARE(matchesSlideSearch(normalizedSlideQuery(query), slideSearchText(folder, type, media, cues)),
                 expected);
    }
};

QTEST_APPLESS_MAIN(TestSlideSearch)
#include "tst_slidesearch.moc"
