/*
 * Draws a push button from a skin picture that is cut into five frames of equal width, the shown
 * state picking one. The button tracks that state itself from mouse, key and focus events. The
 * skin comes from a set pixmap, else a skin redrawn in set colours, else a named label's pixmap,
 * else the built-in drawn skin. A picture that cannot be cut into frames is dropped until a size
 * or skin is set again. In a caption, & marks the access key, which becomes an Alt shortcut and is
 * underlined. Text is broken by characters to fit the width.
 */
#include "widgets/mybutton.h"

#include "widgets/mybuttonskin.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTextInset = 3; // the text area starts 3 pixels in
// The right edge keeps 6 pixels free, so with a width of 100 the text ends at 94 before any shift.
constexpr int kTextInsetRight = 6;
constexpr int kPictureGap = 3;
// TxtFix joins its lines with this string, and drawCaption splits on the same one.
constexpr QStringView kLineBreak = u"\r\n";

// Rounds halves away from zero, so 2.5 gives 3; used for frame widths and centring.
int rounded(double value)
{
    return int(std::lround(value));
}

// Copies whole tiles of the source part of the skin over the target area, from its top left;
// the last row and column of tiles are cut at the area's edge.
void tile(QPainter &painter, const QRect &target, const QImage &skin, const QRect &source)
{
    // With an empty target or source there is nothing to draw, and a zero step would never end the
    // loops.
    if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // Example: a 50-pixel-wide target and a 20-pixel source draw tiles at offsets 0, 20 and 40,
    // the last one clipped to 10 pixels.
    for (int y = target.top(); y <= target.bottom(); y += source.height())
        for (int x = target.left(); x <= target.right(); x += source.width())
            painter.drawImage(QPoint(x, y), skin, source);
    painter.restore();
}

// A corner of the skin with its key-coloured pixels made transparent.
QImage keyedOut(const QImage &skin, const QRect &source)
{
    // Converted to 32-bit ARGB so that each pixel can be read and written as a QRgb through
    // scanLine.
    QImage corner = skin.copy(source).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < corner.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(corner.scanLine(y));
        // The alpha byte is forced to full before the comparison, so a pixel matches the key
        // whatever its alpha; a matching pixel becomes fully transparent.
        for (int x = 0; x < corner.width(); ++x)
            if ((line[x] | 0xFF000000) == MyButton::kTransparentKey)
                line[x] = 0;
    }
    return corner;
}

// The picture in one colour, keeping only its shape.
QImage silhouette(const QImage &picture, const QColor &colour)
{
    QImage shape = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    // SourceIn keeps each pixel's alpha and replaces its colour, so the fill takes the picture's
    // shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), colour);
    return shape;
}

} // namespace

MyButton::MyButton(QWidget *parent) : QPushButton(parent)
{
    // A new button starts with the default skin name and the drawn skin, painted over the
    // palette's button colour.
    m_skinPictureName = kDefaultSkinName.toString();
    m_ownSkin = defaultSkin();
    m_backColor = palette().color(QPalette::Button);
    setMouseTracking(true);
    // Opaque painting holds because paintEvent first fills the whole rectangle with m_backColor.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A caption never set follows the control's name.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        if (!m_textSet) {
            setText(name);
            // setText marks the caption as set, so the flag is cleared again; later name changes
            // keep updating the caption until setText is called from outside.
            m_textSet = false;
        }
    });
}

MyButton::MyButton(const QString &name, QWidget *parent) : MyButton(parent)
{
    setObjectName(name);
}

MyButton::MyButton(const QString &name, const QString &text, QWidget *parent) : MyButton(parent)
{
    setObjectName(name);
    setText(text);
}

// --- Caption and access key -----------------------------------------------------------------

QString MyButton::accessKeyOf(const QString &caption)
{
    // Example: "&&A&b" skips the doubled ampersand and returns "b"; in "& x" the ampersand before
    // the space is skipped; a trailing & has no next character and is never examined.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        const QChar next = caption.at(i + 1);
        if (next == u'&') {
            ++i; // a doubled ampersand is an ampersand
            continue;
        }
        if (next == u' ')
            continue;
        return QString(next);
    }
    return QString();
}

