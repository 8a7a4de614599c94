#include "widgets/mybuttonskin.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

struct FrameLook
{
    QColor face;
    QColor border;
    int borderWidth = 1;
    bool sunken = false; // pressed: the shine moves to the bottom and the shade to the top
};

// The face colour of row y: a shine over the first rows below the rim, the plain face in the
// middle rows and a soft shade above the bottom rim.
QColor faceAt(const FrameLook &look, int y)
{
    constexpr int kShineRows = 6; // rows 1 to 6
    constexpr int kShadeFrom = MyButtonSkin::kHeight - 7; // rows 14 to 19
    const QColor white(Qt::white);
    const QColor deep = look.face.darker(125);
    const QColor shine = look.sunken ? deep : white;
    const QColor shade = look.sunken ? white : deep;
    if (y >= 1 && y <= kShineRows)
        return mix(look.face, shine,
                   (look.sunken ? 0.55 : 0.8) * (kShineRows + 1 - y) / kShineRows);
    if (y >= kShadeFrom && y < MyButtonSkin::kHeight - 1)
        return mix(look.face, shade,
                   (look.sunken ? 0.35 : 0.55) * (y - kShadeFrom + 1) / (kShineRows + 0.0));
    return look.face;
}

void drawFrame(QImage &image, int left, const FrameLook &look)
{
    constexpr int w = MyButtonSkin::kFrameWidth;
    constexpr int h = MyButtonSkin::kHeight;
    constexpr double r = MyButtonSkin::kRadius;
    for (int y = 0; y < h; ++y) {
        const QColor face = faceAt(look, y);
        for (int x = 0; x < w; ++x) {
            // Distance of the pixel's centre from the outline of the rounded rectangle.
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double dx = std::max({r - px, px - (w - r), 0.0});
            const double dy = std::max({r - py, py - (h - r), 0.0});
            const double inside = r - std::hypot(dx, dy);
            QRgb pixel;
            if (inside < 0.15)
                pixel = MyButtonSkin::kTransparent;
            else if (inside < look.borderWidth + 0.15)
                pixel = look.border.rgb();
            else
                pixel = face.rgb();
            image.setPixel(left + x, y, pixel);
        }
    }
}

} // namespace

QImage MyButtonSkin::draw(const QColor &face, const QColor &border)
{
    QImage image(kFrameWidth * kFrames, kHeight, QImage::Format_RGB32);
    const QColor paleGrey(0xEE, 0xEA, 0xE0);
    const FrameLook looks[kFrames] = {
        {face, border, 1, false}, // normal
        {face, border.darker(140), 2, false}, // focused: a firmer rim
        {mix(face, Qt::white, 0.4), mix(border, Qt::white, 0.2), 1, false}, // hover
        {face.darker(112), border.darker(140), 1, true}, // pressed
        {mix(face, paleGrey, 0.8), mix(border, paleGrey, 0.7), 1, false}, // disabled
    };
    for (int k = 0; k < kFrames; ++k)
        drawFrame(image, k * kFrameWidth, looks[k]);
    return image;
}
