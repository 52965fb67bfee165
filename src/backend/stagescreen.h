#pragma once

#include <QList>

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