void MyButton::setText(const QString &text)
{
    m_textSet = true;
    QAbstractButton::setText(text);
    // Qt would also take "& " as a key; only the access key rule of the caption counts.
    m_accessKey = accessKeyOf(text);
    // The shortcut is Alt plus the key character in upper case taken as a Qt key code, which
    // matches Qt::Key for Latin letters and digits; a caption without a key clears the shortcut.
    setShortcut(m_accessKey.isEmpty()
                    ? QKeySequence()
                    : QKeySequence(
                        QKeyCombination(Qt::ALT, Qt::Key(m_accessKey.toUpper().at(0).unicode()))));
    update();
}

// Follows the rules of accessKeyOf, but builds the text without markers and records where the key
// character lands: "A&&B&c" shows "A&Bc" with index 3.
QString MyButton::shownCaption(int *accessKeyIndex) const
{
    const QString caption = text();
    QString shown;
    int keyIndex = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&' && i + 1 < caption.size()) {
            const QChar next = caption.at(i + 1);
            if (next == u'&') {
                shown.append(u'&');
                ++i;
                continue;
            }
            if (next != u' ') {
                // Only the first marker counts, as in accessKeyOf.
                if (keyIndex < 0)
                    keyIndex = int(shown.size());
                continue; // the marker itself is not shown
            }
        }
        shown.append(c);
    }
    if (accessKeyIndex)
        *accessKeyIndex = keyIndex;
    return shown;
}

// --- Skin -----------------------------------------------------------------------------------

QImage MyButton::defaultSkin()
{
    return MyButtonSkin::draw();
}

void MyButton::setSkinPictureName(const QString &name)
{
    m_skinPictureName = name;
    // An empty name turns the skin off: skinImage then returns nothing, and only the caption is
    // drawn.
    if (name.isEmpty()) {
        m_skinBox = nullptr;
        m_ownSkin = QImage();
    } else if (isVisible()) {
        resolveSkinName();
    }
    Refresh();
}

bool MyButton::resolveSkinName()
{
    if (m_skinPictureName.isEmpty())
        return false;
    QWidget *top = window();
    // The named control may be the window itself or a control inside it.
    QWidget *found = top->objectName() == m_skinPictureName
        ? top
        : top->findChild<QWidget *>(m_skinPictureName);
    // A name that names no control keeps the skin as it is.
    return found && setSkinPicture(found).number == 0;
}

MyButton::Error MyButton::setSkinPicture(QWidget *pictureBox)
{
    // Only a QLabel can hold the skin; anything else returns kInvalidSkinError and the current
    // skin stays.
    auto *box = qobject_cast<QLabel *>(pictureBox);
    if (!box)
        return {kInvalidSkinError, kSkinPictureSource.toString()};
    m_skinBox = box;
    // The stored name follows the box, so a later resolveSkinName finds the same control.
    m_skinPictureName = box->objectName();
    m_skinDropped = false;
    Refresh();
    return {};
}

QLabel *MyButton::SkinPicture() const
{
    return m_skinBox.data();
}

QImage MyButton::skinImage() const
{
    // A dropped skin, or an empty name, hides every other source, even a set pixmap.
    if (m_skinDropped || m_skinPictureName.isEmpty())
        return QImage();
    // After that the order is: an explicit picture, then the colours redrawn into m_recoloured,
    // then the label's pixmap, then the built-in skin.
    if (!m_skinImage.isNull())
        return m_skinImage.toImage();
    if (!m_recoloured.isNull())
        return m_recoloured;
    if (m_skinBox)
        return m_skinBox->pixmap().toImage();
    return m_ownSkin;
}

