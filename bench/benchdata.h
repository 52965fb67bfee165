#pragma once

#include <QString>

// Writes the large data folder the start-up benchmarks load into `base`:
// 200 samples, a library of 1,000 slides of 20 media each (every second media
// with a cue sound) and the first twelve slides in the quick slots; every file
// named is present (empty).
void writeLargeDataFolder(const QString& base);

// What writeLargeDataFolder writes, for checking a load.
constexpr int LargeSampleCount = 200;
constexpr int LargeSlideCount = 1000;
