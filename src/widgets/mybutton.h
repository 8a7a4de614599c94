#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

class QLabel;

// The push button of the main window, drawn from a skin picture that holds one frame for each
// of its five states side by side. Corners are copied as they are (#FF00FF in them lets the
// back colour show), edges and middle are tiled, so the picture fits any button size.
//
// It stays a QPushButton for everyone else: `clicked` is its Click, screen readers see a push
// button named by its caption, and their press action clicks it. A skin file (a style sheet)
// may recolour the default picture or replace it through the Skin… properties; taking the
// skin file off brings the button's own skin back.
class MyButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString SkinPictureName READ SkinPictureName WRITE setSkinPictureName)
    Q_PROPERTY(int SizeCW READ SizeCW WRITE setSizeCW)
    Q_PROPERTY(int SizeCH READ SizeCH WRITE setSizeCH)
    Q_PROPERTY(bool FillWithColor READ FillWithColor WRITE setFillWithColor)
    Q_PROPERTY(QColor TextColorEnabled READ TextColorEnabled WRITE setTextColorEnabled)
    Q_PROPERTY(QColor TextColorDisabled READ TextColorDisabled WRITE setTextColorDisabled)
    Q_PROPERTY(QColor TextColorDisabled2 READ TextColorDisabled2 WRITE setTextColorDisabled2)
    Q_PROPERTY(int TextAlign READ TextAlign WRITE setTextAlign)
    Q_PROPERTY(int TextLine READ TextLine WRITE setTextLine)
    Q_PROPERTY(int DisplaceText READ DisplaceText WRITE setDisplaceText)
    Q_PROPERTY(int DrawFocus READ DrawFocus WRITE setDrawFocus)
    Q_PROPERTY(bool DisableHover READ DisableHover WRITE setDisableHover)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(int PicturePos READ PicturePos WRITE setPicturePos)
    Q_PROPERTY(QColor PictureTColor READ PictureTColor WRITE setPictureTColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString AccessKey READ AccessKey)
    // Set by skin files only; reset whenever the skin file changes.
    Q_PROPERTY(QColor SkinFaceColor READ SkinFaceColor WRITE setSkinFaceColor)
    Q_PROPERTY(QColor SkinBorderColor READ SkinBorderColor WRITE setSkinBorderColor)
    Q_PROPERTY(QColor SkinTextColor READ SkinTextColor WRITE setSkinTextColor)
    Q_PROPERTY(QPixmap SkinImage READ SkinImage WRITE setSkinImage)

