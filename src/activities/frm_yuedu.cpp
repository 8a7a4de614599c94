/*
 * Shows a lesson's text as a grid of pinyin labels over character labels, reads it aloud one cell
 * at a time, and offers a side panel of reading options that slides down from the top edge. The
 * constructor builds and places the controls, takes the speaker's owner timers over and fills both
 * lesson lists; showEvent then loads the chosen lesson. loadLesson hands the text to m_page, and
 * layOutPage lays out one page, restyles every cell through showCell and restarts Timer1. Each
 * Timer1 tick asks m_page for the next cell, plays its reading, restyles that cell and the one
 * before it, and turns the page or moves to another lesson when the tick says so. RunState carries
 * the shared sound state (soundOwner, speechBusy, femaleVoice) and the character records that
 * closeEvent saves.
 */
#include "activities/frm_yuedu.h"

#include "core/runstate.h"
#include "platform/prompter.h"
#include "speech/soundstore.h"
#include "widgets/windowhelpers.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

// What the window shows and says.
const QString kCaptionSuffix = u"-阅读"_s;
const QString kChooseBook = u"选择课本"_s;
const QString kPreviousLesson = u"上一课"_s;
const QString kNextLesson = u"下一课"_s;
const QString kPreviousPage = u"<- 上一页"_s;
const QString kPreviousPageShort = u"<-"_s;
const QString kNextPage = u"下一页 ->"_s;
const QString kNextPageShort = u"->"_s;
const QString kFirstPage = u"|<首页"_s;
const QString kLastPage = u"末页>|"_s;
const QString kJump = u"跳到这一页"_s;
const QString kFamiliar = u"熟字"_s;
const QString kNew = u"生字"_s;
const QString kPause = u"暂停播放"_s;
const QString kResume = u"继续播放"_s;
const QString kPinyinFont = u"拼音字体"_s;
const QString kCharacterFont = u"文字字体"_s;
const QString kSpeed = u"速度："_s;
const QString kTurnPages = u"自动翻页"_s;
const QString kAlternate = u"对读"_s;
const QString kRepeat = u"重读"_s;
const QString kRepeatTip = u"重读就是读完继续从头读"_s;
const QString kSayLeave = u"返回主画面"_s;
const QString kSayFullScreen = u"全屏"_s;
const QString kSayLeaveFullScreen = u"退出全屏"_s;
const QString kNoFont = u"没有找到其它字体，现在默认为【宋体】！------请到默认设置界面重新设置！"_s;
// Namespace-scope constant, so RunState::programTitle() runs once during static initialisation;
// the title label shows it only until loadLesson replaces it with the lesson's short title.
const QString kProductName = RunState::programTitle();

// The fonts the labels start with, and the font every other one falls back to.
const QString kStartPinyinFont = u"Comic Sans MS"_s;
// Starting size of the pinyin font; fitToCell can still shrink a single cell's copy below it, down
// to kSmallestPinyinPoints.
constexpr int kPinyinPoints = 12;
const QString kSongti = u"宋体"_s;
// Used only until the first cycleCharacterFont, which builds a new font at kSongtiPoints or
// kOtherCharacterPoints.
constexpr int kStartCharacterPoints = 30;
constexpr int kSongtiPoints = 32;
constexpr int kOtherCharacterPoints = 34;

// Fixed colours of the page.
const QColor kClearedPinyin(0x33, 0x33, 0x33);
const QColor kClearedCharacter(0x01, 0x01, 0x01);
const QColor kPlain(Qt::black);

// The grid: 15 columns of 50 pixels, 7 rows of a pinyin line over a character.
constexpr int kGridLeft = 21;
constexpr int kGridTop = 46;
constexpr int kCellWidth = 50;
constexpr int kPinyinHeight = 20;
constexpr int kCharacterHeight = 44;
// Each grid row is 20 + 44 = 64 pixels: the pinyin label at the top of the row, the character
// label directly under it.
constexpr int kRowHeight = kPinyinHeight + kCharacterHeight;

// The side panel, at the top right, out of sight above the window while it is in.
constexpr int kPanelLeft = 600;
constexpr int kPanelWidth = 180;
constexpr int kPanelHeight = 300;
// slideStep stops the sliding-out panel at this height; the panel's resting place while hidden is
// -kPanelHeight, fully above the window.
constexpr int kPanelOutTop = -Frm_yuedu::kPanelStepPx; // 8 pixels above the window's edge

// A long reading ("chuáng", bold "shuāng") in the chosen size is wider than its cell: that one
// reading gets a smaller font, whole and apart from its neighbours, rather than losing letters.
constexpr int kPinyinRoom = kCellWidth - 4;
constexpr qreal kSmallestPinyinPoints = 6;

// Shrinks in 0.5-point steps until the reading's advance fits kPinyinRoom or the size reaches
// kSmallestPinyinPoints; starting from 12 points, at most (12 − 6) / 0.5 = 12 steps are taken.
// Only the caller's copy of the font changes.
void fitToCell(QFont &font, const QString &reading)
{
    // An empty reading keeps the font unchanged and skips the font metrics entirely.
    if (reading.isEmpty())
        return;
    while (font.pointSizeF() > kSmallestPinyinPoints
           && QFontMetricsF(font).horizontalAdvance(reading) > kPinyinRoom)
        font.setPointSizeF(std::max(kSmallestPinyinPoints, font.pointSizeF() - 0.5));
}

