#include "app/pointerfile.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace PointerFile {

std::optional<QCursor> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(1024 * 1024);
    auto word = [&](int at) { return int(quint8(bytes[at])) | (int(quint8(bytes[at + 1])) << 8); };
    // Header: reserved 0, type 2 (cursor), count; then the first directory entry.
    if (bytes.size() < 22 || word(0) != 0 || word(2) != 2 || word(4) < 1)
        return std::nullopt;
    const int hotX = word(6 + 4);
    const int hotY = word(6 + 6);
    // The picture decodes as an icon: same layout, only the type word differs.
    QByteArray asIcon = bytes;
    asIcon[2] = 1;
    QImage image;
    if (!image.loadFromData(asIcon, "ico") || image.isNull())
        return std::nullopt;
    if (hotX >= image.width() || hotY >= image.height())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace PointerFile
