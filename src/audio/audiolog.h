#pragma once

#include <QLoggingCategory>

// The sound engine's own notes: which output it uses, losses and stalls.
Q_DECLARE_LOGGING_CATEGORY(lcAudioOutput)
