#pragma once

#include <QtQml/qqml.h>

#include "clips/clipplayer.h"

// The clip engine's player as the QML type ClipPlayer (the engine itself is
// a library of its own, free of QML).
struct ClipPlayerForeign
{
    Q_GADGET
    QML_FOREIGN(ClipPlayer)
    QML_NAMED_ELEMENT(ClipPlayer)
};
