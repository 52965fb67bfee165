#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include "ownerthread.h"

class QScreen;

// The stage screen: the first screen that is not the primary one, else the
// primary; null when there is no screen at all.
inline QScreen* pickStageScreen(const QList<QScreen*>& screens, QScreen* primary)
{
    for (QScreen* screen : screens) {
        if (screen != primary)
            return screen;
    }
    return screens.contains(primary) ? primary : nullptr;
}

// The screen the stage uses and its rectangle on the virtual desktop: chosen
// at construction and again whenever a screen is added or removed (not when
// a screen's geometry alone changes). `changed` follows every choice, also
// one that changes nothing; with no screen at all nothing is chosen.
//
// Thread: the GUI thread.
class StageScreen : public QObject {
    Q_OBJECT
public:
    explicit StageScreen(QObject* parent = nullptr);

    QScreen* screen() const
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        return chosen.data();
    }
    // 80, 80, 1280 × 720 until a screen has been read.
    QRect rect() const
    {
        VANTRELO_ASSERT_OWNER_THREAD();
        return geometry;
    }
    // More than one screen is attached.
    static bool hasSecondScreen();

signals:
    void changed();

private:
    // Picks among the screens but `leaving` (may be null).
    void choose(QScreen* leaving);

    QPointer<QScreen> chosen;
    QRect geometry{80, 80, 1280, 720};
};
