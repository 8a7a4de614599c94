/*
 * Draws the full-screen desk into an off-screen canvas that paintEvent copies to the window, so
 * every change is first painted into m_canvas and then shown with update or repaint. DeskAreas
 * gives the button rectangles and DeskMachine turns presses into actions, while everything outside
 * the widget goes through the hooks. enter must run first: it loads the pictures and sets the
 * background that the button drawing restores from. Timer0 redraws the swaying buttons on the home
 * and desk pictures, and Timer9 types the introduction once startClosing has swept in the closing
 * picture.
 */
#include "app/fullscreendesk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <chrono>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The button sheet's mask starts at this x, to the right of the seven cells, each
// DeskAreas::kWidth wide.
constexpr int kMaskX = 840;
// Pass p paints lines p, p + 20, p + 40 and so on, so after all twenty passes every line has been
// painted once.
constexpr int kSweepPasses = 20;
// What a cleared window shows before a picture sweeps in: the main window's own background.
constexpr QColor kClearColour {0xC0, 0xFF, 0xC0};

// A picture of the program folder at the desk's size; a missing one is the cleared window.
QImage loadPicture(const QString &path, QSize size, bool keepSize = false)
{
    // An unreadable or missing file gives a picture of the requested size filled with the clear
    // colour, so callers always get a desk-sized image.
    QImage image(path);
    if (image.isNull()) {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(kClearColour);
        return image;
    }
    if (!keepSize && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 throughout, so sweepIn can copy pixels as QRgb words and the raster operations work on
    // one format.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QString FullScreenDesk::introduction()
{
    // Typed sixteen characters a row on the closing screen; a parent may read it aloud.
    return QStringLiteral(
        u"    小朋友，你好！欢迎来到Miroka，这里是你学认字的好地方。每次屏幕上会"
        u"出现一个大大的汉字，字的上面是它的拼音，还有好听的声音把它读给你听，你可以选男声"
        u"，也可以选女声。点一下“下一个”，就能认识一个新字；想再听一遍，就点“播放”。你"
        u"还可以让它自己一个字一个字地往下读。认识的字叫熟字，还不认识的叫生字，爸爸妈妈可"
        u"以帮你把字放进熟字表或生字表里。在“阅读课文”里，每个字的上面都有拼音，我们一起"
        u"把课文读出来；在“写字练习”里，你可以在田字格里一笔一笔地描字、写字，写得好还有"
        u"分数；在“试题训练”里，我们来猜一猜：这个字怎么读？这个拼音是哪个字？在“口诀算"
        u"术”里，背一背口诀，做一做加法和乘法。还有汉语词典，能告诉你一个字可以组成哪些词"
        u"语。把鼠标放在电脑里别的字上面，它也会大声读给你听哦。到了整点，它会告诉你现在几"
        u"点了。家长锁会帮爸爸妈妈照看你，让你安心地学习。小朋友，每天认几个字，慢慢地，你"
        u"就能自己读故事书啦！你真棒！加油，我们明天再见吧！");
}

FullScreenDesk::FullScreenDesk(QString programFolder, QWidget *parent)
    : QWidget(parent), m_programFolder(std::move(programFolder))
{
    setObjectName(u"FullScreenDesk"_s);
    setFixedSize(kSize);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas exists from construction, so a paint before enter shows the clear colour.
    m_canvas = QImage(kSize, QImage::Format_RGB32);
    m_canvas.fill(kClearColour);

    Img_OUT = new QLabel(this);
    Img_OUT->setObjectName(u"Img_OUT"_s);
    Img_OUT->setFixedSize(DeskAreas::kWidth, DeskAreas::kHeight);
    Img_OUT->setCursor(Qt::PointingHandCursor);
    Img_OUT->hide();
    // Enter and press events on the exit picture reach eventFilter, which speaks its label and
    // handles the click.
    Img_OUT->installEventFilter(this);

    Timer0.setInterval(100);
    connect(&Timer0, &QTimer::timeout, this, &FullScreenDesk::swayTick);
    Timer9.setInterval(100);
    connect(&Timer9, &QTimer::timeout, this, &FullScreenDesk::typeNext);
}

void FullScreenDesk::loadPictures()
{
    const QDir pic(QDir(m_programFolder).filePath(u"pic"_s));
    Picture4 = loadPicture(pic.filePath(u"home.png"_s), kSize);
    Picture2 = loadPicture(pic.filePath(u"desk.png"_s), kSize);
    Picture3 = loadPicture(pic.filePath(u"bye.png"_s), kSize);
    // The button sheet is neither scaled nor replaced when it is missing; a null image has width
    // 0, which fails the size checks in swayTick and drawAreas.
    Picture5 = QImage(pic.filePath(u"buttons.png"_s)).convertToFormat(QImage::Format_RGB32);
    QPixmap out(pic.filePath(u"out.png"_s));
    if (!out.isNull())
        Img_OUT->setPixmap(
            out.scaled(Img_OUT->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void FullScreenDesk::setBackground(const QImage &picture)
{
    m_background = picture;
    // A separate copy, so painting the buttons never touches m_background, from which each area is
    // restored before its button is drawn again.
    m_canvas = picture.copy();
    update();
}

void FullScreenDesk::enter()
{
    loadPictures();
    setBackground(Picture4);
    Img_OUT->hide();
    Timer9.stop();
    m_typed = 0;
    m_spokenArea = -1;
    show();
    // Placed at the bottom of its parent's stacking order, below the parent's other child widgets.
    lower();
    if (hooks.playMedia)
        hooks.playMedia(QDir(m_programFolder).filePath(u"pic/2.mid"_s));
    m_areas.setHome();
    m_machine.entered();
    // Drawn after setHome, so the first frame shows the buttons at their home positions without
    // waiting for the first tick.
    drawAreas();
    Timer0.start();
    Q_EMIT entered();
}

void FullScreenDesk::leave()
{
    Timer0.stop();
    Timer9.stop();
    m_machine.left();
    Img_OUT->hide();
    hide();
    Q_EMIT left();
}

void FullScreenDesk::swayTick()
{
    // On the closing screen the canvas holds the typed text, and drawing buttons would paint over
    // it.
    if (m_machine.state() == DeskMachine::State::Closing)
        return;
    // Without the button sheet there is nothing to sway.
    if (Picture5.width() < kMaskX + DeskAreas::kWidth || Picture5.height() < DeskAreas::kHeight) {
        Timer0.stop();
        return;
    }
    // The current positions are drawn first; sway then moves the areas for the next tick.
    drawAreas();
    m_areas.sway();
}

// Each button over the window's own picture: the mask cleared with AND, the picture set with
// OR, one pixel right and down of the area, as the sheet was drawn for.
void FullScreenDesk::drawAreas()
{
    if (Picture5.width() < kMaskX + DeskAreas::kWidth || m_background.isNull())
        return;
    QPainter painter(&m_canvas);
    const QRect mask(kMaskX, 0, DeskAreas::kWidth, DeskAreas::kHeight);
    for (int i = 0; i < DeskAreas::kCount; ++i) {
        const QRect area = m_areas.rect(i);
        // Each area is first restored from the background with Source, then the mask is ANDed in
        // to clear the button's shape, then the cell i picture is ORed into that cleared shape.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft(), m_background, area);
        const QPoint at = area.topLeft() + QPoint(1, 1);
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.drawImage(at, Picture5, mask);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.drawImage(at, Picture5,
                          QRect(i * DeskAreas::kWidth, 0, DeskAreas::kWidth, DeskAreas::kHeight));
    }
    painter.end();
    update();
}

// Only the part common to the picture and the canvas is copied.
void FullScreenDesk::sweepIn(const QImage &picture, bool rows)
{
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(source.width(), m_canvas.width());
    const int height = std::min(source.height(), m_canvas.height());
    QElapsedTimer clock;
    clock.start();
    qint64 step = 0;
    qint64 painted = 0;
    for (int pass = 0; pass < kSweepPasses; ++pass) {
        for (int j = pass; j <= kSize.width(); j += kSweepPasses) {
            // Row j is copied only for the closing sweep, and only while j lies inside the
            // picture.
            if (rows && j <= kSize.height() && j < height)
                std::memcpy(m_canvas.scanLine(j), source.constScanLine(j),
                            std::size_t(width) * sizeof(QRgb));
            // Column j is copied down the whole height, one pixel at a time.
            if (j < width)
                for (int y = 0; y < height; ++y)
                    reinterpret_cast<QRgb *>(m_canvas.scanLine(y))[j]
                        = reinterpret_cast<const QRgb *>(source.constScanLine(y))[j];
            ++step;
            // With a pause of 0 the whole sweep finishes at once, and only the final repaint shows
            // it.
            if (sweepPauseUs <= 0)
                continue;
            // The lines come in at an even pace; the screen is brought up to date about sixty
            // times a second, which is all an eye can follow.
            const qint64 due = step * sweepPauseUs;
            while (clock.nsecsElapsed() / 1000 < due) {
                if (clock.elapsed() - painted >= 16) {
                    // repaint paints at once without the event loop, which this loop blocks until
                    // the sweep ends.
                    repaint();
                    painted = clock.elapsed();
                } else {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
        }
    }
    // Shows the lines copied since the last 16 ms repaint.
    repaint();
}

void FullScreenDesk::deskTransition()
{
    // The cleared colour shows first, and only columns of the desk picture sweep in over it.
    m_canvas.fill(kClearColour);
    repaint();
    sweepIn(Picture2, false);
    // The desk picture becomes the background, so the buttons from now on are restored from it.
    setBackground(Picture2);
    m_areas.moveToDesk();
    Img_OUT->move(m_areas.exitPosition());
    if (hooks.showLearningArea)
        hooks.showLearningArea(true);
    Img_OUT->show();
    Img_OUT->raise();
    drawAreas();
    // Stops the music that enter started.
    if (hooks.stopMedia)
        hooks.stopMedia();
}

void FullScreenDesk::startClosing(bool exitAllowed)
{
    // The machine decides; anything but StartClosing leaves the desk as it is.
    if (m_machine.exitPicture(exitAllowed) != DeskMachine::Action::StartClosing)
        return;
    if (hooks.stopAutoPlay)
        hooks.stopAutoPlay();
    // The 60000 ms interval holds while the closing screen runs; endClosing sets the settings'
    // interval again.
    if (hooks.setPickupInterval)
        hooks.setPickupInterval(60000);
    Timer0.stop();
    Img_OUT->hide();
    if (hooks.showLearningArea)
        hooks.showLearningArea(false);
    if (hooks.playMedia)
        hooks.playMedia(QDir(m_programFolder).filePath(u"pic/3.mid"_s));
    m_canvas.fill(kClearColour);
    repaint();
    sweepIn(Picture3, true);
    setBackground(Picture3);
    // Typing starts again at the first character whenever the closing screen is shown.
    m_typed = 0;
    Timer9.start();
}

void FullScreenDesk::typeNext()
{
    const QString text = introduction();
    if (m_machine.state() != DeskMachine::State::Closing || m_typed >= text.size()) {
        Timer9.stop();
        return;
    }
    // For example, character 35 lands in column 3 and row 2, a 19 × 19 cell at (545, 180).
    const int column = m_typed % kTypewriterColumns;
    const int row = m_typed / kTypewriterColumns;
    const QRect cell(kTypewriterOrigin.x() + kTypewriterPitch * column,
                     kTypewriterOrigin.y() + kTypewriterPitch * row, kTypewriterPitch + 4,
                     kTypewriterPitch + 4);
    QPainter painter(&m_canvas);
    QFont font(u"黑体"_s);
    font.setPointSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kTextColour);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, text.at(m_typed));
    painter.end();
    ++m_typed;
    // Only the new character's cell is repainted.
    update(cell);
}

void FullScreenDesk::endClosing()
{
    Timer9.stop();
    if (hooks.stopMedia)
        hooks.stopMedia();
    // With no background, drawAreas does nothing until enter sets a picture again.
    m_background = QImage();
    // The interval is set again only when both hooks are present.
    if (hooks.setPickupInterval && hooks.pickupIntervalMs)
        hooks.setPickupInterval(hooks.pickupIntervalMs());
    // Leaving the full-screen mode shows the learning area again, in the normal window.
    if (hooks.closingEnded)
        hooks.closingEnded();
}

void FullScreenDesk::hovered(int area)
{
    // Spoken once as the pointer comes onto a button, not again for every move over it.
    if (area == m_spokenArea)
        return;
    m_spokenArea = area;
    if (area >= 0 && hooks.speak)
        hooks.speak(DeskAreas::label(area));
}

void FullScreenDesk::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Copies only the dirty part; WA_OpaquePaintEvent holds because the canvas covers every pixel.
    painter.drawImage(event->rect(), m_canvas, event->rect());
}

void FullScreenDesk::mouseMoveEvent(QMouseEvent *event)
{
    if (m_machine.speaksLabels())
        hovered(m_areas.areaAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void FullScreenDesk::leaveEvent(QEvent *event)
{
    // Leaving the window forgets the spoken button, so coming back onto the same button speaks its
    // label again.
    m_spokenArea = -1;
    QWidget::leaveEvent(event);
}

void FullScreenDesk::mousePressEvent(QMouseEvent *event)
{
    const bool closing = m_machine.state() == DeskMachine::State::Closing;
    // On the closing screen no button counts as pressed; the machine chooses the action from the
    // press alone.
    const int area = closing ? -1 : m_areas.areaAt(event->position().toPoint());
    // Without the hook, the parent counts as not verified.
    const bool verified = hooks.parentVerified && hooks.parentVerified();
    switch (m_machine.press(event->button() == Qt::LeftButton, area, verified)) {
    case DeskMachine::Action::OpenWindow:
        if (hooks.openArea)
            hooks.openArea(area);
        break;
    case DeskMachine::Action::AskParent:
        if (hooks.verifyParent)
            hooks.verifyParent();
        break;
    case DeskMachine::Action::DeskTransition:
        deskTransition();
        break;
    case DeskMachine::Action::ToggleSway:
        if (Timer0.isActive())
            Timer0.stop();
        else
            Timer0.start();
        break;
    case DeskMachine::Action::EndClosing:
        endClosing();
        break;
    case DeskMachine::Action::StartClosing:
    case DeskMachine::Action::None:
        break;
    }
    // Every press is accepted, so none of them reaches the parent widget.
    event->accept();
}

bool FullScreenDesk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Img_OUT) {
        if (event->type() == QEvent::Enter && hooks.speak
            && m_machine.state() != DeskMachine::State::Closing)
            hooks.speak(QString::fromUtf16(kExitLabel));
        // A left press on the exit picture is consumed here so the label does not handle it; every
        // other event goes on as usual.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (hooks.exitPictureClicked)
                hooks.exitPictureClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
