#pragma once

inline constexpr int QuickSlideCount = 12;        // quick slots
inline constexpr int MaxActivePlaybacks = 24;      // sounds at once

// The fixed samples by index.
inline constexpr const char* FixedSampleNames[4] = {"P1", "OK", "NO", "Timer"};
