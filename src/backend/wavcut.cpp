#include "wavcut.h"

#include <QFile>
#include <QtEndian>

namespace {

// Where the chunks before the sound end at the latest: a header and a list
// of tags.
constexpr qint64 HeadBytes = 64 * 1024;

bool writeSize(QFile& file, qint64 at, qint64 size)
{
    uchar bytes[4];
    qToLittleEndian(quint32(size), bytes);
    return file.seek(at) && file.write(reinterpret_cast<const char*>(bytes), 4) == 4;
}

} // namespace

bool cutWavAt(const QString& path, qint64 frames)
{
    QFile file(path);
    if (frames < 0 || !file.open(QIODevice::ReadWrite))
        return false;
    const qint64 fileSize = file.size();
    const QByteArray head = file.read(HeadBytes);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    qint64 frameBytes = 0;
    for (qint64 at = 12; at + 8 <= head.size();) {
        const QByteArray id = head.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(head.constData() + at + 4);
        if (id == "fmt " && at + 8 + 14 <= head.size())
            frameBytes = qFromLittleEndian<quint16>(head.constData() + at + 8 + 12);  // block align
        if (id == "data") {
            const qint64 start = at + 8;
            // Only the last chunk, whole as its header says, is cut.
            if (frameBytes <= 0 || start + size != fileSize)
                return false;
            const qint64 bytes = frames * frameBytes;
            if (bytes >= size)
                return true;
            return writeSize(file, at + 4, bytes) && writeSize(file, 4, start + bytes - 8)
                && file.resize(start + bytes);
        }
        at += 8 + size + (size & 1);
    }
    return false;
}
