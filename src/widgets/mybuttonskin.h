#pragma once

#include <QColor>
#include <QImage>

// The default look of the skinned push button: five frames of 30 × 21 pixels side by side
// (normal, focused, hover, pressed, disabled), drawn here so that no picture file is needed.
// Rounded corners are cut out with the transparent key colour #FF00FF. Inside each frame the
// columns between the corners are alike, and so are the rows between the top shine and the
// bottom shade, so the button can be stretched by tiling without seams.
class MyButtonSkin
{
public:
    static constexpr int kFrameWidth = 30;
    static constexpr int kHeight = 21;
    static constexpr int kFrames = 5;
    static constexpr int kRadius = 6; // the rounded corner; corner sizes of 7 keep it whole
    static constexpr QRgb kTransparent = 0xFFFF00FF;
    // The colours of the default theme: a warm gold face in a red rim.
    static constexpr QRgb kDefaultFace = 0xFFF7D774;
    static constexpr QRgb kDefaultBorder = 0xFFD7261E;

    // The five frames for a face and a rim colour; the hover, pressed and disabled frames are
    // lighter, deeper and paler versions of them.
    static QImage draw(const QColor &face = QColor::fromRgb(kDefaultFace),
                       const QColor &border = QColor::fromRgb(kDefaultBorder));
};
