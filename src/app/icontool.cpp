// Draws the program's icon, the character 中 in a 田字格 writing grid on a green tile, and
// writes it as an ICO file. Run at build time: the icon is made, never stored.
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x9E, 0x4F));
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);

    const QRectF grid(8, 8, 48, 48);
    p.setBrush(QColor(0xFF, 0xFF, 0xF4));
    p.setPen(QPen(QColor(0xC8, 0x30, 0x30), 2));
    p.drawRect(grid);
    QPen guide(QColor(0xE8, 0x90, 0x90), 1, Qt::DashLine);
    p.setPen(guide);
    p.drawLine(QPointF(32, 8), QPointF(32, 56));
    p.drawLine(QPointF(8, 32), QPointF(56, 32));

    QPen stroke(QColor(0x20, 0x20, 0x20), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(stroke);
    p.setBrush(Qt::NoBrush);
    QPainterPath box;
    box.moveTo(17, 23);
    box.lineTo(17, 41);
    box.moveTo(17, 23);
    box.lineTo(47, 23);
    box.lineTo(47, 41);
    box.moveTo(17, 40);
    box.lineTo(47, 40);
    p.drawPath(box);
    p.drawLine(QPointF(32, 13), QPointF(32, 52));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: miroka-icon OUTPUT.ico\n");
        return 2;
    }
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "ico");
    if (!writer.write(drawIcon(64))) {
        std::fprintf(stderr, "miroka-icon: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
