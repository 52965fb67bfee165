#pragma once

#include <QLoggingCategory>

// How a looping clip's picture meets each seam of its sound: when it was
// cued and released, and what was ready.
Q_DECLARE_LOGGING_CATEGORY(lcClipSeams)
