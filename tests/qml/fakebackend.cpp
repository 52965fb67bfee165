/*
 * Stands in for the program's backend in the QML tests. Views call its operations, and each call
 * is appended to a list of {name, args} maps that tests read through calls. Tests then drive the
 * outcome themselves through helpers. Read-only properties live in one name-keyed map that the
 * getters read and that setState and showStageMedia write. The list models are real and resolve
 * stored paths against a fixed layout. Media files are made on disk in temporary folders, and a
 * real clip sound is created lazily over its own audio engine.
 */
#include "fakebackend.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include "hostlink/hostaddress.h"
#include "store/storagepaths.h"
#include "testmedia.h"

// Every member, layout included, is constructed before this body runs, so the models can take the
// layout here. Their stored paths then resolve under "/fake/data".
FakeBackend::FakeBackend(QObject* parent) : QObject(parent)
{
    quickSlides.setLayout(layout);
    librarySlides.setLayout(layout);
    previewItems.setLayout(layout);
    // As the backend starts: no stage, no link, an empty status line.
    state = {
        {QStringLiteral("audioPaused"), false},
        {QStringLiteral("stageActive"), false},
        {QStringLiteral("currentMediaUrl"), QString()},
        {QStringLiteral("currentMediaPath"), QString()},
        {QStringLiteral("currentMediaIsVideo"), false},
        {QStringLiteral("currentMediaRepeats"), false},
        {QStringLiteral("nextMediaUrl"), QString()},
        {QStringLiteral("slideCounterText"), QStringLiteral("0/0")},
        {QStringLiteral("currentSlideIndex"), -1},
        {QStringLiteral("currentMediaIndex"), -1},
        {QStringLiteral("connected"), false},
        {QStringLiteral("statusMessage"), QString()},
        {QStringLiteral("lastingReasons"), QStringList()},
        {QStringLiteral("stageX"), 0},
        {QStringLiteral("stageY"), 0},
        {QStringLiteral("stageWidth"), 0},
        {QStringLiteral("stageHeight"), 0},
        {QStringLiteral("stageScreen"), QVariant::fromValue<QScreen*>(nullptr)},
    };
}

// Emits only on a real change, so a binding that writes back the same value does not loop.
void FakeBackend::setSettingsMode(bool value)
{
    if (value == settingsModeValue)
        return;
    settingsModeValue = value;
    emit settingsModeChanged();
}

// Checks each name against the state map, not just the meta-object, so writable properties such as
// settingsMode or savedHost are rejected. The QVariant must convert to the property's type; a JS
// number 3 for stageX, for example, becomes int 3. Values equal to the stored one are skipped and
// raise no signal. Notify signals are collected by method index without duplicates, so
// currentMediaUrl and nextMediaUrl together emit stageChanged once, and only after every value is
// stored.
void FakeBackend::setState(const QVariantMap& values)
{
    const QMetaObject& meta = *metaObject();
    QList<int> signalsToEmit;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QMetaProperty property = meta.property(meta.indexOfProperty(it.key().toLatin1().constData()));
        QVariant value = it.value();
        // For an unknown name, indexOfProperty gives -1 and the property is invalid, but the
        // contains check decides first. Under QML the error is thrown to the calling test rather
        // than only logged.
        if (!state.contains(it.key()) || !value.convert(property.metaType())) {
            if (QQmlEngine* engine = qmlEngine(this))
                engine->throwError(QStringLiteral("setState: no read-only property %1 takes %2")
                                       .arg(it.key(), it.value().toString()));
            else
                qWarning("setState: no read-only property %s", qPrintable(it.key()));
            return;
        }
        if (state.value(it.key()) == value)
            continue;
        state.insert(it.key(), value);
        if (!signalsToEmit.contains(property.notifySignalIndex()))
            signalsToEmit.append(property.notifySignalIndex());
    }
    // The notify signal index is a method index, so the signal can be emitted through
    // QMetaMethod::invoke without naming it.
    for (int index : std::as_const(signalsToEmit))
        meta.method(index).invoke(this);
}

