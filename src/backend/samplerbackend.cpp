/*
 * Builds the façade over the catalog, playback, clip sound, stage screen and stage state, wires
 * their signals, loads the saved data and starts watching whether SaveData can be written. Status
 * changes go through the `status` member and reach QML only through showStatus. showStatus emits a
 * change signal only when the shown line or the lasting reasons differ from what was last shown.
 * The destructor saves and stops every sample while all members still exist.
 */
#include "samplerbackend.h"

#include <QCoreApplication>

#include "store/hostfile.h"
#include "store/storagepaths.h"
#include "store/writablefolder.h"
#include "store/writablewatch.h"

// Uses the executable's folder as the data folder, with the native file dialogs.
SamplerBackend::SamplerBackend(QObject* parent)
    : SamplerBackend(QCoreApplication::applicationDirPath(), parent)
{
}

// Members are built in their declaration order. So the catalog exists before the stage reads its
// quick slides model, and playback's engine exists before clipSound takes it.
SamplerBackend::SamplerBackend(const QString& dataFolder, QObject* parent, FileChooser* chooser)
    : QObject(parent)
    , layout(dataFolder)
    , catalog(layout, chooser, this)
    , playback(layout, this)
    , clipSound(playback.engine(), layout.root(), this)
    , stageScreen(this)
    , stage(*catalog.quickSlidesModel(), layout, this)
{
    catalog.setObjectName(QStringLiteral("catalog"));
    playback.setObjectName(QStringLiteral("playback"));

    // Every choice of stage screen, even one that changes nothing, is passed on as
    // screenGeometryChanged, which the five stage screen properties follow.
    connect(&stageScreen, &StageScreen::changed, this, &SamplerBackend::screenGeometryChanged);

    // The wiring comes before loadAll and the preloads below, so any signal they emit already has
    // its receivers.
    connectCatalog();
    connectPlayback();
    connectStage();
    connectHostLink();

    catalog.loadAll();
    // The host text is read once here; afterwards only setSavedHost changes it.
    savedHost = loadHostText(layout.saveData());
    emit savedHostChanged();
    // Told now rather than at the first edit, in the middle of a show; and
    // whenever that changes during the run, not at the next save.
    const bool writable = isWritableFolder(layout.saveData());
    showCannotSave(!writable);
    // The watch is given the state just read and a one second interval, so the line follows
    // SaveData while the program runs.
    saveDataWatch = std::make_unique<WritableWatch>(layout.saveData(), writable, std::chrono::seconds(1));
    connect(saveDataWatch.get(), &WritableWatch::changed, this,
            [this](bool writableNow) { showCannotSave(!writableNow); });
    // Both sample lists are preloaded into the engine before the quick slots' clip sound is
    // prepared.
    playback.preloadSamples(*catalog.samplesModel());
    playback.preloadSamples(*catalog.fixedSamplesModel());
    prepareQuickSlotClips();
}

SamplerBackend::~SamplerBackend()
{
    saveAll();
    stopAllSamples();
}

void SamplerBackend::setSettingsMode(bool value)
{
    // An unchanged value emits nothing, so QML bindings are not evaluated again.
    if (value == settingsMode)
        return;
    settingsMode = value;
    emit settingsModeChanged();
}

void SamplerBackend::setSavedHost(const QString& text)
{
    // The text is stored without its surrounding white space, and that trimmed text is what QML
    // reads back.
    if (text == savedHost)
        return;
    savedHost = text.trimmed();
    emit savedHostChanged();
}

void SamplerBackend::setStatus(const QString& text)
{
    status.tell(text);
    showStatus();
}

void SamplerBackend::holdStatus(const QString& text)
{
    status.hold(text);
    showStatus();
}

void SamplerBackend::releaseStatus(const QString& text, const QString& replacement)
{
    status.release(text, replacement);
    showStatus();
}

void SamplerBackend::showCannotSave(bool cannotSave)
{
    // An empty notice takes the message off the line again.
    status.setNotice(cannotSave ? QStringLiteral("Changes will not be saved: the SaveData folder cannot be written.")
                                : QString());
    showStatus();
}

void SamplerBackend::showStatus()
{
    const QString line = status.line();
    if (line != statusText) {
        statusText = line;
        emit statusMessageChanged();
    }
    // The reasons are compared apart from the line, so a change in one does not signal the other.
    const QStringList reasons = status.lastingReasons();
    if (reasons != shownReasons) {
        shownReasons = reasons;
        emit lastingReasonsChanged();
    }
}

bool SamplerBackend::hasSecondScreen() const
{
    return StageScreen::hasSecondScreen();
}

QString SamplerBackend::absolutePath(const QString& storedPath) const
{
    return layout.absolute(storedPath);
}

QString SamplerBackend::urlForPath(const QString& storedPath) const
{
    return mediaFileUrl(absolutePath(storedPath));
}

bool SamplerBackend::isVideoPath(const QString& path) const
{
    return isVideoFileName(path);
}
