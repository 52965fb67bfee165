#pragma once

#include <QList>
#include <QString>

#include "store/records.h"

// Lays out a slide library in the data folder `base`, with every media and
// cue file it names (the backend loads only slides whose files exist): small
// real pictures for the stills, placeholder bytes for videos and sounds,
// which the benchmarks never decode; the library goes to SaveData/slides.json.
void layOutLibrary(const QString& base, const QList<SlideData>& library);

// Writes the large data folder the start-up benchmarks load into `base`:
// 200 samples, a library of 1,000 slides of 20 media each (makeLargeLibrary)
// and the first twelve slides in the quick slots; every file named is present.
void writeLargeDataFolder(const QString& base);

// What writeLargeDataFolder writes, for checking a load.
constexpr int LargeSampleCount = 200;
constexpr int LargeSlideCount = 1000;
