/*
 * Defines the host link's logging category that the header declares.
 */
#include "hostlinklog.h"

Q_LOGGING_CATEGORY(lcHostLink, "vantrelo.hostlink")