void MyButton::setSkinFaceColor(const QColor &colour)
{
    m_skinFace = colour;
    // The skin is redrawn only when at least one colour is set, and a missing colour takes the
    // skin's default; with neither set, the recoloured skin is cleared.
    m_recoloured = m_skinFace.isValid() || m_skinBorder.isValid() ? MyButtonSkin::draw(
                       m_skinFace.isValid() ? m_skinFace : QColor(MyButtonSkin::kDefaultFace),
                       m_skinBorder.isValid() ? m_skinBorder : QColor(MyButtonSkin::kDefaultBorder))
                                                                  : QImage();
    update();
}

void MyButton::setSkinBorderColor(const QColor &colour)
{
    m_skinBorder = colour;
    // Rebuilds the recoloured skin from the stored face colour and the new border.
    setSkinFaceColor(m_skinFace);
}

void MyButton::setSkinTextColor(const QColor &colour)
{
    m_skinText = colour;
    update();
}

void MyButton::setSkinImage(const QPixmap &picture)
{
    m_skinImage = picture;
    m_skinDropped = false;
    update();
}

// The skin file changed or went: forget what the old one set, then let the style take up the
// new one's values again (it sets them before this event arrives, so they cannot be told from
// stale ones).
void MyButton::skinFileChanged()
{
    m_skinFace = QColor();
    m_skinBorder = QColor();
    m_skinText = QColor();
    m_skinImage = QPixmap();
    m_recoloured = QImage();
    // Only a style-sheet style is polished again; with other styles the cleared values stay empty.
    if (style()->inherits("QStyleSheetStyle"))
        style()->polish(this);
    update();
}

// --- Properties -----------------------------------------------------------------------------

void MyButton::setSizeCW(int pixels)
{
    m_sizeCW = pixels;
    // A new corner size gives a dropped skin another chance, since paintEvent checks it again.
    m_skinDropped = false;
    Refresh();
}

void MyButton::setSizeCH(int pixels)
{
    m_sizeCH = pixels;
    m_skinDropped = false;
    Refresh();
}

void MyButton::setFillWithColor(bool on)
{
    m_fillWithColor = on;
    Refresh();
}

void MyButton::setTextColorEnabled(const QColor &colour)
{
    m_textColorEnabled = colour;
    Refresh();
}

void MyButton::setTextColorDisabled(const QColor &colour)
{
    m_textColorDisabled = colour;
    Refresh();
}

void MyButton::setTextColorDisabled2(const QColor &colour)
{
    m_textColorDisabled2 = colour;
    Refresh();
}

void MyButton::setTextAlign(int align)
{
    m_textAlign = align;
    Refresh();
}

void MyButton::setDisplaceText(int pixels)
{
    m_displaceText = pixels;
    Refresh();
}

void MyButton::setDrawFocus(int inset)
{
    m_drawFocus = inset;
    Refresh();
}

void MyButton::setDisableHover(bool on)
{
    m_disableHover = on;
    Refresh();
}

void MyButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    Refresh();
}

void MyButton::setPicturePos(int place)
{
    m_picturePos = place;
    Refresh();
}

void MyButton::setPictureTColor(const QColor &colour)
{
    m_pictureTColor = colour;
    Refresh();
}

void MyButton::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    Refresh();
}

void MyButton::GetRgb(const QColor &colour, int &red, int &green, int &blue)
{
    red = colour.red();
    green = colour.green();
    blue = colour.blue();
}

QSize MyButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The hint is 16 pixels wider than the shown caption, and as high as the skin or the font
    // height plus 8, whichever is greater.
    return {metrics.horizontalAdvance(shownCaption(nullptr)) + 16,
            std::max(MyButtonSkin::kHeight, metrics.height() + 8)};
}

// --- Painting -------------------------------------------------------------------------------

void MyButton::Refresh()
{
    // Keeps the stored state within Normal..Disabled, falling back to Normal, and then repaints.
    if (m_painted < Normal || m_painted > Disabled)
        m_painted = Normal;
    update();
}

int MyButton::shownState() const
{
    // Disabled wins over everything, then a press made without the mouse (isDown), then the state
    // tracked from events.
    if (!isEnabled())
        return Disabled;
    if (isDown()) // pressed through the accessibility bus or a shortcut
        return Pressed;
    return m_painted;
}

