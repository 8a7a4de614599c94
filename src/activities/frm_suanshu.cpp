/*
 * Builds a four-page arithmetic window: rhyme tables that can be read aloud, a practice set, and
 * addition and multiplication figures that split a whole into two parts with fill-in questions.
 * Each answer box reports its text changes to its page's handler. The handler marks the row
 * through AnswerMark, shows the page score and, once every row has a mark, emits setScored once
 * per set. Reading aloud is a chain of callbacks, one cell at a time, and m_readRun, m_stop and
 * the table generation counters end the chain when it is stopped, a table is rebuilt, or the
 * window closes.
 */
#include "activities/frm_suanshu.h"

#include "core/runstate.h"
#include "speech/speaker.h"
#include "widgets/activitypictures.h"
#include "widgets/windowhelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kWindowSize(600, 505);
// The grid cells use these sizes in makeGrid and clearGrids, and the grid widgets are sized from
// them as kSize cells plus 2 pixels.
constexpr int kColumnWidth = 60;
constexpr int kRowHeight = 20;
const QString kTextFont = u"宋体"_s;
const QString kNumberFont = u"Arial"_s;
const QColor kAdditionText(u"#0000FF"_s);
const QColor kPastTen(u"#FFCCFF"_s);
const QColor kReadUpper(u"#FF0000"_s); // addition: the cell read; multiplication: the lower one
const QColor kReadOther(u"#00FF00"_s);
const QColor kClicked(u"#FF3399"_s);
const QColor kRightColour(u"#00FF00"_s);
const QColor kWrongColour(u"#FF0000"_s);

const QString kTab[4] = {u"口诀"_s, u"练习"_s, u"加减"_s, u"乘除"_s};
const QString kTo20 = u"20以内加法"_s;
const QString kPracticeFrame = u"算术练习"_s;
const QString kOutline = u"题纲"_s;
const QString kKinds[4] = {u"加法练习"_s, u"减法练习"_s, u"乘法练习"_s, u"除法练习"_s};
const QString kUpTo10 = u"10以内数字"_s;
const QString kNext = u"下一题"_s;
const QString kFigureFrame = u"看上图完成下面3道题"_s;
const QString kFixedTip = u"选上固定和值时，两个数相加都是一个结果"_s;
const QString kRandom = u"随 机"_s;
const QString kFixedSum = u"固定和值"_s;
const QString kFixedSumTip = u"选上后，和值不变"_s;
const QString kNumbersWithin = u"以内数字"_s;
const QString kSumTip = u"这个是和值"_s;
const QString kProductsTo20 = u"20内乘积"_s;
const QString kRhymePractice = u"口诀练习"_s;
const QString kFixedProduct = u"固定乘积"_s;
const QString kDefaultBox = u"10"_s;

// Draws the lines that join a figure's whole to its two parts.
class BondLines : public QWidget
{
public:
    // The widget ignores the mouse so that clicks pass through its 320 × 160 area to the widgets
    // below it.
    BondLines(QLabel *whole, QLabel *left, QLabel *right, QWidget *parent)
        : QWidget(parent), m_whole(whole), m_left(left), m_right(right)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // Both the boxes and this widget are placed in the same parent from (0, 0), so the geometries
    // need no mapping. For a whole at (125, 14, 70, 46) and a left part at (45, 100, 70, 46), the
    // line runs from (159, 59) to (79, 100).
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(u"#1E6FD9"_s), 3, Qt::SolidLine, Qt::RoundCap));
        const QRect w = m_whole->geometry();
        for (const QLabel *part : {m_left, m_right}) {
            const QRect r = part->geometry();
            p.drawLine(QPoint(w.center().x(), w.bottom()), QPoint(r.center().x(), r.top()));
        }
    }

private:
    QLabel *m_whole, *m_left, *m_right;
};

QLabel *label(const QString &name, const QString &text, const QRect &at, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
}

