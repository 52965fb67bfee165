#pragma once

// Qt Multimedia's GStreamer integration, made by the first decoder or player
// of the process, starts GStreamer's device monitor for the whole run, and
// each of its device providers watches on a thread of its own: PulseAudio's
// and PipeWire's each on a connection of their own to the sound server
// (whose work at the process's exit can crash it), video4linux's for cameras
// plugged in. Nothing here asks Qt for a device on this platform: the
// outputs open the server's default output by themselves, and no camera is
// used. Ranking every provider out leaves the monitor with none to start,
// so the outputs' connections stay the process's only ones and no thread of
// the monitor's runs.
//
// Takes effect only when called before the process's first Qt Multimedia
// object; a no-op where Qt Multimedia does not run on GStreamer. Any thread.
void keepMediaDeviceMonitorIdle();
