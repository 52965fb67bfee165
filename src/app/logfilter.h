#pragma once

#include <QtGlobal>

class QString;

// Whether a message of Qt's own is noise an operator should not have to read:
// only the exact message named in logfilter.cpp, with its category and level.
bool isSilencedMessage(QtMsgType type, const char* category, const QString& text);

// Installs a message handler that drops the silenced messages and hands every
// other one to the handler that was in place. Call once, first thing.
void installLogFilter();
