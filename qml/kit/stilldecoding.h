#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// How every view reads a still from its file: upright as its EXIF orientation
// says, in the file's own colours at any size, and no larger than asked.
// Any thread; no state.
namespace StillDecoding {

// How the decoded still meets the box it is decoded for.
enum class Fit {
    Inside, // the whole still within the box
    Cover,  // the box covered, the still cropped by its view
};

// The size a still of `upright` size is decoded at for `box`: its shape
// kept, never larger than the file. A side of the box of 0 or less bounds
// nothing; with neither, the still keeps its size.
QSize decodedSize(QSize upright, QSize box, Fit fit);

// The still at `path` decoded for `box`. `fullSize` gets its upright size in
// the file; a null image means it cannot be read, and `error` says why.
QImage read(const QString& path, QSize box, Fit fit, QSize* fullSize, QString* error);

} // namespace StillDecoding
