#include "samplerbackend.h"

#include <QCoreApplication>

#include "store/writablefolder.h"

SamplerBackend::SamplerBackend(QObject* parent)
    : SamplerBackend(QCoreApplication::applicationDirPath(), parent)
{
}

SamplerBackend::SamplerBackend(const QString& dataFolder, QObject* parent, FileChooser* chooser)
    : QObject(parent)
    , layout(dataFolder)
    , saves(this)
    , playback(layout, this)
    , stageScreen(this)
    , stage(quickSlides, layout, this)
    , fileChooser(chooser ? chooser : &nativeFileChooser)
{
    playback.setObjectName(QStringLiteral("playback"));
    saves.setObjectName(QStringLiteral("saves"));
    connectSaves();
    quickSlides.setLayout(layout);
    librarySlides.setLayout(layout);

    connect(&stageScreen, &StageScreen::changed, this, &SamplerBackend::screenGeometryChanged);

    connectPlayback();
    connectStage();
    connectHostLink();

    loadAll();
    // Told now rather than at the first edit, in the middle of a show.
    if (!isWritableFolder(layout.saveData()))
        setStatus(QStringLiteral("Changes will not be saved: the SaveData folder cannot be written."));
    playback.preloadSamples(samples);
    playback.preloadSamples(fixedSamples);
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
    if (text == statusText)
        return;
    statusText = text;
    emit statusMessageChanged();
}

bool SamplerBackend::hasSecondScreen() const
{
    return StageScreen::hasSecondScreen();
}