void FakeBackend::record(const QString& name, const QVariantList& args)
{
    // Tests compare against these maps, and callsChanged lets bindings on calls re-read the list.
    recorded.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("args"), args}});
    emit callsChanged();
}

void FakeBackend::addSample()
{
    record(QStringLiteral("addSample"), {});
    SampleData sample;
    // Counts rows before appending: with two rows the new sample is "Added 3".
    sample.name = QStringLiteral("Added %1").arg(samples.rowCount() + 1);
    samples.append(sample);
}

void FakeBackend::playSample(int index, bool advanceSlide)
{
    record(QStringLiteral("playSample"), {index, advanceSlide});
}

void FakeBackend::stopSample(int index)
{
    record(QStringLiteral("stopSample"), {index});
}

void FakeBackend::updateSample(int index, const QString& name, double volume, bool stopSounds,
                               const QString& color)
{
    record(QStringLiteral("updateSample"), {index, name, volume, stopSounds, color});
}

void FakeBackend::changeSampleFile(int index)
{
    record(QStringLiteral("changeSampleFile"), {index});
}

void FakeBackend::deleteSample(int index)
{
    // Records first and then changes the model, as moveSample does, so views follow the change as
    // they would with the backend.
    record(QStringLiteral("deleteSample"), {index});
    samples.removeAt(index);
}

void FakeBackend::moveSample(int from, int to)
{
    record(QStringLiteral("moveSample"), {from, to});
    samples.moveItem(from, to);
}

namespace {

SampleData sampleFromMap(const QVariantMap& map)
{
    SampleData sample;
    sample.name = map.value(QStringLiteral("name")).toString();
    sample.path = map.value(QStringLiteral("path")).toString();
    // A missing volume means full volume (1.0); the other missing keys fall back to the QVariant
    // defaults: empty, false or 0.
    sample.volume = map.value(QStringLiteral("volume"), 1.0).toDouble();
    sample.stopSounds = map.value(QStringLiteral("stopSounds")).toBool();
    sample.isPlaying = map.value(QStringLiteral("playing")).toBool();
    sample.duration = map.value(QStringLiteral("duration")).toDouble();
    // The color is only set when given, so SampleData's own default color otherwise stays.
    if (map.contains(QStringLiteral("color")))
        sample.color = QColor(map.value(QStringLiteral("color")).toString());
    return sample;
}

QList<SampleData> samplesFromRows(const QVariantList& rows)
{
    QList<SampleData> list;
    for (const QVariant& row : rows)
        list.append(sampleFromMap(row.toMap()));
    return list;
}

SlideData slideFromMap(const QVariantMap& map)
{
    SlideData slide;
    slide.folderName = map.value(QStringLiteral("folderName")).toString();
    // A slide without a type gets "Default".
    slide.type = map.value(QStringLiteral("type"), QStringLiteral("Default")).toString();
    slide.catalogPath = map.value(QStringLiteral("catalogPath")).toString();
    const QStringList paths = map.value(QStringLiteral("mediaPaths")).toStringList();
    const QStringList cueNames = map.value(QStringLiteral("cueNames")).toStringList();
    const QVariantList repeats = map.value(QStringLiteral("repeats")).toList();
    // mediaPaths alone sets the media count. cueNames.value(i) gives "" past the list's end, so a
    // shorter list means no cue, and repeats.value(i) past its end converts to false.
    for (int i = 0; i < paths.size(); ++i) {
        SlideData::Media media;
        media.path = paths.at(i);
        const QString cueName = cueNames.value(i);
        if (!cueName.isEmpty()) {
            media.cue.enabled = true;
            media.cue.sample.name = cueName;
            // The cue path is built from folder and name: folder "Intro" and cue "bell" give
            // "Content/Intro/bell.wav".
            media.cue.sample.path = QStringLiteral("Content/%1/%2.wav").arg(slide.folderName, cueName);
        }
        media.cue.repeats = repeats.value(i).toBool();
        slide.media.append(media);
    }
    return slide;
}

} // namespace

void FakeBackend::setSamples(const QVariantList& rows)
{
    // Replaces the whole list in one reset rather than row by row.
    samples.reset(samplesFromRows(rows));
}

