#pragma once

// Qt Multimedia's GStreamer integration, made by the first decoder or player
// of the process, starts GStreamer's device monitor for the whole run. Its
// PulseAudio and PipeWire providers each hold a connection of their own to
// the sound server, listened to on a thread of their own (whose work at the
// process's exit can crash it). Nothing here asks Qt for a sound device: the
// outputs connect by themselves. Ranking those providers out keeps the
// outputs' connections the process's only ones; the monitor still starts,
// with the providers that hold no connection (ALSA's cards, cameras).
//
// Takes effect only when called before the process's first Qt Multimedia
// object; a no-op where Qt Multimedia does not run on GStreamer. Any thread.
void keepMediaDeviceWatchOffTheServer();
