// The sample object and the slide object: reading every member, including
// wrong types and the older forms, and what is written back.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

#include "storetesthelpers.h"
#include "store/jsonforms.h"

namespace {

// moc reads raw strings as code: test JSON in raw strings avoids "#" and apostrophes.
QJsonObject parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A syntax error or a top-level array stops the whole run with qFatal instead of failing one
    // row, so a typo in test JSON is never taken for a reading rule; the offending text is printed
    // to find it.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

// One line per media cue: attached flag, loop flag and the sound's path.
QStringList cueSummary(const SlideData& slide)
{
    QStringList lines;
    for (const SlideData::Media& media : slide.media) {
        const SlideData::MediaCue& cue = media.cue;
        // With no sound path the format leaves a trailing space, which trimmed removes; so
        // enabled, not repeating, path "a.wav" gives "on once a.wav", and a cue without a sound
        // reads "off loop" or "off once", as the rows expect.
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(cue.enabled ? "on" : "off", cue.repeats ? "loop" : "once", cue.sample.path)
                         .trimmed());
    }
    return lines;
}

// Builds a sample named "cue" with the given path and every other member at its SampleData
// default; the write tests put it in slide.sample, the older single-cue slot.
SampleData sound(const QString& path)
{
    SampleData s;
    s.name = QStringLiteral("cue");
    s.path = path;
    return s;
}

} // namespace

// Each reading test feeds JSON through parse into sampleFromJson or slideFromJson and compares
// members; the writing tests compare whole objects from sampleToJson or slideToJson, and some read
// them back.
class TestJsonForms : public QObject {
    Q_OBJECT
private slots:
    // The defaults shared by most rows (empty name and path, duration 0, volume 1, not stopping,
    // "#f2c94c") are what a missing or unusable member reads as.
    void readSample_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("volume");
        QTest::addColumn<bool>("stopSounds");
        QTest::addColumn<QString>("color");

