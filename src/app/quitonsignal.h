#pragma once

// On Unix, SIGTERM, SIGINT and SIGHUP end the event loop normally (so all data
// is saved on the way out) instead of killing the process.
void quitOnTerminationSignals();
