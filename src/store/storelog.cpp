/*
 * Defines the lcStore logging category under the name "vantrelo.store".
 */
#include "storelog.h"

Q_LOGGING_CATEGORY(lcStore, "vantrelo.store")