        QTest::newRow("every member")
            << QByteArray("{\"sampleName\":\"Buzz\",\"samplePath\":\"Samples/buzz-1.wav\",\"isPlaying\":false,"
                          "\"duration\":12.5,\"sampleVolume\":0.4,\"sampleStopSounds\":true,\"foreColor\":\"#1a2b3c\"}")
            << "Buzz" << "Samples/buzz-1.wav" << 12.5 << 0.4 << true << "#1a2b3c";
        QTest::newRow("empty object gives defaults")
            << QByteArray("{}") << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        // Text that looks like a number ("12", "0.5") or a boolean ("yes") is not converted: each
        // member must have its JSON type or it takes the default.
        QTest::newRow("wrong types give defaults")
            << QByteArray(R"({"sampleName":5,"samplePath":true,"duration":"12","sampleVolume":"0.5",
                             "sampleStopSounds":"yes","foreColor":7})")
            << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        // isPlaying is never taken from the file; readSample also checks it is false for every
        // row.
        QTest::newRow("isPlaying true is not read")
            << QByteArray(R"({"isPlaying":true})") << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        QTest::newRow("volume above 1 kept") << QByteArray(R"({"sampleVolume":1.7})")
                                             << "" << "" << 0.0 << 1.7 << false << "#f2c94c";
        // Volume 0 is kept while null falls back to 1, so the reader tells a missing value from
        // silence; values above 1 are not clamped either.
        QTest::newRow("volume 0 kept") << QByteArray(R"({"sampleVolume":0})")
                                       << "" << "" << 0.0 << 0.0 << false << "#f2c94c";
        QTest::newRow("volume null") << QByteArray(R"({"sampleVolume":null})")
                                     << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        // The path is trimmed of surrounding blanks and backslashes turn into slashes, while the
        // blank inside "a b.wav" stays.
        QTest::newRow("backslashes and blanks in path")
            << QByteArray(R"({"samplePath":"  Samples\\sub\\a b.wav "})")
            << "" << "Samples/sub/a b.wav" << 0.0 << 1.0 << false << "#f2c94c";
        // Negative and absurdly large durations both read as 0, not the number given.
        QTest::newRow("negative duration") << QByteArray(R"({"duration":-3})")
                                           << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        QTest::newRow("absurd duration") << QByteArray(R"({"duration":1e300})")
                                         << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        QTest::newRow("colour text not a colour") << QByteArray(R"({"foreColor":"sunset"})")
                                                  << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        // A colour name is accepted as well as hex text; "sunset" is no colour and gives the
        // default.
        QTest::newRow("colour name") << QByteArray(R"({"foreColor":"red"})")
                                     << "" << "" << 0.0 << 1.0 << false << "#ff0000";
        // Eight hex digits are read with the first two as alpha; name() prints only #rrggbb, so
        // the expected text shows the red part alone.
        QTest::newRow("colour with alpha") << QByteArray("{\"foreColor\":\"#80FF0000\"}")
                                           << "" << "" << 0.0 << 1.0 << false << "#ff0000";
        // The older form wraps the colour text in an object under "Color"; if that member is
        // missing or not text, the default colour is used.
        QTest::newRow("older colour object") << QByteArray("{\"foreColor\":{\"Color\":\"#112233\"}}")
                                             << "" << "" << 0.0 << 1.0 << false << "#112233";
        QTest::newRow("older colour object, Color not text") << QByteArray(R"({"foreColor":{"Color":5}})")
                                                             << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
        QTest::newRow("older colour object without Color") << QByteArray(R"({"foreColor":{}})")
                                                           << "" << "" << 0.0 << 1.0 << false << "#f2c94c";
    }

    // QTEST compares each value with the column of the same name in the current row of
    // readSample_data.
    void readSample()
    {
        QFETCH(QByteArray, json);
        const SampleData s = sampleFromJson(parse(json));
        QTEST(s.name, "name");
        QTEST(s.path, "path");
        QCOMPARE(s.isPlaying, false);
        QTEST(s.duration, "duration");
        QTEST(s.volume, "volume");
        QTEST(s.stopSounds, "stopSounds");
        QTEST(s.color.name(), "color");
    }

    // Writing normalises the path, keeps volume 1.7, always writes isPlaying as false and drops
    // the colour's alpha 0x40, giving "#abcdef".
    void writeSample()
    {
        SampleData s;
        s.name = QStringLiteral("Timer");
        s.path = QStringLiteral(" Samples\\4fixed-sample.mp3 ");
        s.isPlaying = true;
        s.duration = 3.25;
        s.volume = 1.7;
        s.stopSounds = true;
        s.color = QColor(0xAB, 0xCD, 0xEF, 0x40);
        const QJsonObject expected{{"sampleName", "Timer"}, {"samplePath", "Samples/4fixed-sample.mp3"},
                                   {"isPlaying", false},    {"duration", 3.25},
                                   {"sampleVolume", 1.7},   {"sampleStopSounds", true},
                                   {"foreColor", "#abcdef"}};
        QCOMPARE(sampleToJson(s), expected);

        // The written form reads back as the same record (playing aside).
        const SampleData back = sampleFromJson(sampleToJson(s));
        QCOMPARE(back.name, s.name);
        QCOMPARE(back.path, QStringLiteral("Samples/4fixed-sample.mp3"));
        QCOMPARE(back.duration, s.duration);
        QCOMPARE(back.volume, s.volume);
        QCOMPARE(back.stopSounds, s.stopSounds);
        QCOMPARE(back.color.name(), QStringLiteral("#abcdef"));
    }

    // JSON has no infinity, so the written text must still parse, and the duration reads back as 0
    // by the reader's range rule.
    void writeSampleNonFiniteDurationStaysValidJson()
    {
        SampleData s;
        s.duration = std::numeric_limits<double>::infinity();
        const QByteArray text = QJsonDocument(QJsonArray{sampleToJson(s)}).toJson();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(sampleFromJson(document.array().at(0).toObject()).duration, 0.0);
    }

    // The cues column uses cueSummary's format; hasSample is whether some cue counts as attached,
    // and slideSamplePath is the older slot that stays on the slide.
    void readSlide_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("catalogPath");
        QTest::addColumn<QStringList>("mediaPaths");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<bool>("hasSample");
        QTest::addColumn<QString>("slideSamplePath");

        const QString noSample;
        QTest::newRow("empty object is the empty slide")
            << QByteArray("{}") << "" << "Default" << "" << QStringList() << QStringList() << false << noSample;
        // Each MediaSamples and MediaRepeats element pairs with the MediaPaths element at the same
        // index; the null second cue reads as disabled, keeping only its loop flag.
        QTest::newRow("current form")
            << QByteArray(R"({"FolderName":"Round1","Type":"Music","CatalogPath":"Content/Round1","Count":2,
                             "MediaPaths":["Content/Round1/a.jpg","Content/Round1/b.mp4"],
                             "MediaSamples":[{"sampleName":"A","samplePath":"Content/Round1/a-cue-1.wav"},null],
                             "MediaRepeats":[false,true],"IsSampleNeed":true,"Sample":null})")
            << "Round1" << "Music" << "Content/Round1"
            << QStringList{"Content/Round1/a.jpg", "Content/Round1/b.mp4"}
            << QStringList{"on once Content/Round1/a-cue-1.wav", "off loop"} << true << noSample;
        // Wrong types reduce every member to its default, including Type, which becomes "Default";
        // a Sample given as text is not the older object form and is ignored.
        QTest::newRow("wrong types")
            << QByteArray(R"({"FolderName":3,"Type":4,"CatalogPath":5,"MediaPaths":"x.jpg",
                             "MediaSamples":{},"MediaRepeats":true,"Sample":"old.wav"})")
            << "" << "Default" << "" << QStringList() << QStringList() << false << noSample;
        // Only a missing or wrongly typed Type gives "Default"; an empty text is kept as it is.
        QTest::newRow("empty type stays empty")
            << QByteArray(R"({"Type":""})") << "" << "" << "" << QStringList() << QStringList() << false << noSample;
        // Elements that are not text keep their place as empty paths, so three elements still make
        // three media, each with a cue.
        QTest::newRow("media path not text")
            << QByteArray(R"({"MediaPaths":["Content/S/a.jpg",7,null]})") << "" << "Default" << ""
            << QStringList{"Content/S/a.jpg", "", ""} << QStringList{"off once", "off once", "off once"} << false
            << noSample;
        QTest::newRow("backslashes in paths")
            << QByteArray(R"({"CatalogPath":" Content\\S ","MediaPaths":["Content\\S\\a.jpg"],
                             "MediaSamples":[{"samplePath":"Content\\S\\a-cue-1.wav"}]})")
            << "" << "Default" << "Content/S" << QStringList{"Content/S/a.jpg"}
            << QStringList{"on once Content/S/a-cue-1.wav"} << true << noSample;
        // A cue is on only when its sound path is non-empty; a name alone, as in the second
        // element, leaves it off.
        QTest::newRow("null, empty path and path cues")
            << QByteArray(R"({"MediaPaths":["a.jpg","b.jpg","c.jpg"],
                             "MediaSamples":[null,{"sampleName":"x","samplePath":""},{"samplePath":"c.wav"}]})")
            << "" << "Default" << "" << QStringList{"a.jpg", "b.jpg", "c.jpg"}
            << QStringList{"off once", "off once", "on once c.wav"} << true << noSample;
        // Arrays shorter than MediaPaths pad the remaining media with cues that are off and play
        // once.
        QTest::newRow("short cue and repeat arrays")
            << QByteArray(R"({"MediaPaths":["a.mp4","b.mp4","c.mp4"],
                             "MediaSamples":[{"samplePath":"a.wav"}],"MediaRepeats":[true]})")
            << "" << "Default" << "" << QStringList{"a.mp4", "b.mp4", "c.mp4"}
            << QStringList{"on loop a.wav", "off once", "off once"} << true << noSample;
        // Arrays longer than MediaPaths are cut to its length, so b.wav is lost and the slide has
        // no attached cue.
        QTest::newRow("long cue and repeat arrays")
            << QByteArray(R"({"MediaPaths":["a.mp4"],
                             "MediaSamples":[null,{"samplePath":"b.wav"}],"MediaRepeats":[false,true]})")
            << "" << "Default" << "" << QStringList{"a.mp4"} << QStringList{"off once"} << false << noSample;
        // Only JSON true sets a loop; the number 1 and the text "true" read as once.
        QTest::newRow("repeat elements not boolean")
            << QByteArray(R"({"MediaPaths":["a.mp4","b.mp4"],"MediaRepeats":[1,"true"]})")
            << "" << "Default" << "" << QStringList{"a.mp4", "b.mp4"} << QStringList{"off once", "off once"}
            << false << noSample;
        // Trace: "AGAIN intro.MP4" loops despite false, so the name test ignores case; again.jpg
        // and again.png keep their file flags (true, false); "x-again.mp4" stays once, so the name
        // must begin with "again".
        QTest::newRow("again videos loop, images follow the file")
            << QByteArray(R"({"MediaPaths":["Content/S/AGAIN intro.MP4","Content/S/again.jpg",
                                            "Content/S/again.png","Content/S/x-again.mp4"],
                             "MediaRepeats":[false,true,false,false]})")
            << "" << "Default" << ""
            << QStringList{"Content/S/AGAIN intro.MP4", "Content/S/again.jpg", "Content/S/again.png",
                           "Content/S/x-again.mp4"}
            << QStringList{"off loop", "off loop", "off once", "off once"} << false << noSample;
        QTest::newRow("IsSampleNeed of the file plays no part")
            << QByteArray(R"({"MediaPaths":["a.jpg"],"IsSampleNeed":true})") << "" << "Default" << ""
            << QStringList{"a.jpg"} << QStringList{"off once"} << false << noSample;
        // With no cue on the first media, the older Sample moves there and takes that media's
        // repeat flag, true here, so it reads "on loop".
        QTest::newRow("older form moves onto the first media")
            << QByteArray(R"({"MediaPaths":["a.mp4","b.jpg"],"MediaRepeats":[true],
                             "Sample":{"sampleName":"Old","samplePath":"Content/S/old.wav"}})")
            << "" << "Default" << "" << QStringList{"a.mp4", "b.jpg"}
            << QStringList{"on loop Content/S/old.wav", "off once"} << true << noSample;
        // When the first media already has a cue, the older Sample is discarded rather than
        // overwriting it.
        QTest::newRow("older form dropped when the first media has a cue")
            << QByteArray(R"({"MediaPaths":["a.jpg"],"MediaSamples":[{"samplePath":"new.wav"}],
                             "Sample":{"samplePath":"old.wav"}})")
            << "" << "Default" << "" << QStringList{"a.jpg"} << QStringList{"on once new.wav"} << true << noSample;
        // With no media to take it, the older Sample stays in slide.sample, its path normalised,
        // and still counts as a cue.
        QTest::newRow("older form without media is the slide's cue")
            << QByteArray(R"({"Sample":{"samplePath":"Content\\S\\old.wav"}})") << "" << "Default" << ""
            << QStringList() << QStringList() << true << "Content/S/old.wav";
        // An older Sample with an empty path is not moved and does not count, so hasSample is
        // false.
        QTest::newRow("older form with an empty path")
            << QByteArray(R"({"MediaPaths":["a.jpg"],"Sample":{"sampleName":"Old","samplePath":""}})")
            << "" << "Default" << "" << QStringList{"a.jpg"} << QStringList{"off once"} << false << "";
    }

    void readSlide()
    {
        QFETCH(QByteArray, json);
        const SlideData slide = slideFromJson(parse(json));
        QTEST(slide.folderName, "folderName");
        QTEST(slide.type, "type");
        QTEST(slide.catalogPath, "catalogPath");
        QTEST(mediaPathsOf(slide), "mediaPaths");
        QTEST(cueSummary(slide), "cues");
        QTEST(hasSample(slide), "hasSample");
        QTEST(slide.sample.path, "slideSamplePath");
    }

    // A disabled cue keeps its other sample values, such as name and volume, rather than being
    // reset to defaults.
    void readSlideKeepsDetachedCueValues()
    {
        const SlideData slide = slideFromJson(parse(R"({"MediaPaths":["a.jpg"],
            "MediaSamples":[{"sampleName":"kept","samplePath":"","sampleVolume":0.3}]})"));
        QCOMPARE(slide.media.at(0).cue.enabled, false);
        QCOMPARE(slide.media.at(0).cue.sample.name, QStringLiteral("kept"));
        QCOMPARE(slide.media.at(0).cue.sample.volume, 0.3);
    }

    // Even the empty slide writes all nine keys: Count 0, empty arrays, Sample null and Type
    // "Default".
    void writeEmptySlide()
    {
        QCOMPARE(slideToJson(SlideData()),
                 parse(R"({"CatalogPath":"","Count":0,"FolderName":"","IsSampleNeed":false,"MediaPaths":[],
                           "MediaRepeats":[],"MediaSamples":[],"Sample":null,"Type":"Default"})"));
    }

    // Four media and three cues: d.mp4 gets no cue and is written as null.
    void writeSlide()
    {
        // A disabled cue with a sound, a loop flag on an image, and no cue at all for the last media.
        SlideData slide = slideWithMedia(
            {"Content\\Round_2\\a.mp4", "Content/Round_2/b.jpg", "Content/Round_2/c.mp4", "Content/Round_2/d.mp4"},
            {makeCue(QStringLiteral("A"), QStringLiteral("Content/Round_2/a-cue-1.wav"), true, true),
             makeCue(QStringLiteral("B"), QStringLiteral("Content/Round_2/b-cue-2.wav"), false, true),
             makeCue(QString(), QString(), false)});
        slide.folderName = QStringLiteral("Round 2");
        slide.type = QStringLiteral("Video");
        slide.catalogPath = QStringLiteral("Content\\Round_2 ");
        slide.sample = sound(QStringLiteral("Content/Round_2/old.wav"));

        // Expected: a.mp4's backslashes turn into slashes, CatalogPath is trimmed and normalised,
        // Count equals the media count, IsSampleNeed follows a's cue, and Sample is null although
        // slide.sample is set. b's disabled cue is written as null despite its sound, and b.jpg's
        // loop flag as false.
        QJsonObject expected = parse(R"({"FolderName":"Round 2","Type":"Video","CatalogPath":"Content/Round_2",
            "Count":4,"IsSampleNeed":true,"Sample":null,
            "MediaPaths":["Content/Round_2/a.mp4","Content/Round_2/b.jpg","Content/Round_2/c.mp4","Content/Round_2/d.mp4"],
            "MediaRepeats":[true,false,false,false]})");
        // The one written cue is built with sampleToJson, so this test follows the sample writer
        // instead of repeating its keys.
        expected.insert(QStringLiteral("MediaSamples"),
                        QJsonArray{sampleToJson(slide.media.at(0).cue.sample), QJsonValue(), QJsonValue(), QJsonValue()});
        QCOMPARE(slideToJson(slide), expected);
    }

    // An enabled cue without a sound does not count as attached: IsSampleNeed is written false,
    // and the older slot is still written as null.
    void writeSlideWithoutAttachedCue()
    {
        // Enabled, but no sound.
        SlideData slide = slideWithMedia({"a.jpg"}, {makeCue(QStringLiteral("A"), QString(), true)});
        slide.sample = sound(QStringLiteral("old.wav"));
        const QJsonObject object = slideToJson(slide);
        QCOMPARE(object.value(QStringLiteral("IsSampleNeed")), QJsonValue(false));
        QCOMPARE(object.value(QStringLiteral("Sample")), QJsonValue(QJsonValue::Null));
    }

    // After a save and reload the moved older sound survives only as the first media's cue; Sample
    // is written null.
    void olderFormIsWrittenInCurrentForm()
    {
        // Moved onto the first media: survives as that media's cue.
        const SlideData moved = slideFromJson(parse(R"({"MediaPaths":["a.jpg"],"Sample":{"samplePath":"old.wav"}})"));
        const SlideData movedBack = slideFromJson(slideToJson(moved));
        QCOMPARE(cueSummary(movedBack), QStringList{"on once old.wav"});
        QCOMPARE(slideToJson(moved).value(QStringLiteral("Sample")), QJsonValue(QJsonValue::Null));

        // Without media there is nowhere to keep it: gone after the next save.
        const SlideData bare = slideFromJson(parse(R"({"FolderName":"S","Sample":{"samplePath":"old.wav"}})"));
        // Read back, the bare slide no longer has the older sound, since slideToJson always writes
        // Sample as null.
        QVERIFY(hasSample(bare));
        const SlideData bareBack = slideFromJson(slideToJson(bare));
        QCOMPARE(hasSample(bareBack), false);
        QCOMPARE(bareBack.sample.path, QString());
    }

    // Count and both arrays follow MediaPaths: the third cue is dropped, Again.mkv is written as
    // looping from its name, and pic.png's loop flag is written false because it is an image.
    void readAndWriteKeepsMediaCount()
    {
        // Extra elements are dropped; an again video and a looping image settle on the writer's rule.
        const SlideData slide = slideFromJson(parse(R"({"MediaPaths":["Again.mkv","pic.png"],
            "MediaSamples":[null,null,{"samplePath":"x.wav"}],"MediaRepeats":[false,true,true]})"));
        const QJsonObject written = slideToJson(slide);
        QCOMPARE(written.value(QStringLiteral("Count")).toInt(), 2);
        QCOMPARE(written.value(QStringLiteral("MediaSamples")).toArray(), (QJsonArray{QJsonValue(), QJsonValue()}));
        QCOMPARE(written.value(QStringLiteral("MediaRepeats")).toArray(), (QJsonArray{true, false}));
    }
};

QTEST_APPLESS_MAIN(TestJsonForms)
#include "tst_jsonforms.moc"