// A colour as the settings file stores it: red + 256 × green + 65536 × blue.
QColor settingColour(qint32 value)
{
    // Red is the low byte, green the next and blue the third. For example 255 + 256 × 128 = 33023
    // gives (255, 128, 0).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString colourStyle(const QColor &colour)
{
    // name() gives the #rrggbb form; the transparent background lets Picture1 show through behind
    // the text.
    return u"color: "_s + colour.name() + u"; background: transparent;"_s;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // With TabFocus a mouse click does not take focus, so pressing a button leaves keyboard focus
    // where it was, for example in Text1.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// The pictures of the window, drawn here so that the window needs no files.
enum class Picture { Tab, Close, Home, FullScreen, LeaveFullScreen };

// Every picture is drawn onto a transparent pixmap of the requested size, inset by one pixel so
// antialiased edges are not clipped. Full screen and leaving full screen share one blue square and
// differ only in the direction of the corner marks.
QPixmap drawPicture(Picture picture, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    switch (picture) {
    case Picture::Tab: {
        p.setPen(QPen(QColor(0xA8, 0x14, 0x0E), 1));
        p.setBrush(QColor(0xF2, 0xC9, 0x4C));
        // Raising the top edge 8 pixels above the pixmap clips the top corners, so only the bottom
        // corners show as rounded, like a tab hanging from the window's edge.
        p.drawRoundedRect(r.adjusted(0, -8, 0, 0), 7, 7);
        p.setPen(QPen(QColor(0xA8, 0x14, 0x0E), 2.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = r.center();
        p.drawLine(c + QPointF(-8, -3), c + QPointF(0, 3));
        p.drawLine(c + QPointF(0, 3), c + QPointF(8, -3));
        break;
    }
    case Picture::Close: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD7, 0x26, 0x1E));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        const QRectF x
            = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
        break;
    }
    case Picture::Home: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1C, 0xA2, 0x0D));
        p.drawEllipse(r);
        const QRectF h
            = r.adjusted(r.width() * 0.22, r.height() * 0.2, -r.width() * 0.22, -r.height() * 0.22);
        QPainterPath roof;
        roof.moveTo(h.left(), h.top() + h.height() * 0.45);
        roof.lineTo(h.center().x(), h.top());
        roof.lineTo(h.right(), h.top() + h.height() * 0.45);
        roof.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(roof);
        // The body starts at 42% of the house height, below the roof's base at 45%, so the two
        // shapes overlap with no gap between them.
        const QRectF body(h.left() + h.width() * 0.15, h.top() + h.height() * 0.42, h.width() * 0.7,
                          h.height() * 0.58);
        p.drawRect(body);
        p.setBrush(QColor(0x1C, 0xA2, 0x0D));
        // The door is 28% of the body wide, centred, filling its lower 60%, and painted in the
        // disc's green so it looks cut out of the white body.
        p.drawRect(QRectF(body.center().x() - body.width() * 0.14, body.top() + body.height() * 0.4,
                          body.width() * 0.28, body.height() * 0.6));
        break;
    }
    case Picture::FullScreen:
    case Picture::LeaveFullScreen: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x6F, 0xD8));
        p.drawRoundedRect(r, 6, 6);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF a = r.adjusted(7, 7, -7, -7);
        const qreal k = a.width() * 0.35;
        const bool out = picture == Picture::FullScreen;
        // Four corner marks, pointing out of the square or into it.
        const QPointF corners[] = {a.topLeft(), a.topRight(), a.bottomRight(), a.bottomLeft()};
        const QPointF dirs[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            // For FullScreen each L has its corner at the square's corner and its arms run inward
            // along the edges (dirs). For LeaveFullScreen the corner moves inward by k = 35% of
            // the width and the arms point back toward the outer corner.
            const QPointF tip = out ? corners[i] : corners[i] + dirs[i] * k;
            const QPointF d = out ? dirs[i] : -dirs[i];
            p.drawLine(tip, tip + QPointF(d.x() * k, 0));
            p.drawLine(tip, tip + QPointF(0, d.y() * k));
        }
        break;
    }
    }
    return pixmap;
}

// The built-in background: warm paper with a thin red frame.
QPixmap drawBackground()
{
    // Sized to the window itself; the constructor swaps in a settings picture when one loads.
    QPixmap pixmap(Frm_yuedu::kWidth, Frm_yuedu::kHeight);
    QPainter p(&pixmap);
    QLinearGradient ground(0, 0, 0, Frm_yuedu::kHeight);
    ground.setColorAt(0, QColor(0xFF, 0xFB, 0xEE));
    ground.setColorAt(1, QColor(0xFC, 0xEF, 0xCF));
    p.fillRect(pixmap.rect(), ground);
    // The 40-pixel red band sits behind Lab_biaoti (y 4–38) and Lab_user (y 8–34).
    p.fillRect(QRect(0, 0, Frm_yuedu::kWidth, 40), QColor(0xD7, 0x26, 0x1E));
    p.setPen(QPen(QColor(0xA8, 0x14, 0x0E), 2));
    p.drawRect(pixmap.rect().adjusted(1, 1, -1, -1));
    return pixmap;
}

} // namespace

