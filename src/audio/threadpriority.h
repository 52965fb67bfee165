#pragma once

// Asks the system to run the calling thread ahead of ordinary work, so that
// a busy machine delays the sound's next write as little as possible: on
// Linux real-time scheduling where the process is allowed it, else a higher
// priority (lower nice value) where it is allowed that; elsewhere Qt's time-
// critical priority. False when the thread keeps the priority it had.
bool raiseCurrentThreadForAudio();
