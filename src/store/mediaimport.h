#pragma once

#include <QString>

// The filters of the import dialogs.
inline constexpr char AudioImportFilter[] = "Audio files (*.mp3 *.wav *.m4a *.ogg *.flac)";
inline constexpr char MediaImportFilter[] =
    "Media files (*.jpg *.jpeg *.png *.bmp *.mp4 *.avi *.mov *.wmv *.m4v *.mkv *.webm)";

// Copies sourcePath into targetFolder under a collision-free name and returns
// the absolute path of the copy. A relative targetFolder lies below rootFolder.
// Throws std::runtime_error("file copy failed") when the copy fails, when
// sourcePath names no regular file (a folder, a named pipe, a device), or when
// targetFolder is blank or not strictly below rootFolder once links are
// resolved (a linked folder leading out never takes a copy).
QString copyFileTo(const QString& rootFolder, const QString& sourcePath,
                   const QString& targetFolder, const QString& baseName, int index);

// How long probeDuration waits for ffprobe, its start included.
inline constexpr int ProbeTimeoutMs = 2000;

// The length of a media file in seconds via ffprobe; 0 when unknown. Looks for
// "ffmpeg/ffprobe" in the data folder, then on PATH; waits at most timeoutMs.
double probeDuration(const QString& dataFolder, const QString& path, int timeoutMs = ProbeTimeoutMs);

// The ffprobe executable that probeDuration would run; empty when none.
QString ffprobeProgram(const QString& dataFolder);
// A tool of the ffmpeg suite ("ffmpeg", "ffprobe"), looked for as ffprobe is.
QString ffmpegToolProgram(const QString& dataFolder, const QString& tool);
// Where the data folder's own copy of such a tool would be ("ffmpeg/<tool>").
QString bundledFfmpegTool(const QString& dataFolder, const QString& tool);