Frm_yuedu::Frm_yuedu(RunState &state, const PinyinTable &table, const PolyphonicWords &words,
                     SoundStore &store, Speaker &speaker, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_state(state), m_store(store),
      m_speaker(speaker), m_prompter(prompter), m_lookup(table),
      m_page(table, words, state.records, m_lookup)
{
    setObjectName(u"Frm_yuedu"_s);
    setFixedSize(kWidth, kHeight);
    buildControls();
    placeControls();

    // The displaced owner is kept so stopOwnerTimer and startOwnerTimer can pass other owners on
    // to it, and so the destructor can hand the timers back.
    m_previousTimers = m_speaker.ownerTimers();
    m_speaker.setOwnerTimers(this);

    connect(&Timer1, &QTimer::timeout, this, &Frm_yuedu::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &Frm_yuedu::Timer2_Timer);
    m_slideTimer.setInterval(kPanelStepMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &Frm_yuedu::slideStep);

    KeepOnTop(this);
    CentreOnScreen(this);

    const bool fullScreen = m_state.fullScreen;
    // Image5 occupies the same spot as Image4; the eventFilter swaps which of the two is visible.
    Image5->setGeometry(Image4->geometry());
    Image5->hide();
    // On the full-screen desk the full-screen picture is not offered.
    Image4->setVisible(!fullScreen);

    const QString caption = m_state.currentUserName() + kCaptionSuffix;
    setWindowTitle(caption);
    Lab_user->setText(caption);
    Frame1->hide();

    const QString background = m_state.settings.readingBackground;
    // The settings picture replaces the drawn background only when the path names a file that
    // loads; it is stretched to the window without keeping its aspect ratio.
    if (!background.isEmpty() && QFileInfo(background).isFile()) {
        const QPixmap picture(background);
        if (!picture.isNull())
            Picture1->setPixmap(
                picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    // Item i holds speed i + 1, so the index is always speed − 1; speed 3 sits at index 2.
    for (int v = 1; v <= ReadingPage::kMaxSpeed; ++v)
        Com_sudu->addItem(QString::number(v));
    m_speed = ReadingPage::speedFromSetting(m_state.settings.autoPlaySpeed);
    Com_sudu->setCurrentIndex(m_speed - 1);
    // activated fires only for user choices. The new speed takes effect at the next tick, when
    // Timer1_Timer sets the interval to kMsPerSpeed × m_speed.
    connect(Com_sudu, &QComboBox::activated, this, [this](int index) { m_speed = index + 1; });

    // These legend labels take the same settings colours that colourOf gives familiar and new
    // cells.
    Lab_shu->setStyleSheet(colourStyle(settingColour(m_state.settings.familiarColour)));
    Lab_sheng->setStyleSheet(colourStyle(settingColour(m_state.settings.newCharacterColour)));
    // Only selects a lesson; showEvent does the loading.
    fillLists();
}

// The reading starts when the window shows, after the main window has stopped its own
// auto-play (which leaves the sound to nobody): only then is the speaker's timer 2 this one.
void Frm_yuedu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_opened limits loading to the first show, so a later show does not restart the lesson from
    // its first page.
    if (m_opened)
        return;
    m_opened = true;
    // Any text still being spoken stops: the window takes the sound over.
    m_state.speechBusy = false;
    // m_lesson is set only when fillLists found titles, so with no lessons nothing loads.
    if (m_lesson >= 0)
        loadLesson(m_lesson);
}

Frm_yuedu::~Frm_yuedu()
{
    // Hands the timers back only if this window still holds them, so a window that took them over
    // later keeps them.
    if (m_speaker.ownerTimers() == this)
        m_speaker.setOwnerTimers(m_previousTimers);
}

void Frm_yuedu::buildControls()
{
    // Created first so that every later child, each stacked above it in creation order, draws over
    // the background.
    Picture1 = makeLabel(u"Picture1"_s, QString(), this);
    Picture1->setPixmap(drawBackground());

    Lab_biaoti = makeLabel(u"Lab_biaoti"_s, kProductName, this);
    QFont titleFont = font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    Lab_biaoti->setFont(titleFont);
    Lab_biaoti->setStyleSheet(colourStyle(QColor(0xFF, 0xF3, 0xC4)));
    // The move cursor shows the title can be dragged; the dragging itself happens in eventFilter.
    Lab_biaoti->setCursor(Qt::SizeAllCursor);
    Lab_user = makeLabel(u"Lab_user"_s, QString(), this);
    Lab_user->setStyleSheet(colourStyle(QColor(0xFF, 0xE9, 0xA8)));
    Lab_user->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_pinyinFont = QFont(kStartPinyinFont, kPinyinPoints);
    m_characterFont = QFont(kSongti, kStartCharacterPoints);
    for (int k = 0; k < ReadingPage::kCells; ++k) {
        py_xs[k] = makeLabel(u"py_xs(%1)"_s.arg(k), QString(), this);
        py_xs[k]->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        py_xs[k]->setFont(m_pinyinFont);
        zi_xs[k] = makeLabel(u"zi_xs(%1)"_s.arg(k), QString(), this);
        zi_xs[k]->setAlignment(Qt::AlignCenter);
        zi_xs[k]->setFont(m_characterFont);
        // The "cell" property is how eventFilter tells which character was double-clicked; the
        // pinyin labels have no such property, so double-clicking them does nothing.
        zi_xs[k]->setProperty("cell", k);
        zi_xs[k]->installEventFilter(this);
    }

    Com_ziku1 = new QComboBox(this);
    Com_ziku1->setObjectName(u"Com_ziku1"_s);
    Com_ziku1->setPlaceholderText(kChooseBook);
    Com_ziku1->setToolTip(kChooseBook);
    Command6 = makeButton(u"Command6"_s, kPreviousLesson, this);
    Command10 = makeButton(u"Command10"_s, kNextLesson, this);
    Command2[0] = makeButton(u"Command2(0)"_s, kPreviousPage, this);
    Command2[1] = makeButton(u"Command2(1)"_s, kPreviousPageShort, this);
    Command1[0] = makeButton(u"Command1(0)"_s, kNextPage, this);
    Command1[1] = makeButton(u"Command1(1)"_s, kNextPageShort, this);
    Command7 = makeButton(u"Command7"_s, kFirstPage, this);
    Command8 = makeButton(u"Command8"_s, kLastPage, this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setAlignment(Qt::AlignCenter);
    Command9 = makeButton(u"Command9"_s, kJump, this);
    Lab_ye = makeLabel(u"Lab_ye"_s, QString(), this);
    Lab_ye->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setPointSize(12);
    bold.setBold(true);
    Lab_ye->setFont(bold);
    Lab_shu = makeLabel(u"Lab_shu"_s, kFamiliar, this);
    Lab_sheng = makeLabel(u"Lab_sheng"_s, kNew, this);
    Lab_shu->setFont(bold);
    Lab_sheng->setFont(bold);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setAutoFillBackground(true);
    Frame1->setStyleSheet(u"#Frame1 { background: #FFF8E6; border: 2px solid #E8B923;"
                          " border-radius: 6px; }"_s);
    Image2 = makeLabel(u"Image2"_s, QString(), Frame1);
    Image2->setPixmap(drawPicture(Picture::Close, {28, 28}));
    Com_ziku0 = new QComboBox(Frame1);
    Com_ziku0->setObjectName(u"Com_ziku0"_s);
    Com_ziku0->setPlaceholderText(kChooseBook);
    Com_ziku0->setToolTip(kChooseBook);
    Command3 = makeButton(u"Command3"_s, kPause, Frame1);
    Command4 = makeButton(u"Command4"_s, kPinyinFont, Frame1);
    Command5 = makeButton(u"Command5"_s, kCharacterFont, Frame1);
    Label1 = makeLabel(u"Label1"_s, kSpeed, Frame1);
    Com_sudu = new QComboBox(Frame1);
    Com_sudu->setObjectName(u"Com_sudu"_s);
    Check1 = new QCheckBox(kTurnPages, Frame1);
    Check1->setObjectName(u"Check1"_s);
    Check1->setChecked(true);
    Check_2du = new QCheckBox(kAlternate, Frame1);
    Check_2du->setObjectName(u"Check_2du"_s);
    Check_2du->setChecked(true);
    Check2 = new QCheckBox(kRepeat, Frame1);
    Check2->setObjectName(u"Check2"_s);
    Check2->setToolTip(kRepeatTip);

    Image1 = makeLabel(u"Image1"_s, QString(), this);
    Image1->setPixmap(drawPicture(Picture::Tab, {64, 18}));
    Image3 = makeLabel(u"Image3"_s, QString(), this);
    Image3->setPixmap(drawPicture(Picture::Home, {56, 56}));
    Image4 = makeLabel(u"Image4"_s, QString(), this);
    Image4->setPixmap(drawPicture(Picture::FullScreen, {30, 30}));
    Image5 = makeLabel(u"Image5"_s, QString(), this);
    Image5->setPixmap(drawPicture(Picture::LeaveFullScreen, {30, 30}));
    // Filtered for clicks and, for three of them, for the pointer entering, which speaks what the
    // picture does.
    for (QLabel *image : {Image1, Image2, Image3, Image4, Image5}) {
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
    }
    Lab_biaoti->installEventFilter(this);

    // Both lists hold the same titles, so either one passes a valid index, and loadLesson moves
    // the other list to match.
    connect(Com_ziku1, &QComboBox::activated, this, &Frm_yuedu::loadLesson);
    connect(Com_ziku0, &QComboBox::activated, this, &Frm_yuedu::loadLesson);
    connect(Command6, &QPushButton::clicked, this, &Frm_yuedu::previousLesson);
    connect(Command10, &QPushButton::clicked, this, &Frm_yuedu::nextLesson);
    for (QPushButton *b : Command2)
        connect(b, &QPushButton::clicked, this, &Frm_yuedu::previousPage);
    for (QPushButton *b : Command1)
        connect(b, &QPushButton::clicked, this, &Frm_yuedu::nextPage);
    connect(Command7, &QPushButton::clicked, this, &Frm_yuedu::firstPage);
    connect(Command8, &QPushButton::clicked, this, &Frm_yuedu::lastPage);
    connect(Command9, &QPushButton::clicked, this, &Frm_yuedu::jump);
    connect(Text1, &QLineEdit::returnPressed, this, &Frm_yuedu::jump);
    connect(Command3, &QPushButton::clicked, this, &Frm_yuedu::pauseOrResume);
    connect(Command4, &QPushButton::clicked, this, &Frm_yuedu::cyclePinyinFont);
    connect(Command5, &QPushButton::clicked, this, &Frm_yuedu::cycleCharacterFont);
}

void Frm_yuedu::placeControls()
{
    Picture1->setGeometry(rect());
    Lab_biaoti->setGeometry(16, 4, 360, 34);
    Lab_user->setGeometry(380, 8, 200, 26);
    Image4->setGeometry(604, 5, 30, 30);
    Image1->setGeometry(kPanelLeft + (kPanelWidth - 64) / 2, 0, 64, 18);

    for (int k = 0; k < ReadingPage::kCells; ++k) {
        // With 15 columns, cell 17 is column 2, row 1: x = 21 + 2 × 50 = 121, y = 46 + 64 = 110,
        // and its character label sits at y = 130.
        const int x = kGridLeft + (k % ReadingPage::kColumns) * kCellWidth;
        const int y = kGridTop + (k / ReadingPage::kColumns) * kRowHeight;
        py_xs[k]->setGeometry(x, y, kCellWidth, kPinyinHeight);
        zi_xs[k]->setGeometry(x, y + kPinyinHeight, kCellWidth, kCharacterHeight);
    }
    // The two narrow page arrows are 60 pixels tall and centred on this line at the window's left
    // and right edges.
    const int gridMiddle = kGridTop + ReadingPage::kRows * kRowHeight / 2;
    Command2[1]->setGeometry(1, gridMiddle - 30, 19, 60);
    Command1[1]->setGeometry(kWidth - 20, gridMiddle - 30, 19, 60);
    // The narrow arrows keep their captions whole.
    for (QPushButton *arrow : {Command2[1], Command1[1]}) {
        QFont small = arrow->font();
        small.setPointSize(8);
        arrow->setFont(small);
        arrow->setStyleSheet(u"padding: 0px;"_s);
    }

    // The first button row lies 10 pixels below the grid and the second 40 pixels below that.
    const int rowA = kGridTop + ReadingPage::kRows * kRowHeight + 10;
    Command7->setGeometry(21, rowA, 72, 28);
    Command2[0]->setGeometry(97, rowA, 92, 28);
    Text1->setGeometry(197, rowA, 56, 28);
    Command9->setGeometry(257, rowA, 96, 28);
    Lab_ye->setGeometry(357, rowA, 90, 28);
    Command1[0]->setGeometry(451, rowA, 92, 28);
    Command8->setGeometry(547, rowA, 72, 28);

    const int rowB = rowA + 40;
    Command6->setGeometry(21, rowB, 72, 28);
    Com_ziku1->setGeometry(97, rowB, 256, 28);
    Command10->setGeometry(357, rowB, 72, 28);
    Lab_shu->setGeometry(451, rowB, 48, 28);
    Lab_sheng->setGeometry(503, rowB, 48, 28);
    Image3->setGeometry(kWidth - 72, kHeight - 68, 56, 56);

    // Starts fully above the window, the same place slidePanelOut and slideStep reset it to.
    Frame1->setGeometry(kPanelLeft, -kPanelHeight, kPanelWidth, kPanelHeight);
    Image2->setGeometry(kPanelWidth - 38, 18, 28, 28);
    Com_ziku0->setGeometry(12, 54, kPanelWidth - 24, 28);
    Command3->setGeometry(12, 90, kPanelWidth - 24, 28);
    Command4->setGeometry(12, 124, (kPanelWidth - 30) / 2, 28);
    Command5->setGeometry(18 + (kPanelWidth - 30) / 2, 124, (kPanelWidth - 30) / 2, 28);
    Label1->setGeometry(12, 160, 50, 26);
    Com_sudu->setGeometry(64, 160, 60, 26);
    Check1->setGeometry(12, 194, kPanelWidth - 24, 24);
    Check_2du->setGeometry(12, 222, kPanelWidth - 24, 24);
    Check2->setGeometry(12, 250, kPanelWidth - 24, 24);
    // Raised so the panel and its tab draw over the grid labels once the panel slides down over
    // them.
    Frame1->raise();
    Image1->raise();
}

void Frm_yuedu::fillLists()
{
    const QStringList titles = m_state.lessons.listedTitles();
    Com_ziku1->addItems(titles);
    Com_ziku0->addItems(titles);
    if (titles.isEmpty())
        return;
    // The same index is valid in both lists because they were filled with the same titles.
    selectLesson(0);
    m_lesson = 0;
}

QColor Frm_yuedu::colourOf(ReadingPage::Look look) const
{
    const SettingsRecord &s = m_state.settings;
    switch (look) {
    case ReadingPage::Look::Cleared:
        return kClearedCharacter;
    case ReadingPage::Look::New:
        return settingColour(s.newCharacterColour);
    case ReadingPage::Look::Familiar:
        return settingColour(s.familiarColour);
    case ReadingPage::Look::Plain:
        return kPlain;
    case ReadingPage::Look::Current:
        return settingColour(s.currentColour);
    case ReadingPage::Look::Read:
        return settingColour(s.readColour);
    }
    // Reached only for a value outside the listed enumerators.
    return kPlain;
}

void Frm_yuedu::selectLesson(int index)
{
    Com_ziku1->setCurrentIndex(index);
    Com_ziku0->setCurrentIndex(index);
}

void Frm_yuedu::loadLesson(int index)
{
    // Guards calls from the combo boxes and from previousLesson and nextLesson alike; an
    // out-of-range index changes nothing.
    if (index < 0 || index >= m_state.lessons.listedCount())
        return;
    selectLesson(index);
    m_lesson = index;
    const Lesson &lesson = m_state.lessons[index];
    Lab_biaoti->setText(ReadingPage::shortTitle(lesson.title));
    m_page.setText(lesson.content);
    // A lesson always opens on its first page.
    layOutPage(0);
}

void Frm_yuedu::layOutPage(int offset)
{
    // Stopped before the layout so a pause before the first read restarts from kFirstIntervalMs;
    // the speed-based interval comes back at the first tick.
    Timer1.stop();
    m_page.layOut(offset);
    Lab_ye->setText(m_page.pageIndicator());
    for (int k = 0; k < ReadingPage::kCells; ++k)
        showCell(k);
    // A button that could do nothing here is disabled.
    for (QPushButton *b : Command2)
        b->setEnabled(!m_page.onFirstPage());
    for (QPushButton *b : Command1)
        b->setEnabled(!m_page.onLastPage());
    // Any layout, even one chosen while paused, resumes reading and resets the pause button's
    // caption.
    startReading();
    Timer1.start(ReadingPage::kFirstIntervalMs);
}

void Frm_yuedu::showCell(int k)
{
    const ReadingPage::Cell &cell = m_page.cell(k);
    const bool current = cell.look == ReadingPage::Look::Current;
    // Each setter runs only on a change; m_pinyinStyle and m_characterStyle cache the last style
    // sheet per cell for the same purpose, so a tick restyles only the cells that actually
    // changed.
    if (zi_xs[k]->text() != cell.character)
        zi_xs[k]->setText(cell.character);
    if (py_xs[k]->text() != cell.reading)
        py_xs[k]->setText(cell.reading);

    // Only the current cell shows its pinyin in a look colour; every other reading uses the fixed
    // cleared grey.
    const QString pinyinStyle = colourStyle(current ? colourOf(cell.look) : kClearedPinyin);
    if (m_pinyinStyle[k] != pinyinStyle) {
        m_pinyinStyle[k] = pinyinStyle;
        py_xs[k]->setStyleSheet(pinyinStyle);
    }
    const QString characterStyle = colourStyle(colourOf(cell.look));
    if (m_characterStyle[k] != characterStyle) {
        m_characterStyle[k] = characterStyle;
        zi_xs[k]->setStyleSheet(characterStyle);
    }
    QFont pinyinFont = m_pinyinFont;
    pinyinFont.setBold(current);
    fitToCell(pinyinFont, cell.reading);
    if (py_xs[k]->font() != pinyinFont)
        py_xs[k]->setFont(pinyinFont);
    // Compares only bold, family and point size, the three things this method sets on the
    // character font.
    if (zi_xs[k]->font().bold() != current || zi_xs[k]->font().family() != m_characterFont.family()
        || zi_xs[k]->font().pointSize() != m_characterFont.pointSize()) {
        QFont f = m_characterFont;
        f.setBold(current);
        zi_xs[k]->setFont(f);
    }
}

void Frm_yuedu::startReading()
{
    // Marks the sound as belonging to this window's auto-play; the callers start Timer1
    // themselves.
    m_state.soundOwner = SoundOwner::ReadingAutoPlay;
    Command3->setText(kPause);
}

void Frm_yuedu::stopReading()
{
    Timer1.stop();
    m_state.soundOwner = SoundOwner::None;
}

void Frm_yuedu::Timer1_Timer()
{
    // A text being spoken has the sound: it starts this timer again when it has finished.
    if (m_state.speechBusy) {
        Timer1.stop();
        return;
    }
    const ReadingPage::Tick tick = m_page.tick(Check_2du->isChecked(), Check1->isChecked());
    // A negative cell means the page has nothing left to read.
    if (tick.cell < 0) {
        Timer1.stop();
        return;
    }
    // Flips the shared voice for this and all later readings until the next switch.
    if (tick.switchVoice)
        m_state.femaleVoice = !m_state.femaleVoice;
    m_store.PlayReading(tick.reading, m_state.femaleVoice);
    // For example, speed 3 gives an interval of 3 × kMsPerSpeed; a higher speed number means a
    // longer pause between cells.
    const int interval = ReadingPage::kMsPerSpeed * m_speed;
    if (Timer1.interval() != interval)
        Timer1.setInterval(interval);
    showCell(tick.cell);
    // The previous cell is restyled too so it loses the current look; cell 0 has no predecessor on
    // its page.
    if (tick.cell > 0)
        showCell(tick.cell - 1);

    switch (tick.after) {
    case ReadingPage::After::Idle:
    case ReadingPage::After::Next:
        break;
    case ReadingPage::After::PageEnd:
        Timer1.stop();
        break;
    case ReadingPage::After::TurnPage:
        // stopReading comes first, but nextPage restarts the reading through layOutPage unless the
        // page is the last.
        stopReading();
        nextPage();
        break;
    case ReadingPage::After::LessonEnd:
        stopReading();
        // With repeat checked the same lesson reloads from its start; otherwise the next lesson
        // loads, and after the last lesson nothing loads and reading stays stopped.
        if (Check2->isChecked())
            loadLesson(m_lesson);
        else
            nextLesson();
        break;
    }
}

void Frm_yuedu::previousLesson()
{
    if (m_lesson > 0)
        loadLesson(m_lesson - 1);
}

void Frm_yuedu::nextLesson()
{
    if (m_lesson + 1 < m_state.lessons.listedCount())
        loadLesson(m_lesson + 1);
}

void Frm_yuedu::previousPage()
{
    if (m_page.onFirstPage())
        return;
    // One page back is kCells cells before the current offset.
    layOutPage(m_page.offset() - ReadingPage::kCells);
}

void Frm_yuedu::nextPage()
{
    if (m_page.onLastPage())
        return;
    layOutPage(m_page.offset() + ReadingPage::kCells);
}

void Frm_yuedu::firstPage()
{
    // With no lesson loaded there is no page to go to.
    if (m_lesson >= 0)
        layOutPage(0);
}

void Frm_yuedu::lastPage()
{
    if (m_lesson >= 0)
        layOutPage(m_page.lastPageOffset());
}

void Frm_yuedu::jump()
{
    const QString input = Text1->text();
    if (input.isEmpty())
        return;
    // jumpPage checks the text against the page count and returns a 1-based page number, or
    // nothing. Page 3 lays out from offset 2 × kCells. The box is cleared in either case, so
    // rejected input vanishes too.
    const auto page = ReadingPage::jumpPage(input, m_page.pageCount());
    Text1->clear();
    if (!page)
        return;
    layOutPage(ReadingPage::kCells * (*page - 1));
    // Focus returns to the box so another number can be typed straight away.
    Text1->setFocus();
}

void Frm_yuedu::pauseOrResume()
{
    // Before any lesson or after the text has been read to its end there is nothing to pause or
    // resume.
    if (m_lesson < 0 || m_page.readToEnd())
        return;
    if (Timer1.isActive()) {
        stopReading();
        Command3->setText(kResume);
    } else {
        // start() with no argument reuses the interval Timer1 last had.
        Timer1.start();
        startReading();
    }
}

void Frm_yuedu::cyclePinyinFont()
{
    // Slots 0–2 hold the pinyin fonts. Slot 0 moves to slot 1, slot 1 to slot 2, and any other
    // family, the starting font included, to slot 0; names compare case-insensitively.
    const auto &fonts = m_state.settings.fontSlots;
    const QString family = m_pinyinFont.family();
    QString next = fonts[0];
    if (family.compare(fonts[0], Qt::CaseInsensitive) == 0)
        next = fonts[1];
    else if (family.compare(fonts[1], Qt::CaseInsensitive) == 0)
        next = fonts[2];
    QFont font = m_pinyinFont;
    font.setFamily(next);
    // An empty slot, or a font that m_fontCheck rejects when a check is set, keeps the current
    // font and shows the message instead.
    if (next.isEmpty() || (m_fontCheck && !m_fontCheck(font))) {
        fontFailed();
        return;
    }
    m_pinyinFont = font;
    for (int k = 0; k < ReadingPage::kCells; ++k)
        showCell(k);
}

void Frm_yuedu::cycleCharacterFont()
{
    // Slots 3–5 hold the character fonts: slot 3 moves to slot 4, slot 4 to slot 5, and any other
    // family to 宋体.
    const auto &fonts = m_state.settings.fontSlots;
    const QString family = m_characterFont.family();
    QString next = kSongti;
    if (family.compare(fonts[3], Qt::CaseInsensitive) == 0)
        next = fonts[4];
    else if (family.compare(fonts[4], Qt::CaseInsensitive) == 0)
        next = fonts[5];
    // A new font rather than a copy of the old one, sized 32 points for 宋体 and 34 for any other
    // family.
    QFont font(next, next == kSongti ? kSongtiPoints : kOtherCharacterPoints);
    if (next.isEmpty() || (m_fontCheck && !m_fontCheck(font))) {
        fontFailed();
        return;
    }
    m_characterFont = font;
    for (int k = 0; k < ReadingPage::kCells; ++k)
        showCell(k);
}

void Frm_yuedu::fontFailed()
{
    // The callback asks for the settings window to open on its font tab.
    m_prompter.message(kNoFont, QString(), Prompter::Icon::None, this,
                       [this] { Q_EMIT openSettingsRequested(kSettingsFontTab); });
}

void Frm_yuedu::slidePanelOut()
{
    // Does nothing while the panel counts as shown, including while it slides back in, so hovering
    // the tab then does not reverse it.
    if (m_panelShown)
        return;
    m_panelShown = true;
    // A pending slide-in is cancelled before the slide out begins.
    Timer2.stop();
    Frame1->move(kPanelLeft, -kPanelHeight);
    Frame1->show();
    Frame1->raise();
    m_panelDirection = 1;
    m_slideTimer.start();
}

void Frm_yuedu::slideStep()
{
    if (m_panelDirection > 0) {
        // Each step moves the panel down by kPanelStepPx, clamped to kPanelOutTop; on arrival
        // Timer2 keeps it in view for kPanelShownMs.
        const int y = qMin(kPanelOutTop, Frame1->y() + kPanelStepPx);
        Frame1->move(kPanelLeft, y);
        if (y >= kPanelOutTop) {
            m_slideTimer.stop();
            m_panelDirection = 0;
            Timer2.start(kPanelShownMs);
        }
        return;
    }
    // Sliding in goes on only while the panel still counts as shown.
    const int y = Frame1->y() - kPanelStepPx;
    // Each step moves it up by kPanelStepPx until it would reach -kPanelHeight, or stops early
    // once m_panelShown has been cleared; then it is hidden and reset to its resting place.
    if (m_panelShown && y > -kPanelHeight) {
        Frame1->move(kPanelLeft, y);
        return;
    }
    m_slideTimer.stop();
    m_panelDirection = 0;
    Frame1->hide();
    Frame1->move(kPanelLeft, -kPanelHeight);
    m_panelShown = false;
}

void Frm_yuedu::Timer2_Timer()
{
    // Stopped at once, so the panel slides back in only once per slide out.
    Timer2.stop();
    m_panelDirection = -1;
    m_slideTimer.start();
}

void Frm_yuedu::leave()
{
    // On the full-screen desk the display stays at 800 × 600 for the desk.
    if (!m_state.fullScreen)
        Q_EMIT displayRestoreRequested();
    close();
}

void Frm_yuedu::stopOwnerTimer(SoundOwner owner)
{
    // Only the reading's own owner is handled here; every other owner goes to the timers this
    // window displaced, if there were any.
    if (owner == SoundOwner::ReadingAutoPlay)
        Timer1.stop();
    else if (m_previousTimers)
        m_previousTimers->stopOwnerTimer(owner);
}

void Frm_yuedu::startOwnerTimer(SoundOwner owner)
{
    if (owner == SoundOwner::ReadingAutoPlay)
        Timer1.start();
    else if (m_previousTimers)
        m_previousTimers->startOwnerTimer(owner);
}

bool Frm_yuedu::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick) {
        const QVariant cell = watched->property("cell");
        if (cell.isValid()) {
            const int k = cell.toInt();
            // toggle returns a direction only when the character actually moved between lists; the
            // double-click is consumed either way.
            if (const auto moved = m_page.toggle(k)) {
                showCell(k);
                if (*moved == CharacterRecords::Direction::ToFamiliar)
                    Q_EMIT movedToFamiliar(m_page.cell(k).character);
            }
            return true;
        }
    }
    const bool click = type == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    // The pictures say what they do when the pointer comes over them.
    const bool enter = type == QEvent::Enter;
    if (watched == Image1 && (click || enter)) {
        slidePanelOut();
        // A click is consumed while the pointer entering passes on, though both slide the panel
        // out.
        return click;
    }
    if (watched == Image2 && click) {
        // The panel counts as hidden before the window leaves.
        m_panelShown = false;
        leave();
        return true;
    }
    if (watched == Image3) {
        if (enter)
            m_speaker.SpeakText(kSayLeave);
        if (click)
            leave();
        return click;
    }
    if (watched == Image4) {
        if (enter)
            m_speaker.SpeakText(kSayFullScreen);
        if (click) {
            Q_EMIT fullScreenDisplayRequested();
            Image5->show();
            Image4->hide();
            CentreOnScreenAfterModeSwitch(this);
        }
        return click;
    }
    if (watched == Image5) {
        if (enter)
            m_speaker.SpeakText(kSayLeaveFullScreen);
        if (click) {
            Q_EMIT displayRestoreRequested();
            Image4->show();
            Image5->hide();
            CentreOnScreenAfterModeSwitch(this);
        }
        return click;
    }

    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove
        || type == QEvent::MouseButtonRelease;
    if (watched == Lab_biaoti && mouseEvent) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (click) {
            // Dragging is allowed only in a normal window: not on the full-screen desk, and not
            // after the display was switched to full screen, when Image5 is visible.
            m_dragging = !m_state.fullScreen && !Image5->isVisible();
            m_dragOrigin = mouse->globalPosition().toPoint();
            return true;
        }
        if (type == QEvent::MouseMove && m_dragging && (mouse->buttons() & Qt::LeftButton)) {
            const QPoint now = mouse->globalPosition().toPoint();
            // Moves by the distance since the last event, then makes that position the new origin,
            // so the steps add up to the full drag.
            move(pos() + now - m_dragOrigin);
            m_dragOrigin = now;
            return true;
        }
        // The release is not consumed; it continues to the base filter.
        if (type == QEvent::MouseButtonRelease)
            m_dragging = false;
    }
    return QWidget::eventFilter(watched, event);
}

void Frm_yuedu::closeEvent(QCloseEvent *event)
{
    // All three timers stop so nothing fires on a closing window, and the sound is released.
    Timer1.stop();
    Timer2.stop();
    m_slideTimer.stop();
    m_state.soundOwner = SoundOwner::None;
    // A failed save shows the stored error message, or a built one when none is stored; the window
    // closes anyway.
    if (!m_state.records.SaveRecords(m_state.userFolder)) {
        const QString message = m_state.saveErrorMessage.isEmpty()
            ? RunState::buildSaveErrorMessage()
            : m_state.saveErrorMessage;
        m_prompter.message(message);
    }
    event->accept();
}