void MyButton::paintState(int state)
{
    // With hover turned off, Hover is never stored, so the previous frame stays.
    if (m_disableHover && state == Hover)
        return;
    m_painted = state;
    update();
}

QString MyButton::TxtFix(const QString &text, int width) const
{
    return TxtFix(text, width, fontMetrics());
}

QString MyButton::TxtFix(const QString &text, int width, const QFontMetrics &metrics)
{
    QStringList lines;
    QString rest = text;
    // Breaks greedily by characters: each line takes the longest prefix that fits. With room for
    // three characters, "abcdefg" becomes "abc", "def" and "g".
    while (!rest.isEmpty()) {
        qsizetype fits = 0;
        while (fits < rest.size() && metrics.horizontalAdvance(rest.left(fits + 1)) <= width)
            ++fits;
        if (fits == 0) {
            lines.append(rest); // a character wider than the width: no more breaking
            break;
        }
        lines.append(rest.left(fits));
        rest = rest.mid(fits);
    }
    return lines.join(kLineBreak);
}

void MyButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int state = shownState();
    painter.fillRect(rect(), m_backColor);

    QImage skin = skinImage();
    // The skin holds five frames side by side, so a 100-pixel-wide skin gives 20-pixel frames.
    const int frameWidth = skin.isNull() ? 0 : rounded(skin.width() / 5.0);
    // The corner sizes must fit inside a frame, and the frame of Disabled must end inside the
    // picture.
    if (!skin.isNull()
        && (frameWidth < 1 || skin.height() < 1 || m_sizeCW < 0 || m_sizeCH < 0
            || m_sizeCW > frameWidth || m_sizeCH > skin.height()
            || frameWidth * Disabled > skin.width())) {
        // The picture cannot be cut into frames: from now on the button is drawn without it.
        m_skinDropped = true;
        skin = QImage();
    }
    // A skin text colour from the style overrides TextColorEnabled; the disabled colours are not
    // overridden.
    const QColor textColour = m_skinText.isValid() ? m_skinText : m_textColorEnabled;
    // Without a skin, only the caption is drawn, across the whole button.
    if (skin.isNull()) {
        drawCaption(painter, rect(), state == Disabled ? m_textColorDisabled : textColour);
        return;
    }
    drawSkin(painter, skin, state);

    const int W = width();
    const int H = height();
    // While pressed, the text area and most picture places move by m_displaceText to the right and
    // down.
    const int shift = state == Pressed ? m_displaceText : 0;
    int L = kTextInset + shift;
    int T = kTextInset + shift;
    int Rt = W - kTextInsetRight + shift;
    int B = H - kTextInset + shift;
    bool withText = true;
    if (!m_picture.isNull()) {
        const int pw = m_picture.width();
        const int ph = m_picture.height();
        const int th = fontMetrics().height(); // the height of "I" in the button's font
        int left = 0;
        // Centred vertically for the left and right places: a 16-pixel picture in a 30-pixel
        // button starts at 7.
        int top = rounded((H - ph) / 2.0) + shift;
        switch (m_picturePos) {
        case PictureAbove:
            left = rounded((W - pw) / 2.0) + L - m_sizeCW;
            // The picture and a text band 1.2 font heights tall are stacked and centred together;
            // the band starts 3 pixels below the picture.
            top = rounded(((H - ph - 3) - th) / 2.0) + T - m_sizeCH;
            T = top + ph + kPictureGap;
            B = T + rounded(1.2 * th);
            break;
        case PictureBelow:
            left = rounded((W - pw) / 2.0) + L - m_sizeCW;
            T = rounded(((H - ph - 3) - th) / 2.0) + T - m_sizeCH;
            B = T + rounded(1.2 * th);
            top = B + kPictureGap;
            break;
        case PictureRight:
            // With W 100 the text ends at 94; a 16-pixel picture then goes at 75, and the text
            // ends at 72.
            left = Rt + L - pw - 6;
            Rt = left - kPictureGap;
            break;
        case PictureAlone:
            left = rounded((W - pw) / 2.0) + m_displaceText;
            withText = false;
            break;
        default: // PictureLeft
            // With L 3 and a 16-pixel picture, the picture sits at 6 and the text starts at 25
            // (2×3+16+3).
            left = L + kPictureGap;
            L = 2 * L + pw + kPictureGap;
            break;
        }
        drawPicture(painter, {left, top});
    }
    if (withText) {
        // QRect's two-point form includes both corners, so the right and bottom edges stop one
        // pixel short of Rt and B.
        const QRect area(QPoint(L, T), QPoint(Rt - 1, B - 1));
        if (state == Disabled) {
            // When the two disabled colours differ, the second is drawn first, one pixel down and
            // to the right, which gives an engraved caption.
            if (m_textColorDisabled2 != m_textColorDisabled)
                drawCaption(painter, area.translated(1, 1), m_textColorDisabled2);
            drawCaption(painter, area, m_textColorDisabled);
        } else {
            drawCaption(painter, area, textColour);
        }
    }
    // The dotted focus rectangle is inset by m_drawFocus on each side; 0 turns it off.
    if ((state == Focused || state == Pressed) && m_drawFocus > 0) {
        painter.setPen(QPen(state == Disabled ? m_textColorDisabled : textColour, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(m_drawFocus, m_drawFocus),
                               QPoint(W - m_drawFocus - 1, H - m_drawFocus - 1)));
    }
}