void FakeBackend::setSlides(bool library, const QVariantList& rows)
{
    QList<SlideData> list;
    for (const QVariant& row : rows)
        list.append(slideFromMap(row.toMap()));
    (library ? librarySlides : quickSlides).reset(list);
}

void FakeBackend::setPreview(const QStringList& paths, int currentIndex)
{
    previewItems.setMedia(paths, currentIndex);
}

void FakeBackend::setPlaying(int row, bool playing)
{
    // A null pointer from at() leaves the call with no effect.
    if (SampleData* sample = samples.at(row)) {
        sample->isPlaying = playing;
        // Notifies only the changed row, so a view can be seen to update it in place.
        samples.notifyChanged(row);
    }
}

void FakeBackend::clearCalls()
{
    recorded.clear();
    emit callsChanged();
}

QStringList FakeBackend::sampleNames() const
{
    QStringList names;
    for (const SampleData& sample : samples.items())
        names.append(sample.name);
    return names;
}

// The operations only record their call: a test sets the state it expects
// the real backend to reach.
void FakeBackend::stopAllSamples()
{
    record(QStringLiteral("stopAllSamples"), {});
}

void FakeBackend::togglePause()
{
    record(QStringLiteral("togglePause"), {});
}

void FakeBackend::playFixedSample(int index, bool advanceSlide)
{
    record(QStringLiteral("playFixedSample"), {index, advanceSlide});
}

void FakeBackend::replaceFixedSample(int index)
{
    record(QStringLiteral("replaceFixedSample"), {index});
}

void FakeBackend::playQuickSlide(int index)
{
    record(QStringLiteral("playQuickSlide"), {index});
}

void FakeBackend::assignQuickSlide(int quickIndex, int libraryIndex)
{
    record(QStringLiteral("assignQuickSlide"), {quickIndex, libraryIndex});
}

void FakeBackend::clearQuickSlide(int quickIndex)
{
    record(QStringLiteral("clearQuickSlide"), {quickIndex});
}

void FakeBackend::nextSlide()
{
    record(QStringLiteral("nextSlide"), {});
}

void FakeBackend::previousSlide()
{
    record(QStringLiteral("previousSlide"), {});
}

void FakeBackend::playPreviewMedia(int previewIndex, int action)
{
    record(QStringLiteral("playPreviewMedia"), {previewIndex, action});
}

void FakeBackend::reportUnreadableStill(const QString& mediaUrl)
{
    record(QStringLiteral("reportUnreadableStill"), {mediaUrl});
}

void FakeBackend::reportUnplayableClip(const QString& mediaUrl, const QString& reason)
{
    record(QStringLiteral("reportUnplayableClip"), {mediaUrl, reason});
}

void FakeBackend::closeStage()
{
    record(QStringLiteral("closeStage"), {});
}

void FakeBackend::createLibrarySlide()
{
    record(QStringLiteral("createLibrarySlide"), {});
}

void FakeBackend::updateLibrarySlide(int index, const QString& folderName, const QString& type)
{
    record(QStringLiteral("updateLibrarySlide"), {index, folderName, type});
}

void FakeBackend::deleteLibrarySlide(int index)
{
    record(QStringLiteral("deleteLibrarySlide"), {index});
}

void FakeBackend::addMediaToLibrarySlide(int index)
{
    record(QStringLiteral("addMediaToLibrarySlide"), {index});
}

void FakeBackend::addSampleToLibrarySlide(int index)
{
    record(QStringLiteral("addSampleToLibrarySlide"), {index});
}

void FakeBackend::moveLibrarySlideMedia(int slideIndex, int from, int to)
{
    record(QStringLiteral("moveLibrarySlideMedia"), {slideIndex, from, to});
}

void FakeBackend::deleteLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    record(QStringLiteral("deleteLibrarySlideMedia"), {slideIndex, mediaIndex});
}

void FakeBackend::addSampleToLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    record(QStringLiteral("addSampleToLibrarySlideMedia"), {slideIndex, mediaIndex});
}

void FakeBackend::clearSampleFromLibrarySlideMedia(int slideIndex, int mediaIndex)
{
    record(QStringLiteral("clearSampleFromLibrarySlideMedia"), {slideIndex, mediaIndex});
}