QLabel *numberLabel(const QString &name, const QRect &at, int points, QWidget *parent)
{
    QLabel *l = label(name, QString(), at, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(QFont(kNumberFont, points, QFont::Bold));
    return l;
}

QLabel *scoreLabel(const QString &name, const QRect &at, QWidget *parent)
{
    QLabel *l = numberLabel(name, at, 26, parent);
    l->setStyleSheet(u"color: #FF0000;"_s);
    return l;
}

QLineEdit *answerBox(const QString &name, const QRect &at, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(at);
    // At most three characters can be typed, so an answer stays under 1000.
    box->setMaxLength(3);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(QFont(kNumberFont, 14, QFont::Bold));
    return box;
}

QPushButton *button(const QString &name, const QString &caption, const QRect &at, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    b->setAutoDefault(false);
    return b;
}

QRadioButton *option(const QString &name, const QString &caption, const QRect &at, QWidget *parent)
{
    auto *o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setGeometry(at);
    return o;
}

QGroupBox *frame(const QString &name, const QString &caption, const QRect &at, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    f->setGeometry(at);
    return f;
}

// The text comes from AnswerMark. Right is shown in green, and any other mark in red.
void showMark(QLabel *label, AnswerMark::Mark mark)
{
    label->setText(AnswerMark::text(mark));
    label->setStyleSheet(u"color: %1;"_s.arg(
        (mark == AnswerMark::Mark::Right ? kRightColour : kWrongColour).name()));
}

// Erases a typed text that is not a number; true when it did (the box then reports its change
// once more, empty).
bool eraseNonNumber(QLineEdit *box)
{
    // Empty text is not erased, so the handler goes on and marks the row with an empty box.
    if (box->text().isEmpty() || AnswerMark::IsNumber(box->text()))
        return false;
    box->clear();
    return true;
}

// The grid is kSize by kSize with hidden headers and no editing, selection, focus or scroll bars.
// It shows a fixed table that only reacts to cell clicks.
QTableWidget *makeGrid(const QString &name, const QRect &at, QWidget *parent)
{
    auto *grid = new QTableWidget(RhymeTable::kSize, RhymeTable::kSize, parent);
    grid->setObjectName(name);
    grid->setGeometry(at);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(10);
    grid->verticalHeader()->setMinimumSectionSize(10);
    for (int i = 0; i < RhymeTable::kSize; ++i) {
        grid->setColumnWidth(i, kColumnWidth);
        grid->setRowHeight(i, kRowHeight);
    }
    grid->setFont(QFont(kNumberFont, 9));
    grid->setTextElideMode(Qt::ElideNone);
    grid->setWordWrap(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

// Items are made on demand, and setItem hands them to the grid. Callers always get an item, even
// for an empty cell, so they can colour it.
QTableWidgetItem *cell(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    return item;
}

} // namespace

// The pages are built first because Command2 and the opening steps use the labels that the page
// builders create.
frm_suanshu::frm_suanshu(RunState &state, Speaker &speaker, Random &random, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_speaker(speaker),
      m_random(random)
{
    setObjectName(u"frm_suanshu"_s);
    setFixedSize(kWindowSize);
    setStyleSheet(u"#frm_suanshu { background: #EAF4FF; border: 2px solid #1E6FD9; }"_s);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    SSTab1->setGeometry(rect());
    SSTab1->setFont(QFont(kTextFont, 12));
    SSTab1->addTab(buildRhymePage(), kTab[0]);
    SSTab1->addTab(buildPracticePage(), kTab[1]);
    SSTab1->addTab(buildAdditionPage(), kTab[2]);
    SSTab1->addTab(buildMultiplicationPage(), kTab[3]);

    Command2 = button(u"Command2"_s, QString(), QRect(544, 450, 48, 48), this);
    Command2->setIcon(drawActivityPicture(ActivityPicture::Back, 44));
    Command2->setIconSize(QSize(44, 44));
    Command2->setFlat(true);
    Command2->setToolTip(kBackToMain.toString());
    Command2->setMouseTracking(true);
    Command2->installEventFilter(this);
    // Command2 lies over the tab widget in the bottom right corner. raise keeps it above the
    // pages.
    Command2->raise();
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Opening.
    KeepOnTop(this);
    CentreOnScreen(this);
    const QString user = m_state.currentUserName();
    setWindowTitle(user + kUserSuffix);
    const QString background = m_state.settings.arithmeticBackground;
    // An empty setting or "0" keeps each page's gradient, and so does a picture that fails to
    // load.
    if (!background.isEmpty() && background != u"0") {
        const QPixmap picture(background);
        if (!picture.isNull())
            for (QLabel *image : Image1)
                image->setPixmap(picture);
    }
    for (QLabel *l : {lab_user1, lab_user2, lab_user3})
        l->setText(user);
    for (QLabel *l : {Lab_jifen, Lab_jifen2, Lab_jifen3})
        l->clear();
    // The addition table, the first practice set and the first figures are ready before the rhyme
    // page is shown.
    BuildAdditionTable();
    MakePracticeSet();
    NewAdditionFigure();
    NewMultiplicationFigure();
    SSTab1->setCurrentIndex(0);
}

frm_suanshu::~frm_suanshu()
{
    m_stop = true;
}

// This is the plain cell colour: clearGrids paints every cell with it, and multiplication cells
// return to it after being read.
QColor frm_suanshu::normalCellColour()
{
    return QApplication::palette("QMenu").color(QPalette::Window);
}

// -- pages ----------------------------------------------------------------------------------

namespace {

// The page widget has no parent until addTab takes it. images[i] is its background label.
QWidget *page(std::array<QLabel *, 4> &images, int i)
{
    auto *w = new QWidget;
    images[i] = label(u"Image1(%1)"_s.arg(i), QString(), QRect(0, 0, 600, 480), w);
    images[i]->setScaledContents(true);
    images[i]->setStyleSheet(u"background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                             "stop:0 #F3FAFF, stop:1 #FFF8E1);"_s);
    return w;
}

} // namespace

QWidget *frm_suanshu::buildRhymePage()
{
    QWidget *w = page(Image1, 0);
    Frame3 = frame(u"Frame3"_s, kAdditionRhymes.toString(), QRect(6, 4, 580, 398), w);
    const int gridWidth = RhymeTable::kSize * kColumnWidth + 2;
    // The 2 extra pixels make room for the grid frame.
    const int gridHeight = RhymeTable::kSize * kRowHeight + 2;
    MSHFlexGrid1 = makeGrid(u"MSHFlexGrid1"_s, QRect(18, 24, gridWidth, gridHeight), Frame3);
    // The lower grid starts 6 pixels below the upper one.
    MSHFlexGrid2
        = makeGrid(u"MSHFlexGrid2"_s, QRect(18, 30 + gridHeight, gridWidth, gridHeight), Frame3);
    Check1 = new QCheckBox(kTo20, w);
    Check1->setObjectName(u"Check1"_s);
    Check1->setGeometry(14, 412, 130, 30);
    Check1->setChecked(true);
    Command5 = button(u"Command5"_s, kAdditionRhymes.toString(), QRect(150, 410, 110, 34), w);
    Command6 = button(u"Command6"_s, kMultiplicationRhymes.toString(), QRect(270, 410, 110, 34), w);
    Command7 = button(u"Command7"_s, kPlay.toString(), QRect(390, 410, 110, 34), w);

    // Check1 only rebuilds the addition table. It is disabled while the multiplication table
    // shows.
    connect(Check1, &QCheckBox::clicked, this, &frm_suanshu::BuildAdditionTable);
    connect(Command5, &QPushButton::clicked, this, &frm_suanshu::BuildAdditionTable);
    connect(Command6, &QPushButton::clicked, this, &frm_suanshu::BuildMultiplicationTable);
    connect(Command7, &QPushButton::clicked, this, &frm_suanshu::ReadTableAloud);
    // The grid is captured, so one handler serves both tables.
    for (QTableWidget *grid : {MSHFlexGrid1, MSHFlexGrid2})
        connect(grid, &QTableWidget::cellClicked, this,
                [this, grid](int row, int column) { gridCellClicked(grid, row, column); });
    return w;
}

QWidget *frm_suanshu::buildPracticePage()
{
    QWidget *w = page(Image1, 1);
    Frame1 = frame(u"Frame1"_s, kPracticeFrame, QRect(6, 4, 400, 440), w);
    // Rows 0 to 9 sit at x = 10 and later rows at x = 205, with y = 26 + (i mod 10) × 41. Row 13
    // lands at (205, 149), its box at x = 301 and its mark at x = 355.
    for (int i = 0; i < PracticeSet::kQuestions; ++i) {
        const int x = i < 10 ? 10 : 205;
        const int y = 26 + (i % 10) * 41;
        Label1[i] = label(u"Label1(%1)"_s.arg(i), QString(), QRect(x, y, 92, 32), Frame1);
        Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label1[i]->setFont(QFont(kNumberFont, 15, QFont::Bold));
        Text1[i] = answerBox(u"Text1(%1)"_s.arg(i), QRect(x + 96, y, 52, 32), Frame1);
        Label2[i] = numberLabel(u"Label2(%1)"_s.arg(i), QRect(x + 150, y, 36, 32), 18, Frame1);
        // The filter lets a press on a box that holds a wrong answer clear it.
        Text1[i]->installEventFilter(this);
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { practiceAnswerChanged(i); });
    }
    lab_user1 = label(u"lab_user1"_s, QString(), QRect(416, 8, 170, 26), w);
    lab_user1->setAlignment(Qt::AlignCenter);
    Frame2 = frame(u"Frame2"_s, kOutline, QRect(416, 38, 170, 268), w);
    // The two groups keep the kinds and the ranges exclusive separately. Their ids are the kind
    // index and the range index.
    auto *kinds = new QButtonGroup(Frame2);
    auto *ranges = new QButtonGroup(Frame2);
    for (int i = 0; i < 4; ++i) {
        Opt_LianXi[i] = option(u"Opt_LianXi(%1)"_s.arg(i), kKinds[i],
                               QRect(14, 26 + i * 28, 150, 26), Frame2);
        kinds->addButton(Opt_LianXi[i], i);
    }
    Num10_20[0] = option(u"Num10_20(0)"_s, kUpTo10, QRect(14, 148, 150, 26), Frame2);
    Num10_20[1] = option(u"Num10_20(1)"_s, PracticeSet::secondRangeCaption(m_practiceKind),
                         QRect(14, 176, 150, 26), Frame2);
    ranges->addButton(Num10_20[0], 0);
    ranges->addButton(Num10_20[1], 1);
    // Both options are checked before the groups are connected, so no set is made here. The
    // constructor makes the first set.
    Opt_LianXi[0]->setChecked(true);
    Num10_20[0]->setChecked(true);
    // A new choice makes a new set; a click on the choice already made changes nothing.
    connect(kinds, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        // The id is the kind's value, and the second range's caption follows the new kind.
        m_practiceKind = PracticeSet::Kind(id);
        Num10_20[1]->setText(PracticeSet::secondRangeCaption(m_practiceKind));
        Lab_jifen->clear(); // the score was the old set's
        MakePracticeSet();
    });
    connect(ranges, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on)
            return;
        Lab_jifen->clear();
        MakePracticeSet();
    });
    Command1 = button(u"Command1"_s, kNext, QRect(35, 216, 100, 34), Frame2);
    connect(Command1, &QPushButton::clicked, this, [this] {
        Lab_jifen->clear();
        MakePracticeSet();
    });
    Lab_jifen = scoreLabel(u"Lab_jifen"_s, QRect(416, 316, 120, 60), w);
    return w;
}

