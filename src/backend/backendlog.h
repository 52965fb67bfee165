#pragma once

#include <QLoggingCategory>

// The stage (screens, media and their cue sounds) as the backend drives it.
Q_DECLARE_LOGGING_CATEGORY(lcStage)
// Sounds as the backend plays them through the audio engine.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
