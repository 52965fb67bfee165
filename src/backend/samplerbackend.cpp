#include "samplerbackend.h"

#include <QCoreApplication>

#include "store/hostfile.h"
#include "store/storagepaths.h"
#include "store/writablefolder.h"
#include "store/writablewatch.h"

SamplerBackend::SamplerBackend(QObject* parent)
    : SamplerBackend(QCoreApplication::applicationDirPath(), parent)
{
}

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

    connect(&stageScreen, &StageScreen::changed, this, &SamplerBackend::screenGeometryChanged);

    connectCatalog();
    connectPlayback();
    connectStage();
    connectHostLink();

    catalog.loadAll();
    savedHost = loadHostText(layout.saveData());
    emit savedHostChanged();
    // Told now rather than at the first edit, in the middle of a show; and
    // whenever that changes during the run, not at the next save.
    const bool writable = isWritableFolder(layout.saveData());
    showCannotSave(!writable);
    saveDataWatch = std::make_unique<WritableWatch>(layout.saveData(), writable, std::chrono::seconds(1));
    connect(saveDataWatch.get(), &WritableWatch::changed, this,
            [this](bool writableNow) { showCannotSave(!writableNow); });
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
    if (value == settingsMode)
        return;
    settingsMode = value;
    emit settingsModeChanged();
}

void SamplerBackend::setSavedHost(const QString& text)
{
    if (text == savedHost)
        return;
    savedHost = text.trimmed();
    emit savedHostChanged();
}

void SamplerBackend::setStatus(const QString& text)
{
    message = text;
    showStatus();
}

void SamplerBackend::showCannotSave(bool cannotSave)
{
    cannotSaveNotice = cannotSave
        ? QStringLiteral("Changes will not be saved: the SaveData folder cannot be written.")
        : QString();
    showStatus();
}

void SamplerBackend::showStatus()
{
    // The notice that nothing can be saved stays on the line while it holds,
    // first, so that no later message (the sound output failing at start, a
    // long path) hides it or pushes it out of sight.
    QString line = message;
    if (!cannotSaveNotice.isEmpty())
        line = message.isEmpty() ? cannotSaveNotice : cannotSaveNotice + QStringLiteral(" \u00b7 ") + message;
    if (line == statusText)
        return;
    statusText = line;
    emit statusMessageChanged();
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
