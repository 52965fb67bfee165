// The derivations over a slide's media cues that the models and edits read.
#include <QTest>

#include "storetesthelpers.h"

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void derivationsFollowTheMedia()
    {
        SlideData slide;
        slide.mediaPaths = QStringList{"Content/S/a.jpg", "Content/S/Again-b.MP4", "Content/S/c.mp4",
                                       "Content/S/again.png", "Content/S/e.jpg"};
        slide.mediaCues = {
            makeCue(QString(), QStringLiteral("Content/S/a.wav"), true),      // attached, no name
            makeCue(QStringLiteral("B"), QString(), true),                    // named, no sound
            makeCue(QStringLiteral("C"), QStringLiteral("Content/S/c.wav"), false, true),  // detached, loops
            makeCue(QStringLiteral("D"), QStringLiteral("Content/S/d.wav"), true),
        };  // no cue for the fifth media

        QVERIFY(hasAnyMediaCue(slide));
        QCOMPARE(firstMediaCueName(slide), QStringLiteral("B"));
        QCOMPARE(mediaCueNames(slide), (QStringList{"", "B", "", "D", ""}));
        QCOMPARE(mediaCueFlags(slide), (QVariantList{true, false, false, true, false}));
        QCOMPARE(mediaRepeatFlags(slide), (QVariantList{false, true, true, false, false}));
    }

    void noAttachedCue()
    {
        SlideData slide;
        slide.mediaPaths = QStringList{"a.jpg", "b.jpg"};
        slide.mediaCues = {makeCue(QStringLiteral("A"), QString(), true),
                           makeCue(QString(), QStringLiteral("b.wav"), false)};
        QVERIFY(!hasAnyMediaCue(slide));
        QCOMPARE(firstMediaCueName(slide), QStringLiteral("A"));
        QCOMPARE(mediaCueFlags(slide), (QVariantList{false, false}));
    }

    void cuesBeyondTheMediaAreIgnored()
    {
        SlideData slide;
        slide.mediaPaths = QStringList{"a.jpg"};
        slide.mediaCues = {makeCue(QString(), QString(), false),
                           makeCue(QStringLiteral("X"), QStringLiteral("x.wav"), true, true)};
        QCOMPARE(mediaCueNames(slide), QStringList{""});
        QCOMPARE(mediaCueFlags(slide), QVariantList{false});
        QCOMPARE(mediaRepeatFlags(slide), QVariantList{false});
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
