#include "samplerbackend.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "backendlog.h"
#include "stagescreen.h"

SamplerBackend::SamplerBackend(QObject* parent)
    : SamplerBackend(QCoreApplication::applicationDirPath(), parent)
{
}

SamplerBackend::SamplerBackend(const QString& dataFolder, QObject* parent, FileChooser* chooser)
    : QObject(parent)
    , layout(dataFolder)
    , saves(this)
    , playback(layout, this)
    , fileChooser(chooser ? chooser : &nativeFileChooser)
{
    playback.setObjectName(QStringLiteral("playback"));
    saves.setObjectName(QStringLiteral("saves"));
    connectSaves();
    quickSlides.setLayout(layout);
    librarySlides.setLayout(layout);
    previewItems.setLayout(layout);

    chooseStageScreen(nullptr);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this] { chooseStageScreen(nullptr); });
        connect(app, &QGuiApplication::screenRemoved, this, &SamplerBackend::chooseStageScreen);
    }

    connectPlayback();
    connectHostLink();

    loadAll();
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

// A screen being removed may still be listed while its signal runs.
void SamplerBackend::chooseStageScreen(QScreen* leaving)
{
    QList<QScreen*> screens = QGuiApplication::screens();
    screens.removeAll(leaving);
    QScreen* screen = pickStageScreen(screens, QGuiApplication::primaryScreen());
    if (!screen)
        return;
    if (screen != stageScreen)
        qCInfo(lcStage) << "stage screen" << screen->name() << screen->geometry();
    stageScreen = screen;
    stageRect = screen->geometry();
    emit screenGeometryChanged();
}

bool SamplerBackend::hasSecondScreen() const
{
    return QGuiApplication::screens().size() > 1;
}
