#pragma once

#include <QtGlobal>

// Whether the system holds news of a socket that the program has not taken
// yet: a connection attempt that has ended (made or refused), or, on a
// connected socket, bytes from the peer (or its end). A program held busy
// learns of these only when its event loop runs again; a time limit that
// falls due meanwhile asks here first. Never waits.
bool socketHasNews(qintptr descriptor, bool connecting);
