// Renders the program's mark (an SVG kept with the sources) into the pictures the desktop and
// the windows use: an ICO file for the windows, PNG files of one size each for the icon theme.
// Run at build time: the pictures are made, never stored.
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage render(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    return image;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: miroka-icon MARK.svg OUTPUT.ico\n"
                 "       miroka-icon MARK.svg OUTPUT.png SIZE\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return usage();
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "miroka-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    int size = 64;
    if (argc == 4) {
        bool ok = false;
        size = QString::fromLocal8Bit(argv[3]).toInt(&ok);
        if (!ok || size < 8 || size > 1024)
            return usage();
    }
    QImageWriter writer(output, argc == 4 ? "png" : "ico");
    if (!writer.write(render(svg, size))) {
        std::fprintf(stderr, "miroka-icon: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
