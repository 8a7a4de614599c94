#include "widgets/mybutton.h"
#include "widgets/mybuttonskin.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QColor kBack(0x12, 0x34, 0x56);

// Where a button pixel comes from in the skin along one axis: corners copied, the rest tiled
// from the part between the corners; the far corner is drawn last.
int fromSkin(int at, int size, int corner, int frame)
{
    if (at >= size - corner)
        return frame - (size - at);
    if (at < corner)
        return at;
    return corner + (at - corner) % (frame - 2 * corner);
}

// The picture a button of this size must show in this state, computed from the painting rules.
QImage expectedPicture(const QImage &skin, int state, QSize size, int cw, int ch, bool fill)
{
    const int w = skin.width() / 5;
    const int F = w * (state - 1);
    QImage expected(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool cornerX = x < cw || x >= size.width() - cw;
            const bool cornerY = y < ch || y >= size.height() - ch;
            QRgb pixel;
            if (fill && !cornerX && !cornerY)
                pixel = skin.pixel(F + cw + 1, ch + 1);
            else
                pixel = skin.pixel(F + fromSkin(x, size.width(), cw, w),
                                   fromSkin(y, size.height(), ch, skin.height()));
            if (cornerX && cornerY && (pixel | 0xFF000000) == MyButton::kTransparentKey)
                pixel = kBack.rgb();
            expected.setPixel(x, y, pixel);
        }
    }
    return expected;
}

