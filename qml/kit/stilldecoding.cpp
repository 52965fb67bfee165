#include "stilldecoding.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace StillDecoding {

namespace {

bool isPalette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

} // namespace

QSize decodedSize(QSize upright, QSize box, Fit fit)
{
    if (upright.isEmpty())
        return upright;
    const double across = box.width() > 0 ? double(box.width()) / upright.width() : 0;
    const double down = box.height() > 0 ? double(box.height()) / upright.height() : 0;
    double scale = 0;
    if (across > 0 && down > 0)
        scale = fit == Fit::Cover ? std::max(across, down) : std::min(across, down);
    else
        scale = std::max(across, down);
    if (scale <= 0 || scale >= 1)
        return upright;
    return QSize(std::max(1, int(std::lround(upright.width() * scale))),
                 std::max(1, int(std::lround(upright.height() * scale))));
}

QImage read(const QString& path, QSize box, Fit fit, QSize* fullSize, QString* error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize stored = reader.size();
    QSize upright = turned ? stored.transposed() : stored;
    QSize target = decodedSize(upright, box, fit);
    // Qt scales a palette image in full colour, then dithers the result back
    // into a palette: black and white for a 1-bit one (a grey checker where
    // it was one colour). So such a still, or one whose kind the reader
    // cannot tell beforehand, is read whole and given full colour before it
    // is scaled. Any other is scaled by the reader, which decodes a JPEG
    // straight at a fraction of its size.
    const bool scaledByReader = !isPalette(reader.imageFormat()) && reader.imageFormat() != QImage::Format_Invalid;
    if (scaledByReader && target != upright)
        reader.setScaledSize(turned ? target.transposed() : target);
    QImage image;
    if (!reader.read(&image)) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    if (!upright.isValid()) {
        upright = image.size();
        target = decodedSize(upright, box, fit);
    }
    if (fullSize)
        *fullSize = upright;
    if (isPalette(image.format()))
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace StillDecoding