void MyButton::drawSkin(QPainter &painter, const QImage &skin, int state)
{
    const int W = width();
    const int H = height();
    const int D = skin.height();
    const int w = rounded(skin.width() / 5.0);
    // The state value picks the frame: it spans from F = w*(state-1) to R = w*state.
    const int F = w * (state - 1);
    const int R = w * state;
    const int cw = m_sizeCW;
    const int ch = m_sizeCH;
    // cw and ch are the corner sizes; the middle is whatever the corners and edges leave.
    const QRect middle(cw, ch, W - 2 * cw, H - 2 * ch);
    if (m_fillWithColor) {
        // Fill mode paints the middle with one skin pixel, taken just inside the frame's top-left
        // corner, instead of tiling it.
        const QPoint sample(F + cw + 1, ch + 1);
        if (skin.rect().contains(sample) && !middle.isEmpty())
            painter.fillRect(middle, skin.pixelColor(sample));
    } else {
        tile(painter, middle, skin, QRect(F + cw, ch, w - 2 * cw, D - 2 * ch));
    }
    // Without corners, only the middle is drawn.
    if (cw <= 0 || ch <= 0)
        return;
    // The edges tile the matching strips of the frame; the corners are copied once and keyed, so
    // the back colour shows through them.
    tile(painter, {cw, 0, W - 2 * cw, ch}, skin, {F + cw, 0, w - 2 * cw, ch});
    tile(painter, {cw, H - ch, W - 2 * cw, ch}, skin, {F + cw, D - ch, w - 2 * cw, ch});
    tile(painter, {0, ch, cw, H - 2 * ch}, skin, {F, ch, cw, D - 2 * ch});
    tile(painter, {W - cw, ch, cw, H - 2 * ch}, skin, {R - cw, ch, cw, D - 2 * ch});
    painter.drawImage(QPoint(0, 0), keyedOut(skin, {F, 0, cw, ch}));
    painter.drawImage(QPoint(W - cw, 0), keyedOut(skin, {R - cw, 0, cw, ch}));
    painter.drawImage(QPoint(0, H - ch), keyedOut(skin, {F, D - ch, cw, ch}));
    painter.drawImage(QPoint(W - cw, H - ch), keyedOut(skin, {R - cw, D - ch, cw, ch}));
}

