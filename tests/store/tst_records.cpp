// The derivations over a slide's media cues that the models and edits read.
#include <QTest>

#include "store/records.h"

namespace {

SlideData::MediaCue cue(const QString& name, const QString& path, bool enabled, bool repeats = false)
{
    SlideData::MediaCue c;
    c.sample.name = name;
    c.sample.path = path;
    c.enabled = enabled;
    c.repeats = repeats;
    return c;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void derivationsFollowTheMedia()
    {
        SlideData slide;
        slide.mediaPaths = QStringList{"Content/S/a.jpg", "Content/S/Again-b.MP4", "Content/S/c.mp4",
                                       "Content/S/again.png", "Content/S/e.jpg"};
        slide.mediaCues = {
            cue(QString(), QStringLiteral("Content/S/a.wav"), true),      // attached, no name
            cue(QStringLiteral("B"), QString(), true),                    // named, no sound
            cue(QStringLiteral("C"), QStringLiteral("Content/S/c.wav"), false, true),  // detached, loops
            cue(QStringLiteral("D"), QStringLiteral("Content/S/d.wav"), true),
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
        slide.mediaCues = {cue(QStringLiteral("A"), QString(), true), cue(QString(), QStringLiteral("b.wav"), false)};
        QVERIFY(!hasAnyMediaCue(slide));
        QCOMPARE(firstMediaCueName(slide), QStringLiteral("A"));
        QCOMPARE(mediaCueFlags(slide), (QVariantList{false, false}));
    }

    void cuesBeyondTheMediaAreIgnored()
    {
        SlideData slide;
        slide.mediaPaths = QStringList{"a.jpg"};
        slide.mediaCues = {cue(QString(), QString(), false), cue(QStringLiteral("X"), QStringLiteral("x.wav"), true, true)};
        QCOMPARE(mediaCueNames(slide), QStringList{""});
        QCOMPARE(mediaCueFlags(slide), QVariantList{false});
        QCOMPARE(mediaRepeatFlags(slide), QVariantList{false});
    }
};

QTEST_APPLESS_MAIN(TestRecords)
#include "tst_records.moc"
