/*
 * Defines the stage and audio logging categories the header declares.
 */
#include "backendlog.h"

Q_LOGGING_CATEGORY(lcStage, "vantrelo.stage")
Q_LOGGING_CATEGORY(lcAudio, "vantrelo.audio")