void MyButton::drawPicture(QPainter &painter, const QPoint &at)
{
    QImage picture;
    // A picture with alpha is drawn as it is; for one without alpha, m_pictureTColor becomes
    // transparent.
    if (m_picture.hasAlphaChannel()) {
        picture = m_picture.toImage(); // an icon draws as it is
    } else {
        QPixmap keyed = m_picture;
        keyed.setMask(m_picture.createMaskFromColor(m_pictureTColor, Qt::MaskInColor));
        picture = keyed.toImage();
    }
    if (isEnabled()) {
        painter.drawImage(at, picture);
        return;
    }
    // A disabled picture is embossed: a light silhouette one pixel down and to the right, then a
    // dark one on top.
    painter.drawImage(at + QPoint(1, 1), silhouette(picture, palette().color(QPalette::Light)));
    painter.drawImage(at, silhouette(picture, palette().color(QPalette::Dark)));
}

void MyButton::drawCaption(QPainter &painter, QRect area, const QColor &colour)
{
    int keyIndex = -1;
    const QString caption = shownCaption(&keyIndex);
    if (caption.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return;
    const QFontMetrics metrics = fontMetrics();
    QStringList lines = TxtFix(caption, area.width(), metrics).split(kLineBreak.toString());
    const int lineHeight = metrics.height();
    // At least one line is shown, even when the area is lower than one line.
    const int room = std::max(1, area.height() / lineHeight);
    // Example: with room for 2 lines and lines "abc", "def" and "g", the last line becomes "defg",
    // which is then cut with an ellipsis when drawn.
    if (lines.size() > room) {
        // What does not fit below ends the last line that fits, cut with an ellipsis.
        lines[room - 1] = lines.mid(room - 1).join(QString());
        lines.resize(room);
    }
    painter.setPen(colour);
    painter.setFont(font());
    // The block of lines is centred vertically; when the lines are taller than the area, it starts
    // above the area and the clip cuts it.
    int y = area.top() + (area.height() - int(lines.size()) * lineHeight) / 2;
    int lineStart = 0;
    for (qsizetype i = 0; i < lines.size(); ++i, y += lineHeight) {
        QString line = lines.at(i);
        const int length = int(line.size());
        if (metrics.horizontalAdvance(line) > area.width())
            line = metrics.elidedText(line, Qt::ElideRight, area.width());
        const QRect lineArea(area.left(), y, area.width(), lineHeight);
        const Qt::Alignment align = m_textAlign == AlignLeft ? Qt::AlignLeft
            : m_textAlign == AlignRight                      ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        // The rectangle the text takes is needed to place the underline under the key character.
        const QRect drawn = painter.boundingRect(lineArea, int(align | Qt::AlignVCenter), line);
        painter.drawText(lineArea, int(align | Qt::AlignVCenter), line);
        // The access key is underlined, as a push button shows it.
        const int inLine = keyIndex - lineStart;
        // keyIndex counts characters of the whole shown caption, and lineStart counts those of
        // earlier lines; a key character cut away by the ellipsis is not underlined.
        if (keyIndex >= 0 && inLine >= 0 && inLine < length && inLine < line.size()) {
            const int x = drawn.left() + metrics.horizontalAdvance(line.left(inLine));
            const int under = drawn.top() + metrics.ascent() + metrics.underlinePos();
            painter.drawLine(x, under, x + metrics.horizontalAdvance(line.at(inLine)) - 1, under);
        }
        painter.restore();
        // The line's length before eliding is added, because keyIndex counts the uncut caption.
        lineStart += length;
    }
}

// --- Input ----------------------------------------------------------------------------------

void MyButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    if (!m_resolved) {
        // The skin's name is looked up among the controls of the window when it first shows.
        m_resolved = true;
        resolveSkinName();
    }
}

void MyButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // MouseDown is sent for every button before any state changes, but only the left button makes
    // the press show.
    Q_EMIT MouseDown(event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() == Qt::LeftButton)
        m_mousePressed = true;
    pointerAt(event->position(), event->buttons(), event->modifiers());
    event->accept();
}

void MyButton::mouseMoveEvent(QMouseEvent *event)
{
    pointerAt(event->position(), event->buttons(), event->modifiers());
    event->accept();
}

