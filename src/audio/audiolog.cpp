#include "audiolog.h"

Q_LOGGING_CATEGORY(lcAudioOutput, "vantrelo.audio.output")
