#pragma once

#include <QtQml/qqml.h>

#include "clips/clipplayer.h"
#include "clips/clipsound.h"

// The clip engine's player as the QML type ClipPlayer, and the backend's
// clip sound it is handed as the type ClipSound (the engine itself is a
// library of its own, free of QML).
struct ClipPlayerForeign
{
    Q_GADGET
    QML_FOREIGN(ClipPlayer)
    QML_NAMED_ELEMENT(ClipPlayer)
};

struct ClipSoundForeign
{
    Q_GADGET
    QML_FOREIGN(ClipSound)
    QML_NAMED_ELEMENT(ClipSound)
    QML_UNCREATABLE("The backend gives its clip sound.")
};
