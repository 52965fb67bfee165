#pragma once

#include <QtGlobal>

inline constexpr int HostConnectTimeoutMs = 7000;  // connect timer
inline constexpr int HostCloseTimeoutMs = 3000;    // a close the host never completes
inline constexpr int HostFramesPerTurn = 8;        // frames taken per event-loop turn
inline constexpr qint64 HostMaxUnwrittenBytes = 1024 * 1024;  // a host that stops reading is dropped
