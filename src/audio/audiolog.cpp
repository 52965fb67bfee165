#include "audiolog.h"

// Its debug notes (each retry while no output can be had, five a second)
// only when asked for: QT_LOGGING_RULES="vantrelo.audio.output.debug=true".
Q_LOGGING_CATEGORY(lcAudioOutput, "vantrelo.audio.output", QtInfoMsg)
