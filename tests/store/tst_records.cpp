// The derivations over a slide's media cues that the models and edits read, and durations as shown.
#include <QTest>

#include <limits>

#include "storetesthelpers.h"

// Tests the free functions over SlideData that derive cue flags, names and repeat flags, the
// default-slide test, and duration text. Each test builds slides with the test helpers
// slideWithMedia and makeCue.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    // Each per-media list has one entry per media, and the fifth media, which has no cue, gets an
    // empty name and false flags. Cue names are "", "B", "C" and "D", but the detached "C" shows
    // as empty in mediaCueNames. Only cues that are attached and have a sound set mediaCueFlags.
    // firstMediaCueName skips the unnamed first cue and takes "B", which has no sound.
    void derivationsFollowTheMedia()
    {
        const SlideData slide = slideWithMedia(
            {"Content/S/a.jpg", "Content/S/Again-b.MP4", "Content/S/c.mp4", "Content/S/again.png", "Content/S/e.jpg"},
            {
                makeCue(QString(), QStringLiteral("Content/S/a.wav"), true),      // attached, no name
                makeCue(QStringLiteral("B"), QString(), true),                    // named, no sound
                makeCue(QStringLiteral("C"), QStringLiteral("Content/S/c.wav"), false, true),  // detached, loops
                makeCue(QStringLiteral("D"), QStringLiteral("Content/S/d.wav"), true),
            });  // no cue for the fifth media

        QVERIFY(hasAnyMediaCue(slide));
        QCOMPARE(firstMediaCueName(slide), QStringLiteral("B"));
        QCOMPARE(mediaCueNames(slide), (QStringList{"", "B", "", "D", ""}));
        QCOMPARE(mediaCueFlags(slide), (QVariantList{true, false, false, true, false}));
        QCOMPARE(mediaRepeatFlags(slide), (QVariantList{false, true, true, false, false}));
        QCOMPARE(mediaPathsOf(slide).size(), 5);
    }

    // Neither cue counts as attached: "A" has no sound and "b.wav" is detached. firstMediaCueName
    // still reports "A", so a cue's name counts even when the cue has no sound.
    void noAttachedCue()
    {
        const SlideData slide = slideWithMedia({"a.jpg", "b.jpg"}, {makeCue(QStringLiteral("A"), QString(), true),
                                                                   makeCue(QString(), QStringLiteral("b.wav"), false)});
        QVERIFY(!hasAnyMediaCue(slide));
        QCOMPARE(firstMediaCueName(slide), QStringLiteral("A"));
        QCOMPARE(mediaCueFlags(slide), (QVariantList{false, false}));
    }

    // The "has a cue" flag is derived: an attached media cue, or an older
    // slide-level cue with a sound; either keeps a slide from being empty.
    void hasSampleIsDerived()
    {
        struct Case {
            const char* name;
            QStringList media;
            SlideData::MediaCue cue;
            QString olderCuePath;
            bool hasSample;
        };
        const QList<Case> cases{
            {"nothing", {}, {}, {}, false},
            {"older cue", {}, {}, "old.wav", true},
            {"attached media cue", {"a.jpg"}, makeCue("A", "a.wav", true), {}, true},
            {"detached media cue", {"a.jpg"}, makeCue("A", "a.wav", false), {}, false},
            {"enabled, no sound", {"a.jpg"}, makeCue("A", {}, true), {}, false},
        };
        for (const Case& c : cases) {
            SlideData slide = slideWithMedia(c.media, {c.cue});
            // Every case gives the older slide-level cue a name. Only its path decides the result,
            // so a name alone never makes hasSample true. A slide is default only when it has no
            // media and hasSample is false.
            slide.sample.name = QStringLiteral("older");
            slide.sample.path = c.olderCuePath;
            QVERIFY2(hasSample(slide) == c.hasSample, c.name);
            QVERIFY2(isDefaultSlide(slide) == (c.media.isEmpty() && !c.hasSample), c.name);
        }
    }

    // Seconds round to the nearest whole second, half away from zero, and are shown as two-digit
    // minutes and seconds, with minutes uncapped. For example, 59.5 becomes 60, which is "01:00".
    // Negative, infinite, NaN and implausibly large values all show as "00:00".
    void formatDuration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "00:00";
        QTest::newRow("59.4") << 59.4 << "00:59";
        QTest::newRow("59.5") << 59.5 << "01:00";
        QTest::newRow("half away from zero") << 2.5 << "00:03";
        QTest::newRow("61") << 61.0 << "01:01";
        QTest::newRow("3600") << 3600.0 << "60:00";
        QTest::newRow("minutes not capped") << 6000.0 << "100:00";
        QTest::newRow("negative") << -5.0 << "00:00";
        QTest::newRow("small negative") << -0.4 << "00:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00";
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << "00:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00";
        QTest::newRow("absurd") << 1e300 << "00:00";
    }

    void formatDuration()
    {
        QFETCH(double, seconds);
        QTEST(::formatDuration(seconds), "text");
    }
};

// Runs the tests without creating any application object, because these functions need none.
QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