void FakeBackend::setLibrarySlideMediaRepeats(int slideIndex, int mediaIndex, bool repeats)
{
    record(QStringLiteral("setLibrarySlideMediaRepeats"), {slideIndex, mediaIndex, repeats});
}

void FakeBackend::openLibraryFolder(int index)
{
    record(QStringLiteral("openLibraryFolder"), {index});
}

void FakeBackend::openDataFolder()
{
    record(QStringLiteral("openDataFolder"), {});
}

void FakeBackend::saveAll()
{
    record(QStringLiteral("saveAll"), {});
}

void FakeBackend::connectHost(const QString& host)
{
    record(QStringLiteral("connectHost"), {host});
}

void FakeBackend::disconnectHost()
{
    record(QStringLiteral("disconnectHost"), {});
}

void FakeBackend::sendHostMessage(const QString& message)
{
    record(QStringLiteral("sendHostMessage"), {message});
}

void FakeBackend::toggleStageVideoPause()
{
    record(QStringLiteral("toggleStageVideoPause"), {});
}

void FakeBackend::restartStageVideo()
{
    record(QStringLiteral("restartStageVideo"), {});
}

QString FakeBackend::absolutePath(const QString& storedPath) const
{
    return layout.absolute(storedPath);
}

QString FakeBackend::urlForPath(const QString& storedPath) const
{
    // An empty stored path stays empty instead of becoming a URL of the data root.
    return storedPath.isEmpty() ? QString() : QUrl::fromLocalFile(absolutePath(storedPath)).toString();
}

bool FakeBackend::isVideoPath(const QString& path) const
{
    return isVideoFileName(path);
}

void FakeBackend::setStageScreenIndex(int index)
{
    // Writes the state directly and emits nothing.
    state.insert(QStringLiteral("stageScreen"), QVariant::fromValue(QGuiApplication::screens().value(index, nullptr)));
}

qsizetype FakeBackend::screenIndexOf(QWindow* window) const
{
    // Gives -1 both for a null window and for a screen not in the application's list.
    return window ? QGuiApplication::screens().indexOf(window->screen()) : -1;
}

namespace {

// Copies the stage's set made at build time, then adds the files that are
// broken on purpose.
QString makeStageMedia(const QString& folder)
{
    // Any failed copy returns "" at once. The folder is a fresh temporary one, so QFile::copy,
    // which does not overwrite, meets no existing file.
    const QString built = TestMedia::builtMediaFolder() + QStringLiteral("/stage/");
    for (const char* name : {"red.png", "green.jpg", "blue.jpg", "white space.png", "whole.jpg", "cyan.mp4",
                             "magenta-once.mp4", "yellow-loop.mp4", "sound.mp4", "AGAIN_tone.mp4"}) {
        if (!QFile::copy(built + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name)))
            return QString();
    }
    // A photograph cut off inside its headers, as a copy broken off early
    // leaves it.
    QFile whole(folder + QStringLiteral("/whole.jpg"));
    QFile truncated(folder + QStringLiteral("/truncated.jpg"));
    // A write of zero bytes also counts as failure, for example when whole.jpg could not be read.
    if (!whole.open(QIODevice::ReadOnly) || !truncated.open(QIODevice::WriteOnly)
        || truncated.write(whole.read(300)) <= 0)
        return QString();
    for (const char* broken : {"broken.png", "broken.mp4"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(broken));
        // Both broken files hold plain text under a media extension.
        if (!file.open(QIODevice::WriteOnly) || file.write("not a media file") < 0)
            return QString();
    }
    // The trailing "/" lets QML append a file name directly.
    return QUrl::fromLocalFile(folder + QLatin1Char('/')).toString();
}

} // namespace

