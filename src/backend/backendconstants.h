#pragma once

inline constexpr int QuickSlideCount = 12;        // quick slots
inline constexpr int MaxActivePlaybacks = 24;      // sounds at once

// The fixed samples: their rows in the fixed-samples model, and their names.
namespace FixedSample {
enum Row : int { P1, Ok, No, Timer, Count };
}
inline constexpr const char* FixedSampleNames[FixedSample::Count] = {"P1", "OK", "NO", "Timer"};
