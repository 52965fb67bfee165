/*
 * Chooses the stage screen at construction and again whenever a screen is added or removed. It
 * keeps the chosen screen and its rectangle for the header's getters and signals each choice.
 */
#include "stagescreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "backendlog.h"

StageScreen::StageScreen(QObject* parent) : QObject(parent)
{
    choose(nullptr);
    // Without a QGuiApplication the choice is made once and never made again.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this] { choose(nullptr); });
        // screenRemoved passes the leaving screen, which choose leaves out.
        connect(app, &QGuiApplication::screenRemoved, this, &StageScreen::choose);
    }
}

bool StageScreen::hasSecondScreen()
{
    return QGuiApplication::screens().size() > 1;
}

// A screen being removed may still be listed while its signal runs.
void StageScreen::choose(QScreen* leaving)
{
    QList<QScreen*> screens = QGuiApplication::screens();
    screens.removeAll(leaving);
    QScreen* screen = pickStageScreen(screens, QGuiApplication::primaryScreen());
    // With no screen at all, the previous choice and rectangle stay.
    if (!screen)
        return;
    if (screen != chosen)
        qCInfo(lcStage) << "stage screen" << screen->name() << screen->geometry();
    chosen = screen;
    geometry = screen->geometry();
    emit changed();
}