QString FakeBackend::environment(const QString& name) const
{
    // Converted to the local 8-bit encoding because qEnvironmentVariable takes a char pointer.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString FakeBackend::stageMediaFolder()
{
    // Function statics: the folder and its files are made on the first call and shared by every
    // later call in the process. A failure therefore stays "" for the whole run, and the folder is
    // removed when the process exits.
    static QTemporaryDir folder;
    static const QString url = folder.isValid() ? makeStageMedia(folder.path()) : QString();
    return url;
}

void FakeBackend::replaceQuickSlide(int row, const QVariantMap& slide)
{
    // Replaces the row in place rather than resetting the model, so only that row is announced.
    quickSlides.replace(row, slideFromMap(slide));
}

namespace {

QString fileUrlText(const QString& path)
{
    // TestMedia signals failure with an empty path, which stays "" rather than becoming a file
    // URL.
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

} // namespace

QString FakeBackend::makeTestClip(const QString& fileName, double seconds)
{
    // testMediaFolder belongs to this object, so its files go when the backend is destroyed.
    return fileUrlText(TestMedia::makeClip(testMediaFolder.path(), fileName, seconds));
}

void FakeBackend::showStageMedia(const QString& currentUrl, const QString& nextUrl,
                                 const QString& counterText, bool repeats)
{
    // Writes the state directly, without setState's checks, and emits stageChanged even when
    // nothing differs.
    state.insert(QStringLiteral("currentMediaUrl"), currentUrl);
    state.insert(QStringLiteral("nextMediaUrl"), nextUrl);
    state.insert(QStringLiteral("slideCounterText"), counterText);
    state.insert(QStringLiteral("currentMediaRepeats"), repeats);
    emit stageChanged();
}

QString FakeBackend::makeTestStill(const QString& fileName, int width, int height)
{
    return fileUrlText(TestMedia::makeStill(testMediaFolder.path(), fileName, width, height));
}

bool FakeBackend::cutShort(const QString& url)
{
    // A URL that is not a local file gives an empty path, and resize then reports false.
    return QFile::resize(QUrl(url).toLocalFile(), 0);
}

void FakeBackend::dimPreview(int row)
{
    previewItems.dim(row);
}

QStringList FakeBackend::makeMedia(int count, const QVariantList& videos, int width, int height)
{
    // Static, so files persist between calls and are reused by name. The size is part of a still's
    // name, so asking for another size writes new files.
    static QTemporaryDir mediaFolder;
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const bool video = videos.contains(QVariant(i));
        // For count 2, videos [1] and the default 64x36, this gives "m1-64x36.png" and "m2.mp4".
        const QString name = video ? QStringLiteral("m%1.mp4").arg(i + 1)
                                   : QStringLiteral("m%1-%2x%3.png").arg(i + 1).arg(width).arg(height);
        const QString path = mediaFolder.filePath(name);
        if (!QFileInfo::exists(path)) {
            if (video) {
                // Opening for writing creates a zero-length file, which is all a video row gets.
                QFile(path).open(QIODevice::WriteOnly);
            } else {
                QImage still(width, height, QImage::Format_RGB32);
                // Hue steps by 37 degrees per row modulo 360: row 0 gives 0, row 1 gives 37, and
                // row 10 gives 10.
                still.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
                still.save(path);
            }
        }
        paths.append(path);
    }
    return paths;
}

void FakeBackend::setLibrarySlide(int row, const QVariantMap& map)
{
    librarySlides.replace(row, slideFromMap(map));
}

QString FakeBackend::hostExampleAddress() const
{
    return QLatin1String(HostExampleAddress);
}


ClipSound* FakeBackend::clipSoundPointer()
{
    // The engine is made first because the clip sound is built over a reference to it. clipEngine
    // is declared before clipSound, so the sound is destroyed before the engine it uses.
    if (!clipSound) {
        clipEngine = std::make_unique<AudioEngine>();
        clipSound = std::make_unique<StageClipSound>(*clipEngine, QString(), nullptr);
    }
    return clipSound.get();
}

void FakeBackend::prepareClipSound(const QString& url)
{
    clipSoundPointer()->prepare(QUrl(url));
}

bool FakeBackend::clipSoundReady(const QString& url)
{
    // Called only for its side effect, so clipSound exists before it is dereferenced.
    clipSoundPointer();
    return clipSound->hasTrack(QUrl(url));
}

qsizetype FakeBackend::clipVoiceCount() const
{
    // Reports zero voices until the clip sound has first been read, without creating the engine.
    return clipEngine ? clipEngine->voiceCount() : 0;
}
