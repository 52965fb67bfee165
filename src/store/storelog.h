#pragma once

#include <QLoggingCategory>

// Failures of the content store that the status line does not fully tell.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
