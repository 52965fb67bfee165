#pragma once

#include <QLoggingCategory>

// The host link: why a connection ended, beyond the status line's words.
Q_DECLARE_LOGGING_CATEGORY(lcHostLink)