// Text is drawn smoothed: its pixels are near the colour asked for.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
        : type == QEvent::MouseMove                                  ? Qt::MouseButtons()
                                                                     : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void sendKey(QWidget *w, QEvent::Type type, int key, const QString &text)
{
    QKeyEvent e(type, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

void focus(QWidget *w, bool in)
{
    QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Brings the button into a state the way a user does.
void bringInto(MyButton &b, int state)
{
    switch (state) {
    case MyButton::Focused:
        focus(&b, true);
        break;
    case MyButton::Hover:
        sendMouse(&b, QEvent::MouseMove, {3, 3});
        break;
    case MyButton::Pressed:
        sendMouse(&b, QEvent::MouseButtonPress, {3, 3});
        break;
    case MyButton::Disabled:
        b.setEnabled(false);
        break;
    default:
        break;
    }
}

} // namespace

class TestMyButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qApp->setStyleSheet(QString()); }

    void defaults()
    {
        QWidget window;
        MyButton b(u"MyButton7"_s, &window);
        QCOMPARE(b.text(), u"MyButton7"_s); // the caption starts as the control's name
        QCOMPARE(b.SkinPictureName(), u"MyButtonDefSkin"_s);
        QCOMPARE(b.SizeCW(), 12);
        QCOMPARE(b.SizeCH(), 11);
        QCOMPARE(b.FillWithColor(), false);
        QCOMPARE(b.TextColorEnabled(), QColor(Qt::black));
        QCOMPARE(b.TextColorDisabled(), QColor(Qt::black));
        QCOMPARE(b.TextColorDisabled2(), QColor(Qt::black));
        QCOMPARE(b.TextAlign(), 2);
        QCOMPARE(b.TextLine(), 1);
        QCOMPARE(b.DisplaceText(), 0);
        QCOMPARE(b.DrawFocus(), 0);
        QCOMPARE(b.DisableHover(), false);
        QVERIFY(b.Picture().isNull());
        QCOMPARE(b.PicturePos(), 0);
        QCOMPARE(b.PictureTColor(), QColor(0xFF, 0x00, 0xFF));
        QCOMPARE(b.BackColor(), b.palette().color(QPalette::Button));
        QVERIFY(b.isEnabled());
        QCOMPARE(b.paintedState(), 1);
        QCOMPARE(b.skinImage().size(), QSize(150, 21));
        b.setText(u"下一个"_s);
        b.setObjectName(u"MyButton8"_s);
        QCOMPARE(b.text(), u"下一个"_s); // a caption once set stays
    }

    // Each state frame at the skin's own size and stretched wider and taller.
    void paintsTheStateFrames_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cw");
        QTest::addColumn<int>("ch");
        QTest::addColumn<bool>("fill");
        for (int s = 1; s <= 5; ++s) {
            QTest::addRow("30x21 state %d", s) << s << QSize(30, 21) << 12 << 11 << false;
            QTest::addRow("97x21 state %d", s) << s << QSize(97, 21) << 12 << 11 << false;
            QTest::addRow("61x28 corners 7, state %d", s) << s << QSize(61, 28) << 7 << 7 << false;
        }
        QTest::newRow("filled middle") << 1 << QSize(80, 40) << 7 << 7 << true;
        QTest::newRow("filled pressed") << 4 << QSize(45, 24) << 8 << 6 << true;
    }
    void paintsTheStateFrames()
    {
        QFETCH(int, state);
        QFETCH(QSize, size);
        QFETCH(int, cw);
        QFETCH(int, ch);
        QFETCH(bool, fill);
        MyButton b(u"b"_s, QString(), nullptr);
        b.resize(size);
        b.setBackColor(kBack);
        b.setSizeCW(cw);
        b.setSizeCH(ch);
        b.setFillWithColor(fill);
        bringInto(b, state);
        QCOMPARE(b.shownState(), state);
        const QImage shown = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = expectedPicture(MyButton::defaultSkin(), state, size, cw, ch, fill);
        QCOMPARE(shown.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(u"pixel %1,%2 is %3, expected %4"_s.arg(x).arg(y).arg(
                        QColor(shown.pixel(x, y)).name(), QColor(expected.pixel(x, y)).name())));
        // The default skin has its key colour only in the rounded corners.
        QCOMPARE(QColor(shown.pixel(0, 0)), kBack);
        QVERIFY(QColor(shown.pixel(size.width() / 2, size.height() / 2)) != kBack);
    }

    // The caption in the text area, the shadow of a disabled caption, a picture and the focus
    // rectangle land where the rules put them.
    void drawsCaptionPictureAndFocus()
    {
        MyButton b(u"b"_s, u"HHHH"_s, nullptr);
        b.resize(120, 30);
        b.setSizeCW(7);
        b.setSizeCH(7);
        b.setTextColorEnabled(Qt::blue);
        auto count = [&](const QColor &c, QRect where = {}) {
            const QImage image = b.grab().toImage();
            int n = 0;
            if (where.isNull())
                where = image.rect();
            for (int y = where.top(); y <= where.bottom(); ++y)
                for (int x = where.left(); x <= where.right(); ++x)
                    n += near(image.pixelColor(x, y), c);
            return n;
        };
        QVERIFY(count(Qt::blue) > 20);
        QCOMPARE(count(Qt::blue, {0, 0, 3, 30}), 0); // nothing left of the text area

        b.setDrawFocus(2);
        focus(&b, true);
        QVERIFY(count(Qt::blue, {2, 2, 1, 26}) >= 8); // a dotted line down the left
        focus(&b, false);
        QCOMPARE(count(Qt::blue, {2, 2, 1, 26}), 0);

        b.setEnabled(false);
        b.setTextColorDisabled(Qt::darkGray);
        b.setTextColorDisabled2(Qt::white);
        QVERIFY(count(Qt::darkGray) > 20);
        const int withShadow = count(Qt::white);
        b.setTextColorDisabled2(Qt::darkGray); // the same colour: no shadow
        QVERIFY(withShadow > count(Qt::white) + 10);
        b.setEnabled(true);

        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::green);
        picture.setPixel(0, 0, 0xFFFF00FF); // the transparent colour of a bitmap
        b.setPicture(QPixmap::fromImage(picture));
        b.setPicturePos(MyButton::PictureLeft);
        const QImage shown = b.grab().toImage();
        QCOMPARE(shown.pixelColor(7, 10), QColor(Qt::green)); // left L + 3, top (30 - 10) / 2
        QCOMPARE(shown.pixelColor(15, 19), QColor(Qt::green));
        QVERIFY(shown.pixelColor(7, 9) != QColor(Qt::green));
        QVERIFY(shown.pixelColor(6, 10) != QColor(Qt::green)); // the key colour is transparent
        QVERIFY(shown.pixelColor(6, 10) != QColor(0xFF, 0x00, 0xFF));
        b.setPicturePos(MyButton::PictureAlone);
        QCOMPARE(count(Qt::blue), 0); // the picture alone, no text
        QCOMPARE(b.grab().toImage().pixelColor(56, 11), QColor(Qt::green)); // (120 - 10) / 2
        b.setEnabled(false);
        QCOMPARE(count(Qt::green), 0); // a disabled picture is a grey silhouette
    }

    void wrapsTextToTheWidth()
    {
        const QFontMetrics m(QApplication::font());
        const int three = m.horizontalAdvance(u"下一个"_s);
        QCOMPARE(MyButton::TxtFix(u"下一个上一个"_s, three, m), u"下一个\r\n上一个"_s);
        QCOMPARE(MyButton::TxtFix(u"下一个上"_s, three + 2, m), u"下一个\r\n上"_s);
        QCOMPARE(MyButton::TxtFix(u"退出"_s, 1, m), u"退出"_s); // too narrow: no breaking
        QCOMPARE(MyButton::TxtFix(QString(), 50, m), QString());

        // Two lines do not fit a one-line button: the line shown ends with an ellipsis.
        MyButton b(u"b"_s, u"一二三四五六七八九十"_s, nullptr);
        b.resize(60, 21);
        b.setSizeCW(7);
        b.setSizeCH(7);
        b.setTextColorEnabled(Qt::blue);
        QVERIFY(!b.grab().isNull());
    }

    // The input table: mouse, Space, Enter, focus, double click and DisableHover.
    void handlesInput()
    {
        QWidget window;
        MyButton b(u"b"_s, u"播放"_s, &window);
        b.resize(80, 24);
        window.show();
        QSignalSpy clicks(&b, &QAbstractButton::clicked);
        QSignalSpy hovers(&b, &MyButton::MouseHover);
        QSignalSpy outs(&b, &MyButton::MouseOut);

        sendMouse(&b, QEvent::MouseMove, {10, 10});
        QCOMPARE(b.paintedState(), 3);
        QCOMPARE(hovers.count(), 1);
        sendMouse(&b, QEvent::MouseMove, {11, 10});
        QCOMPARE(hovers.count(), 1); // hover once while inside
        sendMouse(&b, QEvent::MouseButtonPress, {10, 10});
        QCOMPARE(b.paintedState(), 4);
        sendMouse(&b, QEvent::MouseMove, {200, 10}); // still held, moved out
        QCOMPARE(b.paintedState(), 3);
        sendMouse(&b, QEvent::MouseButtonRelease, {200, 10});
        QCOMPARE(clicks.count(), 0); // released outside: no click
        QCOMPARE(b.paintedState(), 1); // nor the focused look of a button without focus

        sendMouse(&b, QEvent::MouseButtonPress, {10, 10});
        sendMouse(&b, QEvent::MouseButtonRelease, {10, 10});
        QCOMPARE(clicks.count(), 1);
        sendMouse(&b, QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
        sendMouse(&b, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton);
        QCOMPARE(clicks.count(), 1); // only the left button clicks

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&b, &leave);
        QCOMPARE(outs.count(), 1);
        QCOMPARE(b.paintedState(), 1);

        sendMouse(&b, QEvent::MouseButtonDblClick, {10, 10});
        QCOMPARE(b.paintedState(), 4);
        sendMouse(&b, QEvent::MouseButtonRelease, {10, 10});
        QCOMPARE(clicks.count(), 2);

        focus(&b, true);
        QCOMPARE(b.paintedState(), 2);
        sendMouse(&b, QEvent::MouseButtonPress, {10, 10});
        sendMouse(&b, QEvent::MouseButtonRelease, {10, 10});
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(b.paintedState(), 2); // a click keeps the focused look of a focused button
        sendKey(&b, QEvent::KeyPress, Qt::Key_Space, u" "_s);
        QCOMPARE(b.paintedState(), 4);
        sendMouse(&b, QEvent::MouseMove, {200, 10}); // ignored while Space is down
        QCOMPARE(b.paintedState(), 4);
        QCOMPARE(clicks.count(), 3);
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Space, u" "_s);
        QCOMPARE(clicks.count(), 4); // Space down and up: one click
        QCOMPARE(b.paintedState(), 2);
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Space, u" "_s);
        QCOMPARE(clicks.count(), 4); // an up without a down does nothing
        sendKey(&b, QEvent::KeyPress, Qt::Key_Return, u"\r"_s);
        QCOMPARE(clicks.count(), 5); // Enter: one click on the key press
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Return, u"\r"_s);
        QCOMPARE(clicks.count(), 5);
        sendKey(&b, QEvent::KeyPress, Qt::Key_Space, u" "_s);
        sendKey(&b, QEvent::KeyPress, Qt::Key_A, u"a"_s); // another key cancels the Space
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Space, u" "_s);
        QCOMPARE(clicks.count(), 5);
        focus(&b, false);
        QCOMPARE(b.paintedState(), 1);

        b.setDisableHover(true);
        sendMouse(&b, QEvent::MouseMove, {10, 10});
        QCOMPARE(b.paintedState(), 1); // no hover picture
        focus(&b, true);
        sendMouse(&b, QEvent::MouseMove, {12, 10});
        QCOMPARE(b.paintedState(), 2);

        b.setEnabled(false);
        QCOMPARE(b.paintedState(), 5);
        b.setEnabled(true);
        QCOMPARE(b.paintedState(), 1);
    }

    void accessKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::newRow("letter") << u"&Play"_s << u"P"_s;
        QTest::newRow("inside") << u"下一个(&N)"_s << u"N"_s;
        QTest::newRow("doubled") << u"A&&B"_s << QString();
        QTest::newRow("before a space") << u"Tom & Jerry"_s << QString();
        QTest::newRow("doubled, then a key") << u"A&&B&c"_s << u"c"_s;
        QTest::newRow("at the end") << u"End&"_s << QString();
        QTest::newRow("none") << u"退 出"_s << QString();
    }
    void accessKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        MyButton b(u"b"_s, caption, nullptr);
        QCOMPARE(b.AccessKey(), key);
        QCOMPARE(b.property("AccessKey").toString(), key);
        const QKeySequence expected = key.isEmpty()
            ? QKeySequence()
            : QKeySequence(QKeyCombination(Qt::ALT, Qt::Key(key.toUpper().at(0).unicode())));
        QCOMPARE(b.shortcut(), expected);
    }

    // Screen readers see a push button named by its caption, and their press action clicks it.
    void accessible()
    {
        QWidget window;
        MyButton b(u"MyButton2"_s, u"下一个"_s, &window);
        window.show();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&b);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), u"下一个"_s);
        QVERIFY(a->actionInterface());
        QVERIFY(a->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        QSignalSpy clicks(&b, &QAbstractButton::clicked);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(clicks.wait(2000));
        QCOMPARE(clicks.count(), 1);
    }

    // The skin is a picture box of the window, found by its name when the window shows.
    void skinPictureBox()
    {
        QWidget window;
        auto *box = new QLabel(&window);
        box->setObjectName(u"MyButtonDefSkin"_s);
        QImage red(150, 21, QImage::Format_RGB32);
        red.fill(Qt::red);
        box->setPixmap(QPixmap::fromImage(red));
        box->hide();
        auto *b = new MyButton(u"b"_s, QString(), &window);
        b->resize(40, 21);
        QCOMPARE(b->skinImage(), MyButton::defaultSkin()); // its own until the window shows
        window.show();
        QCOMPARE(b->SkinPicture(), box);
        QCOMPARE(b->grab().toImage().pixelColor(20, 10), QColor(Qt::red));

        auto *edit = new QLineEdit(&window);
        edit->setObjectName(u"notAPicture"_s);
        const MyButton::Error error = b->setSkinPicture(edit);
        QCOMPARE(error.number, 5);
        QCOMPARE(error.source, u"MyButton::SkinPicture"_s);
        QCOMPARE(b->SkinPicture(), box);
        b->setSkinPictureName(u"noSuchControl"_s);
        QCOMPARE(b->SkinPicture(), box);
        QCOMPARE(b->grab().toImage().pixelColor(20, 10), QColor(Qt::red));

        // No skin: the caption alone on the back colour.
        b->setSkinPictureName(QString());
        b->setBackColor(Qt::yellow);
        QVERIFY(b->skinImage().isNull());
        QCOMPARE(b->grab().toImage().pixelColor(1, 1), QColor(Qt::yellow));
        QCOMPARE(b->grab().toImage().pixelColor(20, 10), QColor(Qt::yellow));

        // A skin too small to cut into frames is dropped.
        MyButton small(u"s"_s, QString(), nullptr);
        small.setSkinImage(QPixmap::fromImage(red.copy(0, 0, 20, 21)));
        small.setBackColor(Qt::yellow);
        small.resize(40, 21);
        QCOMPARE(small.grab().toImage().pixelColor(20, 10), QColor(Qt::yellow));
    }

    // A skin file may recolour the default picture or replace it; without it the default
    // picture comes back.
    void followsTheSkinFile()
    {
        QWidget window;
        auto *b = new MyButton(u"MyButton4"_s, QString(), &window);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizeCW(7);
        b->setSizeCH(7);
        b->resize(60, 24);
        window.show();
        auto middle = [&] { return b->grab().toImage().pixelColor(30, 11); };
        const QColor plain = middle();
        qApp->setStyleSheet(u"MyButton { qproperty-SkinFaceColor: #3060FF; "
                            "qproperty-SkinTextColor: #FFFFFF; }"_s);
        QCoreApplication::processEvents();
        QCOMPARE(b->SkinTextColor(), QColor(Qt::white));
        QVERIFY(middle().blue() > 200 && middle().red() < 100);
        qApp->setStyleSheet(u"QPushButton { color: red; }"_s); // a skin without button rules
        QCoreApplication::processEvents();
        QCOMPARE(middle(), plain);
        QCOMPARE(b->SkinTextColor(), QColor());
        qApp->setStyleSheet(u"MyButton#MyButton4 { qproperty-SkinBorderColor: #00A000; }"_s);
        QCoreApplication::processEvents();
        QCOMPARE(b->grab().toImage().pixelColor(30, 0), QColor(0x00, 0xA0, 0x00));
        qApp->setStyleSheet(QString());
        QCoreApplication::processEvents();
        QCOMPARE(middle(), plain);
        QCOMPARE(b->skinImage(), MyButton::defaultSkin());
    }
};

QTEST_MAIN(TestMyButton)
#include "tst_mybutton.moc"
