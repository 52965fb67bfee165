#pragma once

#include <QString>

// Cuts a WAV file of PCM as ffmpeg writes it (its sound the last chunk) to
// its first `frames` frames: the sizes in its header and the file shortened
// alike. A file that long or shorter is left as it is. False where the file
// is no such WAV or cannot be changed; it is then left whole.
bool cutWavAt(const QString& path, qint64 frames);
