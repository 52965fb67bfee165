#include "cliplog.h"

// A note a seam, only when asked for:
// QT_LOGGING_RULES="vantrelo.clips.seams.debug=true".
Q_LOGGING_CATEGORY(lcClipSeams, "vantrelo.clips.seams", QtInfoMsg)
