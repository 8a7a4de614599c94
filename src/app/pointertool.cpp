// Draws the program's mouse pointer, a red arrow with a gold rim and a small star, and writes
// it as a cursor file (ICO layout, type 2, with the hot spot at the arrow's tip). Run at build
// time: the pointer is made, never stored.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kSize = 32;
constexpr int kHotX = 2;
constexpr int kHotY = 2;

QImage drawPointer()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath arrow;
    arrow.moveTo(kHotX, kHotY);
    arrow.lineTo(kHotX, 24);
    arrow.lineTo(8, 19);
    arrow.lineTo(12, 28);
    arrow.lineTo(16, 26);
    arrow.lineTo(12, 17.5);
    arrow.lineTo(19, 17.5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x8B, 0x1A, 0x1A), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xE0, 0x2B, 0x2B));
    p.drawPath(arrow);
    p.setPen(QPen(QColor(0xFF, 0xD7, 0x00), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(kHotX + 2, kHotY + 5), QPointF(kHotX + 2, 19));

    // A little gold star beside the tip: the pointer of a children's program.
    QPainterPath star;
    const QPointF c(24.5, 7.5);
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? 2.3 : 5.5;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(0xB8, 0x86, 0x0B), 0.8));
    p.setBrush(QColor(0xFF, 0xD7, 0x00));
    p.drawPath(star);
    return image;
}

void putWord(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: miroka-pointer OUTPUT.cur\n");
        return 2;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(drawPointer())) {
        std::fprintf(stderr, "miroka-pointer: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    // An icon file becomes a cursor file by its type word and, in its one directory entry,
    // the hot spot in place of the planes and bit count.
    QByteArray bytes = buffer.data();
    putWord(bytes, 2, 2);
    putWord(bytes, 6 + 4, kHotX);
    putWord(bytes, 6 + 6, kHotY);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "miroka-pointer: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