void MyButton::pointerAt(const QPointF &position, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers)
{
    // While Space holds the button down, the mouse changes nothing and no MouseMove is sent.
    if (m_keyPressed)
        return;
    const QPoint at = position.toPoint();
    Q_EMIT MouseMove(buttons, modifiers, at.x(), at.y());
    const bool inside = at.x() >= 0 && at.x() <= width() && at.y() >= 0 && at.y() <= height();
    if (inside) {
        if (m_mousePressed) {
            if (m_painted != Pressed)
                paintState(Pressed);
        } else if (m_painted != Hover) {
            Q_EMIT MouseHover();
            paintState(Hover);
        }
    } else if (!m_mousePressed) {
        pointerOutside();
    } else {
        Q_EMIT MouseHover();
        paintState(Hover);
    }
}

void MyButton::pointerOutside()
{
    Q_EMIT MouseOut();
    // Returns to the focus frame when the button has focus, otherwise to Normal.
    paintState(m_focused ? Focused : Normal);
}

void MyButton::leaveEvent(QEvent *event)
{
    // Qt tells when the pointer left; no capture of the mouse is needed to notice it.
    if (!m_mousePressed && !m_keyPressed)
        pointerOutside();
    QPushButton::leaveEvent(event);
}

void MyButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_mousePressed = false;
    // A release always ends the press; click() follows only for the left button released inside
    // the button.
    paintState(Normal);
    Q_EMIT MouseUp(event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() == Qt::LeftButton) {
        // click() runs connected slots, which may delete the button; the guard tells whether it
        // still exists before painting.
        const QPointer<MyButton> guard(this);
        if (rect().contains(at))
            click();
        // A button that takes focus only by Tab is not focused by a click: it looks plain.
        if (guard)
            paintState(m_focused ? Focused : Normal);
    }
    event->accept();
}

void MyButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click arrives here instead of in mousePressEvent; it only shows
    // the pressed frame, and the release still clicks.
    paintState(Pressed);
    event->accept();
}

void MyButton::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(event->key(), event->modifiers());
    // Space shows the press and waits for its release to click; any other key cancels a pending
    // Space press.
    if (event->key() == Qt::Key_Space) {
        m_keyPressed = true;
        paintState(Pressed);
    } else {
        m_keyPressed = false;
        paintState(Focused);
    }
    // KeyPress carries the first UTF-16 unit of the typed text.
    if (!event->text().isEmpty())
        Q_EMIT KeyPress(event->text().at(0).unicode());
    // Return and Enter click at once on the press. Keys other than these and Space are ignored, so
    // they pass on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
    } else if (event->key() == Qt::Key_Space) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MyButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) { // a held key is one press
        event->accept();
        return;
    }
    Q_EMIT KeyUp(event->key(), event->modifiers());
    if (event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    event->accept();
    // Clicks only if the Space press is still shown; losing focus or pressing another key in
    // between cancels it.
    if (m_painted == Pressed && m_keyPressed) {
        m_keyPressed = false;
        paintState(Normal);
        const QPointer<MyButton> guard(this);
        click();
        if (guard)
            paintState(Focused);
    }
}

void MyButton::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    // A click that gives the button focus keeps showing the pressed frame.
    if (!m_mousePressed)
        paintState(Focused);
    QWidget::focusInEvent(event);
}

void MyButton::focusOutEvent(QFocusEvent *event)
{
    m_focused = false;
    m_keyPressed = false; // a Space still held goes to another control now
    paintState(Normal);
    QWidget::focusOutEvent(event);
}

void MyButton::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Disabling drops any press in progress, so re-enabling cannot finish an old click.
        if (!isEnabled()) {
            m_mousePressed = false;
            m_keyPressed = false;
        }
        // A change of enabled state resets the stored state to Normal or Disabled.
        m_painted = isEnabled() ? Normal : Disabled;
        update();
        break;
    case QEvent::StyleChange:
        // A style change is handled as a change of skin file.
        skinFileChanged();
        break;
    case QEvent::FontChange:
        update();
        break;
    default:
        break;
    }
    QPushButton::changeEvent(event);
}