public:
    enum State { Normal = 1, Focused, Hover, Pressed, Disabled };
    enum Align { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };
    enum PicturePlace { PictureLeft = 0, PictureAbove, PictureBelow, PictureRight, PictureAlone };

    static constexpr QStringView kDefaultSkinName = u"MyButtonDefSkin";
    // The error raised when something other than a picture box is given as the skin.
    static constexpr int kInvalidSkinError = 5;
    static constexpr QStringView kSkinPictureSource = u"MyButton::SkinPicture";
    static constexpr QRgb kTransparentKey = 0xFFFF00FF;

    struct Error
    {
        int number = 0;
        QString source;
    };

    explicit MyButton(QWidget *parent = nullptr);
    // A button with its given name; its caption starts as that name.
    MyButton(const QString &name, QWidget *parent);
    MyButton(const QString &name, const QString &text, QWidget *parent);

    // The caption; "&" before a character other than "&" or a space makes it the access key.
    void setText(const QString &text);
    QString AccessKey() const { return m_accessKey; }
    // The access key of a caption, empty when it has none.
    static QString accessKeyOf(const QString &caption);

    QString SkinPictureName() const { return m_skinPictureName; }
    void setSkinPictureName(const QString &name);
    // The skin is a picture box (a QLabel showing the picture); anything else is refused with
    // error 5 and leaves the skin as it was.
    Error setSkinPicture(QWidget *pictureBox);
    QLabel *SkinPicture() const;

    int SizeCW() const { return m_sizeCW; }
    void setSizeCW(int pixels);
    int SizeCH() const { return m_sizeCH; }
    void setSizeCH(int pixels);
    bool FillWithColor() const { return m_fillWithColor; }
    void setFillWithColor(bool on);
    QColor TextColorEnabled() const { return m_textColorEnabled; }
    void setTextColorEnabled(const QColor &colour);
    QColor TextColorDisabled() const { return m_textColorDisabled; }
    void setTextColorDisabled(const QColor &colour);
    QColor TextColorDisabled2() const { return m_textColorDisabled2; }
    void setTextColorDisabled2(const QColor &colour);
    int TextAlign() const { return m_textAlign; }
    void setTextAlign(int align);
    int TextLine() const { return m_textLine; }
    void setTextLine(int line) { m_textLine = line; }
    int DisplaceText() const { return m_displaceText; }
    void setDisplaceText(int pixels);
    int DrawFocus() const { return m_drawFocus; }
    void setDrawFocus(int inset);
    bool DisableHover() const { return m_disableHover; }
    void setDisableHover(bool on);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);
    int PicturePos() const { return m_picturePos; }
    void setPicturePos(int place);
    QColor PictureTColor() const { return m_pictureTColor; }
    void setPictureTColor(const QColor &colour);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &colour);

    QColor SkinFaceColor() const { return m_skinFace; }
    void setSkinFaceColor(const QColor &colour);
    QColor SkinBorderColor() const { return m_skinBorder; }
    void setSkinBorderColor(const QColor &colour);
    QColor SkinTextColor() const { return m_skinText; }
    void setSkinTextColor(const QColor &colour);
    QPixmap SkinImage() const { return m_skinImage; }
    void setSkinImage(const QPixmap &picture);

    // Paints the last painted state again (the disabled state while disabled).
    void Refresh();
    // The text broken into lines that fit the width, joined by CR LF; a character wider than
    // the width ends the breaking, the rest stays on the last line.
    QString TxtFix(const QString &text, int width) const;
    static QString TxtFix(const QString &text, int width, const QFontMetrics &metrics);
    static void GetRgb(const QColor &colour, int &red, int &green, int &blue);

    // The state last painted (1 normal … 5 disabled), and the one the button shows now.
    int paintedState() const { return m_painted; }
    int shownState() const;
    // The skin picture the button draws from now; null without a skin.
    QImage skinImage() const;
    // The default skin, the picture of the hidden picture box MyButtonDefSkin.
    static QImage defaultSkin();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void MouseHover();
    void MouseOut();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void KeyPress(int keyAscii);
    void KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paintState(int state);
    void pointerAt(const QPointF &position, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers);
    void pointerOutside();
    bool resolveSkinName();
    void skinFileChanged();
    void drawSkin(QPainter &painter, const QImage &skin, int state);
    void drawCaption(QPainter &painter, QRect area, const QColor &colour);
    void drawPicture(QPainter &painter, const QPoint &at);
    QString shownCaption(int *accessKeyIndex) const;

    int m_painted = Normal;
    bool m_focused = false;
    bool m_mousePressed = false;
    bool m_keyPressed = false;
    bool m_resolved = false;
    bool m_textSet = false;
    bool m_skinDropped = false;

    QString m_accessKey;
    QString m_skinPictureName;
    QPointer<QLabel> m_skinBox;
    QImage m_ownSkin; // used when no picture box of the window is named or found
    int m_sizeCW = 12;
    int m_sizeCH = 11;
    bool m_fillWithColor = false;
    QColor m_textColorEnabled = Qt::black;
    QColor m_textColorDisabled = Qt::black;
    QColor m_textColorDisabled2 = Qt::black;
    int m_textAlign = AlignCentre;
    int m_textLine = 1;
    int m_displaceText = 0;
    int m_drawFocus = 0;
    bool m_disableHover = false;
    QPixmap m_picture;
    int m_picturePos = PictureLeft;
    QColor m_pictureTColor = QColor::fromRgb(kTransparentKey);
    QColor m_backColor;

    QColor m_skinFace;
    QColor m_skinBorder;
    QColor m_skinText;
    QPixmap m_skinImage;
    QImage m_recoloured; // the default skin in the skin file's colours
};