QWidget *frm_suanshu::buildAdditionPage()
{
    QWidget *w = page(Image1, 2);
    Num_s0 = numberLabel(u"Num_s0"_s, QRect(125, 14, 70, 46), 22, w);
    Num_s1 = numberLabel(u"Num_s1"_s, QRect(45, 100, 70, 46), 22, w);
    Num_s2 = numberLabel(u"Num_s2"_s, QRect(205, 100, 70, 46), 22, w);
    // The lines are stacked under all three boxes, so their white backgrounds cover the line ends.
    auto *lines = new BondLines(Num_s0, Num_s1, Num_s2, w);
    lines->setGeometry(0, 0, 320, 160);
    lines->stackUnder(Num_s0);
    for (QLabel *l : {Num_s0, Num_s1, Num_s2})
        l->setStyleSheet(u"background: #FFFFFF; border: 2px solid #1E6FD9; border-radius: 12px;"_s);
    Lab_ss1 = numberLabel(u"Lab_ss1"_s, QRect(330, 58, 50, 40), 22, w);
    label(u"Lab_ss_plus"_s, u"＋"_s, QRect(380, 58, 30, 40), w)->setFont(QFont(kTextFont, 20));
    Lab_ss2 = numberLabel(u"Lab_ss2"_s, QRect(410, 58, 50, 40), 22, w);
    label(u"Lab_ss_equals"_s, u"＝"_s, QRect(460, 58, 30, 40), w)->setFont(QFont(kTextFont, 20));
    Lab_ss0 = numberLabel(u"Lab_ss0"_s, QRect(490, 58, 60, 40), 22, w);

    Frame4 = frame(u"Frame4"_s, kFigureFrame, QRect(6, 170, 400, 230), w);
    for (int i = 0; i < 4; ++i) {
        const int y = 28 + i * 48;
        lab_ti_before[i]
            = label(u"lab_ti_before(%1)"_s.arg(i), QString(), QRect(8, y, 140, 36), Frame4);
        lab_ti_before[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Num_t_s[i] = answerBox(u"Num_t_s(%1)"_s.arg(i), QRect(152, y, 56, 36), Frame4);
        lab_ti_after[i]
            = label(u"lab_ti_after(%1)"_s.arg(i), QString(), QRect(212, y, 130, 36), Frame4);
        lab_ti_if[i] = numberLabel(u"lab_ti_if(%1)"_s.arg(i), QRect(344, y, 44, 36), 20, Frame4);
        for (QLabel *l : {lab_ti_before[i], lab_ti_after[i]})
            l->setFont(QFont(kNumberFont, 16, QFont::Bold));
        connect(Num_t_s[i], &QLineEdit::textChanged, this, [this, i] { additionAnswerChanged(i); });
    }
    lab_user2 = label(u"lab_user2"_s, QString(), QRect(416, 150, 170, 26), w);
    lab_user2->setAlignment(Qt::AlignCenter);
    Frame5 = frame(u"Frame5"_s, QString(), QRect(416, 178, 170, 130), w);
    Frame5->setToolTip(kFixedTip);
    Option2 = option(u"Option2"_s, kRandom, QRect(12, 14, 150, 26), Frame5);
    Option1 = option(u"Option1"_s, kFixedSum, QRect(12, 44, 150, 26), Frame5);
    Option1->setToolTip(kFixedSumTip);
    Option1->setChecked(true);
    Text_s = answerBox(u"Text_s"_s, QRect(12, 82, 52, 30), Frame5);
    Text_s->setText(kDefaultBox);
    Label4 = label(u"Label4"_s, kNumbersWithin, QRect(70, 82, 95, 30), Frame5);
    Label4->setToolTip(kSumTip);
    // Any text that is not a number is replaced with "10". That setText fires this handler once
    // more, and "10" passes.
    connect(Text_s, &QLineEdit::textChanged, this, [this] {
        if (!AnswerMark::IsNumber(Text_s->text()))
            Text_s->setText(kDefaultBox);
    });
    Command3 = button(u"Command3"_s, kNext, QRect(416, 318, 100, 34), w);
    connect(Command3, &QPushButton::clicked, this, [this] {
        Lab_jifen2->clear();
        NewAdditionFigure();
    });
    Lab_jifen2 = scoreLabel(u"Lab_jifen2"_s, QRect(416, 360, 120, 56), w);
    return w;
}

QWidget *frm_suanshu::buildMultiplicationPage()
{
    QWidget *w = page(Image1, 3);
    // Index 1 is the figure and index 0 the equation row.
    lab_cc0[1] = numberLabel(u"lab_cc0(1)"_s, QRect(125, 14, 70, 46), 22, w);
    lab_cc1[1] = numberLabel(u"lab_cc1(1)"_s, QRect(45, 100, 70, 46), 22, w);
    lab_cc2[1] = numberLabel(u"lab_cc2(1)"_s, QRect(205, 100, 70, 46), 22, w);
    auto *lines = new BondLines(lab_cc0[1], lab_cc1[1], lab_cc2[1], w);
    lines->setGeometry(0, 0, 320, 160);
    lines->stackUnder(lab_cc0[1]);
    for (QLabel *l : {lab_cc0[1], lab_cc1[1], lab_cc2[1]})
        l->setStyleSheet(u"background: #FFFFFF; border: 2px solid #D9480F; border-radius: 12px;"_s);
    lab_cc1[0] = numberLabel(u"lab_cc1(0)"_s, QRect(330, 58, 50, 40), 22, w);
    label(u"lab_cc_times"_s, u"×"_s, QRect(383, 58, 30, 40), w)
        ->setFont(QFont(kNumberFont, 20, QFont::Bold));
    lab_cc2[0] = numberLabel(u"lab_cc2(0)"_s, QRect(410, 58, 50, 40), 22, w);
    label(u"lab_cc_equals"_s, u"＝"_s, QRect(460, 58, 30, 40), w)->setFont(QFont(kTextFont, 20));
    lab_cc0[0] = numberLabel(u"lab_cc0(0)"_s, QRect(490, 58, 60, 40), 22, w);

    Frame6 = frame(u"Frame6"_s, kFigureFrame, QRect(6, 170, 400, 230), w);
    for (int i = 0; i < 4; ++i) {
        const int y = 28 + i * 48;
        lab_t_before[i]
            = label(u"lab_t_before(%1)"_s.arg(i), QString(), QRect(8, y, 140, 36), Frame6);
        lab_t_before[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t_123[i] = answerBox(u"t_123(%1)"_s.arg(i), QRect(152, y, 56, 36), Frame6);
        lab_t_after[i]
            = label(u"lab_t_after(%1)"_s.arg(i), QString(), QRect(212, y, 130, 36), Frame6);
        lab_r[i] = numberLabel(u"lab_r(%1)"_s.arg(i), QRect(344, y, 44, 36), 20, Frame6);
        for (QLabel *l : {lab_t_before[i], lab_t_after[i]})
            l->setFont(QFont(kNumberFont, 16, QFont::Bold));
        connect(t_123[i], &QLineEdit::textChanged, this,
                [this, i] { multiplicationAnswerChanged(i); });
    }
    lab_user3 = label(u"lab_user3"_s, QString(), QRect(416, 150, 170, 26), w);
    lab_user3->setAlignment(Qt::AlignCenter);
    Frame7 = frame(u"Frame7"_s, QString(), QRect(416, 178, 170, 130), w);
    Frame7->setToolTip(kFixedTip);
    // The options are created from index 2 down to 0, top to bottom. As siblings in Frame7 they
    // exclude each other.
    Opt_cc[2] = option(u"Opt_cc(2)"_s, kProductsTo20, QRect(12, 6, 150, 24), Frame7);
    Opt_cc[1] = option(u"Opt_cc(1)"_s, kRhymePractice, QRect(12, 32, 150, 24), Frame7);
    Opt_cc[0] = option(u"Opt_cc(0)"_s, kFixedProduct, QRect(12, 58, 150, 24), Frame7);
    Opt_cc[0]->setToolTip(kFixedSumTip);
    Opt_cc[2]->setChecked(true);
    // Text2 has no change handler. Its value is read, and rewritten, only when a new figure is
    // made in fixed-product mode.
    Text2 = answerBox(u"Text2"_s, QRect(12, 90, 52, 30), Frame7);
    Text2->setText(kDefaultBox);
    Label15 = label(u"Label15"_s, kNumbersWithin, QRect(70, 90, 95, 30), Frame7);
    Label15->setToolTip(kSumTip);
    Command4 = button(u"Command4"_s, kNext, QRect(416, 318, 100, 34), w);
    connect(Command4, &QPushButton::clicked, this, [this] {
        Lab_jifen3->clear();
        NewMultiplicationFigure();
    });
    Lab_jifen3 = scoreLabel(u"Lab_jifen3"_s, QRect(416, 360, 120, 56), w);
    return w;
}

// -- "口诀" ---------------------------------------------------------------------------------

void frm_suanshu::clearGrids()
{
    // The generation changes before clearContents deletes the items. Restore callbacks that still
    // hold old items see the mismatch and leave them alone.
    ++m_tableGeneration;
    const QColor normal = normalCellColour();
    for (QTableWidget *grid : {MSHFlexGrid1, MSHFlexGrid2}) {
        grid->clearContents();
        grid->setRowCount(RhymeTable::kSize);
        grid->setColumnCount(RhymeTable::kSize);
        for (int row = 0; row < RhymeTable::kSize; ++row) {
            grid->setRowHeight(row, kRowHeight);
            for (int column = 0; column < RhymeTable::kSize; ++column) {
                grid->setColumnWidth(column, kColumnWidth);
                cell(grid, row, column)->setBackground(normal);
            }
        }
    }
}

void frm_suanshu::BuildAdditionTable()
{
    // Building a table ends any reading: the button shows its play caption again, and m_stop ends
    // the chain.
    Command7->setText(kPlay.toString());
    m_stop = true;
    m_rhymeKind = RhymeTable::Kind::Addition;
    // Check1 only affects the addition table.
    Check1->setEnabled(true);
    clearGrids();
    Frame3->setTitle(kAdditionRhymes.toString());
    const auto put = [](QTableWidget *grid, const RhymeTable::Cell &c) {
        QTableWidgetItem *item = cell(grid, c.row, c.column);
        item->setText(c.text);
        item->setForeground(kAdditionText);
        // Cells marked pastTen keep a pink background instead of the plain colour.
        if (c.pastTen)
            item->setBackground(kPastTen);
    };
    for (const RhymeTable::Cell &c : RhymeTable::UpperCells(m_rhymeKind, Check1->isChecked()))
        put(MSHFlexGrid1, c);
    for (const RhymeTable::Cell &c : RhymeTable::LowerCells(m_rhymeKind))
        put(MSHFlexGrid2, c);
}

void frm_suanshu::BuildMultiplicationTable()
{
    Command7->setText(kPlay.toString());
    m_stop = true;
    m_rhymeKind = RhymeTable::Kind::Multiplication;
    Check1->setEnabled(false);
    clearGrids();
    Frame3->setTitle(kMultiplicationRhymes.toString());
    const auto put = [](QTableWidget *grid, const RhymeTable::Cell &c) {
        QTableWidgetItem *item = cell(grid, c.row, c.column);
        item->setText(c.text);
        item->setFont(QFont(kNumberFont, 10));
    };
    for (const RhymeTable::Cell &c : RhymeTable::UpperCells(m_rhymeKind, false))
        put(MSHFlexGrid1, c);
    for (const RhymeTable::Cell &c : RhymeTable::LowerCells(m_rhymeKind))
        put(MSHFlexGrid2, c);
}

void frm_suanshu::speakCell(const QString &text, std::function<void()> then)
{
    // The cell before is cut off: the table moves on as the child clicks or the reading goes.
    m_state.speechBusy = false;
    m_speaker.SpeakText(text, this, std::move(then));
}

void frm_suanshu::ReadTableAloud()
{
    // A new run number makes any running chain stale, whether this call stops a reading or starts
    // one.
    ++m_readRun;
    // The caption holds the state: anything but the play caption means a reading is running.
    if (Command7->text() != kPlay) {
        Command7->setText(kPlay.toString());
        m_stop = true;
        m_state.speechBusy = false;
        return;
    }
    Command7->setText(kStop.toString());
    m_stop = false;
    // The kind and the steps are taken now, so restoring colours follows the table that was read.
    // The generation records which cells were lit.
    m_readKind = m_rhymeKind;
    m_readSteps = RhymeTable::ReadingOrder(m_readKind, Check1->isChecked());
    m_readNext = 0;
    m_readGeneration = m_tableGeneration;
    readNextCell(m_readRun);
}

// One cell of the reading: lit, spoken, a pause, its colours back, then the next cell.
// "停止播放", a rebuilt table or the closing window end the reading between two cells.
void frm_suanshu::readNextCell(int run)
{
    // Empty cells are skipped without speaking. The loop also ends on a stale run, a stop, or the
    // last step.
    while (run == m_readRun && !m_stop && m_readNext < m_readSteps.size()) {
        const RhymeTable::Step step = m_readSteps.at(m_readNext++);
        QTableWidget *grid = step.fromUpper ? MSHFlexGrid1 : MSHFlexGrid2;
        QTableWidget *other = step.fromUpper ? MSHFlexGrid2 : MSHFlexGrid1;
        QTableWidgetItem *read = cell(grid, step.row, step.column);
        if (read->text().isEmpty())
            continue;
        QTableWidgetItem *pair
            = step.otherRow >= 0 ? cell(other, step.otherRow, step.otherColumn) : nullptr;
        const QBrush readWas = read->background();
        const QBrush pairWas = pair ? pair->background() : QBrush();
        const bool multiplication = m_readKind == RhymeTable::Kind::Multiplication;
        read->setBackground(kReadUpper);
        if (pair)
            pair->setBackground(kReadOther);
        auto restore = [=, this] {
            // A table rebuilt meanwhile has new cells with their own colours.
            if (m_tableGeneration != m_readGeneration)
                return;
            // Multiplication cells go back to the plain colour. Addition cells get their saved
            // brush back, so pink cells stay pink.
            read->setBackground(multiplication ? normalCellColour() : readWas);
            if (pair)
                pair->setBackground(multiplication ? normalCellColour() : pairWas);
            readNextCell(run);
        };
        speakCell(step.spoken, [this, restore] {
            // After the speech ends, a pause of kCellPauseMs runs on a timer tied to this window.
            // The restore then runs and calls the next cell.
            QTimer::singleShot(kCellPauseMs, this, restore);
        });
        return;
    }
    // Only a reading that reached its last step resets the button. A stopped chain leaves it to
    // whoever stopped it.
    if (run == m_readRun && !m_stop) {
        Command7->setText(kPlay.toString());
        m_stop = true;
    }
}

void frm_suanshu::gridCellClicked(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = cell(grid, row, column);
    const QBrush was = item->background();
    // The restore is skipped if the table was rebuilt meanwhile, since the item is then gone.
    const int generation = m_tableGeneration;
    auto restore = [this, item, was, generation] {
        if (m_tableGeneration == generation)
            item->setBackground(was);
    };
    item->setBackground(kClicked);
    // An empty cell flashes and goes back at once, with nothing spoken.
    if (item->text().isEmpty()) {
        restore();
        return;
    }
    speakCell(RhymeTable::SpokenText(item->text()), restore);
}

// -- "练习" ---------------------------------------------------------------------------------

void frm_suanshu::scoreWhenComplete(int page, const QString &drill,
                                    const QList<AnswerMark::Mark> &marks)
{
    // A page is reported once per set and only when no row is left without a mark. For example,
    // three right of four rows emits the right count 3 and the total 4.
    if (m_scored[page] || marks.contains(AnswerMark::Mark::None))
        return;
    m_scored[page] = true;
    Q_EMIT setScored(drill, int(marks.count(AnswerMark::Mark::Right)), int(marks.size()));
}

void frm_suanshu::MakePracticeSet()
{
    m_scored[0] = false;
    // The first range option means numbers within 10. Otherwise the range is 20.
    const int range = Num10_20[0]->isChecked() ? 10 : 20;
    m_practice = PracticeSet::Make(m_practiceKind, range, m_random);
    for (int i = 0; i < PracticeSet::kQuestions; ++i) {
        Label1[i]->setText(PracticeSet::text(m_practiceKind, m_practice.at(i)));
        m_practiceMarks[i] = AnswerMark::Mark::None;
        Label2[i]->clear();
        // The blocker keeps clearing the box from running the answer handler against the new set.
        const QSignalBlocker quiet(Text1[i]);
        Text1[i]->clear();
    }
}

void frm_suanshu::practiceAnswerChanged(int i)
{
    if (eraseNonNumber(Text1[i]))
        return;
    const int expected = PracticeSet::result(m_practiceKind, m_practice.value(i));
    // KeepsMark keeps a row's mark when its box is emptied. A None result leaves the shown mark as
    // it was.
    m_practiceMarks[i] = AnswerMark::Marked(Text1[i]->text(), expected, m_practiceMarks[i],
                                            AnswerMark::EmptyBox::KeepsMark);
    if (m_practiceMarks[i] != AnswerMark::Mark::None)
        showMark(Label2[i], m_practiceMarks[i]);
    showPracticeScore();
}

void frm_suanshu::showPracticeScore()
{
    const QList<AnswerMark::Mark> marks(m_practiceMarks.begin(), m_practiceMarks.end());
    Lab_jifen->setText(QString::number(AnswerMark::Score(marks, PracticeSet::kPointsPerRight)));
    scoreWhenComplete(0, u"practice"_s, marks);
}

// -- "加减" and "乘除" ----------------------------------------------------------------------

void frm_suanshu::NewAdditionFigure()
{
    m_scored[1] = false;
    const auto mode
        = Option1->isChecked() ? AdditionBonds::Mode::FixedSum : AdditionBonds::Mode::Random;
    // The sum is derived from the box and the mode. The box is rewritten when it differs, so it
    // shows the sum in use.
    const int S = AdditionBonds::SumOf(Text_s->text(), mode);
    if (Text_s->text() != QString::number(S))
        Text_s->setText(QString::number(S));
    m_additionFigure = m_additionBonds.Next(mode, S, m_random);
    const BondFigure &f = m_additionFigure;
    Num_s0->setNum(f.whole);
    Num_s1->setNum(f.first);
    Num_s2->setNum(f.second);
    Lab_ss0->setNum(f.whole);
    Lab_ss1->setNum(f.first);
    Lab_ss2->setNum(f.second);
    for (int i = 0; i < 4; ++i) {
        lab_ti_before[i]->setText(f.questions[i].before);
        lab_ti_after[i]->setText(f.questions[i].after);
        const QSignalBlocker quiet(Num_t_s[i]);
        Num_t_s[i]->clear();
        lab_ti_if[i]->clear();
        m_additionMarks[i] = AnswerMark::Mark::None;
    }
    Num_t_s[0]->setFocus();
}

void frm_suanshu::additionAnswerChanged(int i)
{
    if (eraseNonNumber(Num_t_s[i]))
        return;
    // Here an empty box counts as zero, and the mark is always shown, unlike on the other two
    // pages.
    m_additionMarks[i]
        = AnswerMark::Marked(Num_t_s[i]->text(), m_additionFigure.questions[i].answer,
                             m_additionMarks[i], AnswerMark::EmptyBox::CountsAsZero);
    showMark(lab_ti_if[i], m_additionMarks[i]);
    const QList<AnswerMark::Mark> marks(m_additionMarks.begin(), m_additionMarks.end());
    Lab_jifen2->setNum(AnswerMark::Score(marks, AdditionBonds::kPointsPerRight));
    scoreWhenComplete(1, u"addition"_s, marks);
}

void frm_suanshu::NewMultiplicationFigure()
{
    m_scored[2] = false;
    // Products to 20 is the mode when neither the fixed product nor the rhymes option is checked.
    auto mode = MultiplicationBonds::Mode::ProductsTo20;
    if (Opt_cc[0]->isChecked())
        mode = MultiplicationBonds::Mode::FixedProduct;
    else if (Opt_cc[1]->isChecked())
        mode = MultiplicationBonds::Mode::Rhymes;
    // Outside fixed-product mode the default product is passed, and Text2 is left alone.
    int fixed = MultiplicationBonds::kDefaultProduct;
    if (mode == MultiplicationBonds::Mode::FixedProduct) {
        fixed = MultiplicationBonds::ProductOf(Text2->text());
        if (Text2->text() != QString::number(fixed))
            Text2->setText(QString::number(fixed));
    }
    m_multiplicationFigure = m_multiplicationBonds.Next(mode, fixed, m_random);
    const BondFigure &f = m_multiplicationFigure;
    lab_cc0[1]->setNum(f.whole);
    lab_cc1[1]->setNum(f.first);
    lab_cc2[1]->setNum(f.second);
    lab_cc0[0]->setNum(f.whole);
    lab_cc1[0]->setNum(f.first);
    lab_cc2[0]->setNum(f.second);
    for (int i = 0; i < 4; ++i) {
        lab_t_before[i]->setText(f.questions[i].before);
        lab_t_after[i]->setText(f.questions[i].after);
        const QSignalBlocker quiet(t_123[i]);
        t_123[i]->clear();
        lab_r[i]->clear();
        m_multiplicationMarks[i] = AnswerMark::Mark::None;
    }
}

void frm_suanshu::multiplicationAnswerChanged(int i)
{
    if (eraseNonNumber(t_123[i]))
        return;
    m_multiplicationMarks[i]
        = AnswerMark::Marked(t_123[i]->text(), m_multiplicationFigure.questions[i].answer,
                             m_multiplicationMarks[i], AnswerMark::EmptyBox::KeepsMark);
    if (m_multiplicationMarks[i] != AnswerMark::Mark::None)
        showMark(lab_r[i], m_multiplicationMarks[i]);
    const QList<AnswerMark::Mark> marks(m_multiplicationMarks.begin(), m_multiplicationMarks.end());
    Lab_jifen3->setNum(AnswerMark::Score(marks, MultiplicationBonds::kPointsPerRight));
    scoreWhenComplete(2, u"multiplication"_s, marks);
}

// -- window ---------------------------------------------------------------------------------

bool frm_suanshu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Command2 && event->type() == QEvent::Enter) // once per entering
        m_speaker.SpeakText(kBackToMain);
    // A press on a wrong practice answer clears the box. KeepsMark keeps it marked wrong until a
    // new number is typed. The press still goes on to the box.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < PracticeSet::kQuestions; ++i)
            if (watched == Text1[i] && m_practiceMarks[i] == AnswerMark::Mark::Wrong)
                Text1[i]->clear();
    }
    return QDialog::eventFilter(watched, event);
}

void frm_suanshu::closeEvent(QCloseEvent *event)
{
    m_stop = true;
    QDialog::closeEvent(event);
}

// done is where accept and reject end, so the reading also stops when the dialog closes through
// Command2.
void frm_suanshu::done(int result)
{
    m_stop = true;
    QDialog::done(result);
}
