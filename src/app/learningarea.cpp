/*
 * Keeps one lesson on screen and steps through it. buildControls lays out every child and wires
 * the signals. SelectLesson and showFirstCharacter load m_lessonText and reset m_position.
 * ShowStep then shows the character at the 1-based position, with its strip, details and context
 * reading, and hands the sound to Playback. Playback calls back through the PlaybackHost overrides
 * at the end of the file. While a review exists it sits as row 0 of Com_ziku, so every lesson row
 * is shifted by m_reviewRows. The pinyin label's asked family and size live in m_pinyinFamily and
 * m_pinyinPoints, and fitPinyin turns them into the font that actually draws.
 */
#include "app/learningarea.h"

#include "app/fontaliases.h"
#include "app/lessonstepper.h"
#include "app/striplabel.h"
#include "core/characterrecords.h"
#include "core/runstate.h"
#include "language/frm_cidian.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "platform/logging.h"
#include "platform/prompter.h"
#include "speech/animationview.h"
#include "speech/assetcontainer.h"
#include "speech/soundstore.h"
#include "text/gbk.h"
#include "text/textfile.h"
#include "widgets/mybuttonskin.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <source_location>

using namespace Qt::StringLiterals;

namespace {

// The order matches lb_zi and the labels array filled by ShowCharacterDetails, so caption i stands
// beside detail i.
constexpr QStringView kDetailCaptions[] = {u"部首:", u"笔画:", u"繁体:", u"五笔:"};
// The two count boxes hold the items "1" to "10", so an activated index i is passed on as i + 1.
constexpr int kComboItems = 10;
// The speed box holds "1" to "15"; FillPlayingCombos clamps the stored speed into this range.
constexpr int kSpeedItems = 15;
// Index 4 is the item "5", chosen when the settings carry no positive syllable gap.
constexpr int kDefaultSpeedIndex = 4;
constexpr int kPinyinFontSizes[] = {28, 30, 36}; // after switching to slot 1, slot 2, slot 0
// The same green as the #Picture0 rule in the style sheet, so the buttons' corners blend into the
// area.
constexpr QColor kBackground(0xC0, 0xFF, 0xC0);
constexpr QColor kButtonText(0x8B, 0x1A, 0x1A);
constexpr QColor kButtonTextDisabled(0xB8, 0xA9, 0x8A);
constexpr QColor kAutoPlayText(0xE0, 0x00, 0x00);
// The strip under the character: nine characters before it, the character, and the rest of the
// lesson in whole characters.
constexpr int kStripPixels = 14;
// Sizes lab_cyL: nine character advances plus 4 pixels.
constexpr int kStripBefore = 9;
// The pinyin is centred over the character while it fits there; a longer line (all readings of
// 那, a long title) takes the whole width of the area, and only a line that still does not fit
// at the chosen size is drawn smaller.
constexpr int kPinyinRightOfCentre = 48;
// fitPinyin stops shrinking here even if the line is still wider than the label.
constexpr int kSmallestPinyinPoints = 10;

// The object name is what the style sheet's #name rules select on, so the names must match those
// rules.
QLabel *label(QWidget *parent, const char16_t *name, const QRect &geometry,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromUtf16(name));
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    return l;
}

// The skinned buttons of the area: gold on the green of the window, corners of 7 pixels so that
// the skin's rounded corners stay whole and its plain middle rows stretch to any height.
MyButton *button(QWidget *parent, const char16_t *name, const QString &caption,
                 const QRect &geometry)
{
    auto *b = new MyButton(QString::fromUtf16(name), caption, parent);
    b->setGeometry(geometry);
    // Reached by Tab and keys, but a click leaves the focus where it is (in zi_in).
    b->setFocusPolicy(Qt::TabFocus);
    b->setSizeCW(7);
    b->setSizeCH(7);
    b->setBackColor(kBackground);
    b->setTextColorEnabled(kButtonText);
    b->setTextColorDisabled(kButtonTextDisabled);
    b->setTextColorDisabled2(Qt::white);
    b->setDrawFocus(3);
    return b;
}

// Items are "1" to items, so the index of a value n is n - 1.
QComboBox *numberCombo(QWidget *parent, const char16_t *name, int items, bool editable,
                       const QRect &geometry)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromUtf16(name));
    for (int i = 1; i <= items; ++i)
        c->addItem(QString::number(i));
    c->setEditable(editable);
    c->setGeometry(geometry);
    return c;
}

// A failing step is logged and skipped; the next one runs.
template<typename F>
void quietly(F &&step, std::source_location where = std::source_location::current())
{
    runStep(std::forward<F>(step), where);
}

} // namespace

// buildControls runs before m_playback exists, so nothing it calls may touch playback; the lambdas
// it connects only run later.
LearningArea::LearningArea(const Deps &deps, QWidget *parent)
    : QFrame(parent), m_deps(deps), m_state(*deps.state), m_panelWords(WordView::Kind::Panel)
{
    setObjectName(u"Picture0"_s);
    setFixedSize(kSize);
    move(kHome);
    buildControls();
    // Playback gets this area as its host and drives the step buttons, caption and steps through
    // it.
    m_playback = std::make_unique<Playback>(m_state, *m_deps.store, *m_deps.output, *this);
    m_hoverTimer.setSingleShot(true);
    m_hoverTimer.setInterval(kHoverDelayMs);
    // Single-shot and only started while idle, so steady mouse movement over the pinyin acts at
    // most once per 200 ms. An empty label stops the readings; otherwise they start only if not
    // already playing.
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
        if (py_xs->text().isEmpty())
            m_playback->stopReadings();
        else if (!m_playback->readingsPlaying())
            m_playback->PlayReadings();
    });
}

// The dictionary window is parented to the top-level window, not to this area, so it is deleted
// here. The QPointer is null if it is already gone.
LearningArea::~LearningArea()
{
    if (m_cidian)
        delete m_cidian.data();
}

void LearningArea::buildControls()
{
    // Each selector names a child by its object name, set when the child is made below.
    setStyleSheet(u"#Picture0 { background: #C0FFC0; }"
                  "#zi_xs { background: #FFFFFF; border: 2px solid #5FA05F; border-radius: 6px; }"
                  "#lab_cyL, #lab_cy, #lab_cyR { background: #FFFFFF; border: 1px solid #5FA05F; }"
                  "#lab_cy { color: #FF0000; font-weight: bold; }"
                  "#Text1 { background: #C0FFC0; }"_s);

    // The skin of the buttons, looked up by its name when they first show.
    MyButtonDefSkin = new QLabel(this);
    // Kept as a hidden child so buttons can find it by name; it is as wide as all skin frames side
    // by side.
    MyButtonDefSkin->setObjectName(MyButton::kDefaultSkinName.toString());
    MyButtonDefSkin->setPixmap(QPixmap::fromImage(MyButton::defaultSkin()));
    MyButtonDefSkin->setGeometry(0, 0, MyButtonSkin::kFrameWidth * MyButtonSkin::kFrames,
                                 MyButtonSkin::kHeight);
    MyButtonDefSkin->hide();

    // The pinyin across the top, the character in the middle, the strip and counter below.
    py_xs = label(this, u"py_xs", {4, 2, 452, 50}, Qt::AlignCenter);
    // This sets the font before any text; fitPinyin measures against py_xs's fixed width.
    setPinyinFamily(kPinyinFontDefault.toString(), kPinyinPoints);
    py_xs->setMouseTracking(true);
    // Clicks and mouse moves on py_xs go to eventFilter, as do clicks on zi_xs and Lab_fuxi.
    py_xs->installEventFilter(this);
    zi_xs = label(this, u"zi_xs", {86, 54, 240, 244}, Qt::AlignCenter);
    QFont characterFont(u"宋体"_s);
    characterFont.setPointSize(kCharacterPoints);
    zi_xs->setFont(characterFont);
    zi_xs->installEventFilter(this);
    QFont stripFont(u"宋体"_s);
    stripFont.setPixelSize(kStripPixels);
    // The strip is measured in advances of 字. If 字 is 14 px wide, then beforeWidth = 9·14+4 = 130,
    // characterWidth = 24, and lab_cyR gets 240−130−24 = 86 px.
    const int stripChar = QFontMetrics(stripFont).horizontalAdvance(u"字"_s);
    const int beforeWidth = kStripBefore * stripChar + 4;
    const int characterWidth = stripChar + 10;
    lab_cyL = new StripLabel(this);
    lab_cyL->setObjectName(u"lab_cyL"_s);
    lab_cyL->setGeometry(86, 302, beforeWidth, 24);
    lab_cyL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lab_cy = label(this, u"lab_cy", {86 + beforeWidth, 302, characterWidth, 24}, Qt::AlignCenter);
    lab_cyR = new StripLabel(this);
    lab_cyR->setObjectName(u"lab_cyR"_s);
    lab_cyR->setGeometry(86 + beforeWidth + characterWidth, 302, 240 - beforeWidth - characterWidth,
                         24);
    lab_cyR->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QLabel *strip : {lab_cyL, lab_cy, lab_cyR}) {
        strip->setFont(stripFont);
        // With no indent, the right-aligned left part meets the character cell with no gap.
        strip->setIndent(0);
    }
    Lab_hz_s = label(this, u"Lab_hz_s", {86, 327, 240, 16}, Qt::AlignCenter);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setToolTip(u"这里是鼠标拾到的字，可以复制！"_s);
    Text1->setGeometry(86, 342, 240, 18);

    // The details and switches at the left.
    for (int i = 0; i < 4; ++i) {
        // Made with a shared name, then renamed with its index as "lb_ziCaption(i)" or "lb_zi(i)".
        lb_ziCaption[i] = label(this, u"lb_ziCaption", {4, 84 + i * 22, 36, 20});
        lb_ziCaption[i]->setObjectName(u"lb_ziCaption(%1)"_s.arg(i));
        lb_ziCaption[i]->setText(kDetailCaptions[i].toString());
        lb_zi[i] = label(this, u"lb_zi", {40, 84 + i * 22, 44, 20});
        lb_zi[i]->setObjectName(u"lb_zi(%1)"_s.arg(i));
    }
    Check1 = new QCheckBox(u"汉语词典"_s, this);
    Check1->setObjectName(u"Check1"_s);
    Check1->setGeometry(4, 176, 80, 22);
    Check_QUCI = new QCheckBox(u"鼠标拾字"_s, this);
    Check_QUCI->setObjectName(u"Check_QUCI"_s);
    Check_QUCI->setToolTip(u"选中后可以预读光标周围的汉字,【设置->关闭主题】能拾到更大的范围"_s);
    Check_QUCI->setGeometry(4, 200, 80, 22);
    MyButton5 = button(this, u"MyButton5", u"男声"_s, {4, 228, 39, 24});
    MyButton3 = button(this, u"MyButton3", u"女声"_s, {45, 228, 39, 24});
    MyBut_exit = button(this, u"MyBut_exit", u"退 出"_s, {4, 304, 80, 26});
    MyButton4 = button(this, u"MyButton4", u"播放"_s, {4, 336, 80, 24});

    // The lesson list under the pinyin at the left; its list opens wide enough for the titles.
    Com_ziku = new QComboBox(this);
    Com_ziku->setObjectName(u"Com_ziku"_s);
    Com_ziku->setGeometry(4, 56, 80, 24);
    // The closed box is 80 px wide, but its open list is at least 180 px.
    Com_ziku->view()->setMinimumWidth(180);
    // The review count sits in the free room above 退 出, so that nothing else moves.
    Lab_fuxi = label(this, u"Lab_fuxi", {4, 266, 80, 22}, Qt::AlignCenter);
    Lab_fuxi->setStyleSheet(u"color: #D04000; font-weight: bold;"_s);
    Lab_fuxi->setToolTip(u"点这里复习今天该复习的字"_s);
    Lab_fuxi->setCursor(Qt::PointingHandCursor);
    Lab_fuxi->installEventFilter(this);
    // Shown by ShowReview only while there are characters to review.
    Lab_fuxi->hide();

    // The animation, the steps and the playing controls at the right.
    animation = new AnimationView(this);
    animation->setObjectName(u"Flash"_s);
    animation->setGeometry(330, 54, 96, 96);
    Label5 = label(this, u"Label5", {426, 54, 32, 16}, Qt::AlignCenter);
    Label5->setText(u" 音量"_s);
    Slider1 = new QSlider(Qt::Vertical, this);
    Slider1->setObjectName(u"Slider1"_s);
    Slider1->setRange(0, Playback::kSliderMax);
    Slider1->setInvertedAppearance(true); // 0 at the top
    Slider1->setGeometry(432, 70, 22, 80);
    MyButton1 = button(this, u"MyButton1", u"上一个"_s, {330, 156, 61, 28});
    MyButton2 = button(this, u"MyButton2", u"下一个"_s, {395, 156, 61, 28});
    zi_in = new QLineEdit(this);
    zi_in->setObjectName(u"zi_in"_s);
    zi_in->setToolTip(u"请输入一个汉字"_s);
    zi_in->setAlignment(Qt::AlignCenter);
    zi_in->setMaxLength(1); // one character: a pasted word keeps its first
    zi_in->setGeometry(330, 188, 36, 28);
    QFont typed = zi_in->font();
    typed.setPixelSize(18);
    zi_in->setFont(typed);
    Com_zidong = button(this, u"Com_zidong", Playback::kAutoPlay.toString(), {370, 188, 86, 28});
    Com_zidong->setTextColorEnabled(kAutoPlayText);
    MyBut_py = button(this, u"MyBut_py", u"拼音字体"_s, {330, 220, 61, 24});
    MyBut_zi = button(this, u"MyBut_zi", u"汉字字体"_s, {395, 220, 61, 24});

    Frame1 = new QGroupBox(u"声音设置"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    Frame1->setGeometry(330, 246, 126, 114);
    xuan_yuyin[0] = new QRadioButton(u"男声"_s, Frame1);
    xuan_yuyin[1] = new QRadioButton(u"女声"_s, Frame1);
    for (int i = 0; i < 2; ++i) {
        xuan_yuyin[i]->setObjectName(u"xuan_yuyin(%1)"_s.arg(i));
        xuan_yuyin[i]->setGeometry(6 + i * 60, 18, 58, 20);
    }
    // Only the radio button is set here; m_state.femaleVoice changes only through voiceChosen.
    xuan_yuyin[0]->setChecked(true);
    Label1 = label(Frame1, u"Label1(0)", {6, 40, 56, 22});
    Label1->setText(u"播放次数"_s);
    Com_cishu = numberCombo(Frame1, u"Com_cishu", kComboItems, true, {62, 40, 58, 22});
    Label2 = label(Frame1, u"Label2", {6, 64, 56, 22});
    Label2->setText(u"间隔时间"_s);
    Com_sj = numberCombo(Frame1, u"Com_sj", kComboItems, true, {62, 64, 58, 22});
    Label3 = label(Frame1, u"Label3", {6, 88, 56, 22});
    Label3->setText(u"播放速度"_s);
    comb_zd_sj = numberCombo(Frame1, u"comb_zd_sj", kSpeedItems, false, {62, 88, 58, 22});

    connect(MyButton1, &MyButton::clicked, this, &LearningArea::previousClicked);
    connect(MyButton2, &MyButton::clicked, this, &LearningArea::nextClicked);
    connect(zi_in, &QLineEdit::textChanged, this, &LearningArea::characterTyped);
    connect(MyBut_py, &MyButton::clicked, this, &LearningArea::pinyinFontClicked);
    connect(MyBut_zi, &MyButton::clicked, this, &LearningArea::characterFontClicked);
    connect(MyButton4, &MyButton::clicked, this, &LearningArea::playPickupLine);
    // Auto-play is started and stopped wholly inside Playback.
    connect(Com_zidong, &MyButton::clicked, this, [this] { m_playback->autoPlayClicked(); });
    // activated fires only on a user's choice. Code that calls setCurrentIndex therefore calls
    // SelectLesson itself, as RebuildLessonList, SelectDefaultLesson and eventFilter do.
    connect(Com_ziku, &QComboBox::activated, this, &LearningArea::SelectLesson);
    connect(xuan_yuyin[0], &QRadioButton::clicked, this, [this] { voiceChosen(false); });
    connect(xuan_yuyin[1], &QRadioButton::clicked, this, [this] { voiceChosen(true); });
    connect(Com_cishu, &QComboBox::activated, this,
            [this](int i) { m_playback->setRepetitions(i + 1); });
    connect(Com_sj, &QComboBox::activated, this, [this](int i) { m_playback->setInterval(i + 1); });
    // The count boxes take typing but change nothing by it: the chosen item shows again.
    for (QComboBox *box : {Com_cishu, Com_sj}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // Whatever was typed is replaced by the current item's text when editing ends.
        connect(box->lineEdit(), &QLineEdit::editingFinished, box,
                [box] { box->setEditText(box->itemText(box->currentIndex())); });
    }
    // Not editable; the same i + 1 mapping as the count boxes.
    connect(comb_zd_sj, &QComboBox::activated, this,
            [this](int i) { m_playback->setSpeed(i + 1); });
    connect(Slider1, &QSlider::valueChanged, this,
            [this](int value) { m_playback->setVolumeFromSlider(value); });
    connect(Check1, &QCheckBox::toggled, this, &LearningArea::dictionaryToggled);
}

// --- Start state ----------------------------------------------------------------------------

void LearningArea::ResetLearningArea()
{
    // setPinyinText also runs fitPinyin, so a long title is shrunk to fit.
    lab_cy->clear();
    lab_cyL->clear();
    lab_cyR->clear();
    setPinyinText(RunState::programTitle() + u" v"_s + RunState::version());
    zi_xs->clear();
}

void LearningArea::FillPlayingCombos()
{
    Com_cishu->setCurrentIndex(0);
    Com_sj->setCurrentIndex(0);
    const SettingsRecord &settings = m_state.settings;
    // A damaged settings line must not give a 0 ms auto-play: the speed stays in the list's range.
    const int speed = std::clamp(int(settings.autoPlaySpeed), 1, kSpeedItems);
    m_playback->setSpeed(speed);
    // With a positive gap and speed 7, index 6 ("7") is chosen.
    comb_zd_sj->setCurrentIndex(settings.syllableGap > 0 ? speed - 1 : kDefaultSpeedIndex);
}

void LearningArea::FillLessonList()
{
    // Clearing also drops any review row, so m_reviewRows goes to 0 before ShowReview may insert
    // it again from m_reviewText.
    Com_ziku->clear();
    m_reviewRows = 0;
    Com_ziku->addItems(LessonStepper::lessonListEntries(m_state.lessons));
    ShowReview(m_reviewText);
}

void LearningArea::RebuildLessonList(const QStringList &titles)
{
    Com_ziku->clear();
    m_reviewRows = 0;
    Com_ziku->addItems(titles);
    ShowReview(m_reviewText);
    if (titles.isEmpty())
        return;
    // The row index counts the review row. Three titles with a review give 2 + 1 = 3.
    const int last = int(titles.size()) - 1 + m_reviewRows;
    Com_ziku->setCurrentIndex(last);
    SelectLesson(last);
}

void LearningArea::SelectDefaultLesson()
{
    const int index = m_state.settings.defaultLibrary;
    // The settings give a lesson index. It is shifted past the review row, and nothing happens if
    // it is negative or beyond the list.
    if (index < 0 || index + m_reviewRows >= Com_ziku->count())
        return;
    Com_ziku->setCurrentIndex(index + m_reviewRows);
    SelectLesson(index + m_reviewRows);
}

void LearningArea::ShowReview(const QString &characters)
{
    m_reviewText = characters;
    // toUcs4 counts code points, so a character outside the basic plane counts once.
    const qsizetype count = characters.toUcs4().size();
    Lab_fuxi->setText(count ? kReviewTitle + u" "_s + QString::number(count) : QString());
    Lab_fuxi->setVisible(count > 0);
    // Inserting or removing the first row keeps the chosen lesson chosen.
    if (count > 0 && m_reviewRows == 0) {
        Com_ziku->insertItem(0, kReviewTitle.toString());
        m_reviewRows = 1;
    } else if (count == 0 && m_reviewRows == 1) {
        Com_ziku->removeItem(0);
        m_reviewRows = 0;
    }
}

void LearningArea::ChooseCharacterFont()
{
    // setLabelFamily is false when the font system draws another face, and then the fallback is
    // tried.
    if (!setLabelFamily(zi_xs, u"楷体_GB2312"_s))
        setLabelFamily(zi_xs, u"宋体"_s);
}

void LearningArea::ClearCharacterDetails()
{
    for (QLabel *detail : lb_zi)
        detail->clear();
}

std::array<QString, 4> LearningArea::details() const
{
    // The order is 部首, 笔画, 繁体, 五笔, as in kDetailCaptions.
    return {lb_zi[0]->text(), lb_zi[1]->text(), lb_zi[2]->text(), lb_zi[3]->text()};
}

// --- Lessons and steps ----------------------------------------------------------------------

void LearningArea::SelectLesson(int index)
{
    // Position 0 means nothing has been stepped yet; ShowStep turns it into 1.
    m_position = 0;
    const int lesson = index - m_reviewRows;
    // Row 0 with a review shown is the review. A row outside the lesson table gives an empty
    // lesson.
    if (m_reviewRows > 0 && index == 0)
        m_lessonText = m_reviewText;
    else
        m_lessonText = lesson >= 0 && lesson < LessonTable::kSize ? m_state.lessons[lesson].content
                                                                   : QString();
    // The title shown in the pinyin label is the combo item's own text.
    showFirstCharacter(Com_ziku->itemText(index));
}

void LearningArea::RestartLesson()
{
    m_position = 0;
    showFirstCharacter(Com_ziku->currentText());
}

void LearningArea::showFirstCharacter(const QString &title)
{
    lab_cy->clear();
    lab_cyL->clear();
    // Before the first step, the whole lesson sits in the right-hand strip.
    lab_cyR->setText(m_lessonText);
    setPinyinText(title);
    const QString first = m_lessonText.left(1);
    zi_xs->setText(first);
    // The animation needs the temp folder; a failure is logged and the rest of the step goes on.
    quietly([&] {
        if (m_deps.tempFolder)
            ShowCharacterAnimation(first, animation, m_deps.programFolder, *m_deps.tempFolder,
                                   m_deps.containerKey);
    });
}

void LearningArea::ShowStep(std::function<void(bool goOn)> done)
{
    // Wrapping done lets every path call finish even when no callback was given.
    auto finish = [done](bool goOn) {
        if (done)
            done(goOn);
    };
    // These decide who calls finish. A question answers through endOfLesson, a played syllable
    // through PlaySyllable's callback, and every other path calls finish(true) below. That
    // includes a step that failed inside quietly.
    bool asked = false;
    bool playing = false;
    quietly([&] {
        // Trimmed on every step, so positions index the trimmed text.
        m_lessonText = TextFile::trimSpaces(m_lessonText);
        if (m_position == 0)
            m_position = 1;
        // For the lesson 天地 (size 2), position 3 ends the lesson.
        if (m_position > m_lessonText.size()) {
            // With no prompter the end counts as a "No" answer.
            if (!m_deps.prompter) {
                endOfLesson(false, finish);
            } else {
                asked = true;
                m_deps.prompter->ask(kEndQuestion.toString(), kEndTitle.toString(), this,
                                     [this, finish](bool again) { endOfLesson(again, finish); });
            }
            return;
        }
        const QString character = m_lessonText.mid(m_position - 1, 1);
        // The step still counts: finish(true) runs after the block.
        if (character == u",")
            return; // the display keeps the previous character
        // The character's record is classified by its pinyin before it is shown.
        if (m_deps.pinyin)
            m_state.records.ClassifyCharacter(character, TableLookup<PinyinTable>(*m_deps.pinyin));
        setPinyinText(QString());
        zi_xs->setText(character);
        // A one-character lesson shows only the character: no strip, details or reading.
        if (m_lessonText.size() < 2)
            return;
        const LessonStepper::Strip strip = LessonStepper::stripAt(m_lessonText, m_position);
        lab_cyL->setText(strip.before);
        lab_cy->setText(strip.character);
        lab_cyR->setText(strip.after);
        Lab_hz_s->setText(strip.counter);
        showCharacterExtras(character);
        const QString reading = contextReading(m_position);
        // A playable reading is shown, announced and played, and the step ends when the sound
        // does. Otherwise the step buttons that stepClicked disabled come back at once, and the
        // current sound is dropped.
        if (LessonStepper::isPlayableReading(reading)) {
            setPinyinText(reading);
            playing = true;
            Q_EMIT characterHeard(character);
            m_playback->PlaySyllable(reading, [finish] { finish(true); });
        } else {
            setStepButtonsEnabled(true);
            m_playback->clearCurrentSound();
        }
    });
    if (!asked && !playing)
        finish(true);
}

void LearningArea::endOfLesson(bool again, const std::function<void(bool)> &finish)
{
    // "Yes" on a lesson of two or more characters starts it again and keeps going. Every other
    // answer stops auto-play, restarts, frees the buttons and the sound, and reports false.
    if (again && m_lessonText.size() > 1) {
        RestartLesson();
        finish(true);
        return;
    }
    m_playback->stopAutoPlayTimer();
    RestartLesson();
    setStepButtonsEnabled(true);
    m_state.soundOwner = SoundOwner::None;
    finish(false);
}

// The reading by the words around the character, else its default reading. Only the window
// around the step is read, so a step costs the same in a long lesson as in a short one.
QString LearningArea::contextReading(int position) const
{
    // Without both tables there is no reading to give.
    if (!m_deps.words || !m_deps.pinyin)
        return {};
    // The window holds the text around the step and the step's 1-based place in it. value returns
    // an empty string when the reading list is shorter than that place.
    const auto window = PolyphonicWords::ContextWindow(m_lessonText, position);
    return m_deps.words->Readings(Gbk::characters(window.text), *m_deps.pinyin)
        .value(window.place - 1);
}

void LearningArea::showCharacterExtras(const QString &character)
{
    quietly([&] {
        if (m_deps.tempFolder)
            ShowCharacterAnimation(character, animation, m_deps.programFolder, *m_deps.tempFolder,
                                   m_deps.containerKey);
    });
    quietly([&] {
        if (!m_deps.dictionary)
            return;
        std::array<QString, 4> labels;
        WordView *words = nullptr;
        // Words go to the full-screen panel, or else to the dictionary window if one exists. With
        // the switch off, no words are shown.
        if (Check1->isChecked())
            words = m_state.fullScreen ? &m_panelWords : (m_cidian ? &m_cidian->view() : nullptr);
        m_deps.dictionary->ShowCharacterDetails(character, labels, words);
        for (int i = 0; i < 4; ++i)
            lb_zi[i]->setText(labels[i]);
    });
}

void LearningArea::stepClicked(bool forward)
{
    // The buttons stay disabled until the step frees them: either in ShowStep, at the end of the
    // lesson, or, for a played reading, presumably in Playback.
    m_state.soundOwner = SoundOwner::None;
    setStepButtonsEnabled(false);
    m_playback->StopAutoPlay();
    // Forward from 3 goes to 4; backward is left to LessonStepper.
    m_position = forward ? m_position + 1 : LessonStepper::previousPosition(m_position);
    ShowStep();
    // Focus goes back to zi_in so the next typed character lands there.
    zi_in->setFocus();
}

void LearningArea::nextClicked()
{
    stepClicked(true);
}

void LearningArea::previousClicked()
{
    stepClicked(false);
}

// --- The typed character --------------------------------------------------------------------

void LearningArea::characterTyped(const QString &text)
{
    // zi_in holds one character. Whitespace-only input is cleared and ignored.
    const QString character = TextFile::trimSpaces(text);
    if (character.isEmpty()) {
        // Clearing re-enters this method through textChanged with empty text, which returns at
        // once.
        if (!text.isEmpty())
            zi_in->clear();
        zi_in->setFocus();
        return;
    }
    showCharacterExtras(character);
    zi_xs->clear();
    setPinyinText(QString());
    m_playback->clearCurrentSound();
    if (m_playback->autoPlayRunning())
        m_playback->stopAutoPlayTimer();
    zi_xs->setText(character);
    QString readings;
    if (m_deps.pinyin) {
        // Each reading gets a leading space, e.g. " nà nèi". fitPinyin centres the line and sizes
        // it by its measured width.
        for (const QString &reading : m_deps.pinyin->AllReadings(character))
            readings += u' ' + reading;
    }
    setPinyinText(readings);
    // This re-enters through textChanged with empty text, which only sets the focus again.
    zi_in->clear();
    zi_in->setFocus();
    m_playback->PlayReadings();
}

// --- Replay clicks and fonts ----------------------------------------------------------------

void LearningArea::replayClicked()
{
    // The step buttons are off only while the replay call runs.
    setStepButtonsEnabled(false);
    if (m_playback->autoPlayRunning())
        m_playback->stopAutoPlayTimer();
    m_playback->replayCurrentSound();
    setStepButtonsEnabled(true);
}

void LearningArea::characterClicked()
{
    replayClicked();
    characterFontClicked();
}

void LearningArea::pinyinClicked()
{
    replayClicked();
    pinyinFontClicked();
}

void LearningArea::characterFontClicked()
{
    // If the cycle fails, slot 3 is set anyway and the settings page is offered.
    if (!cycleCharacterFont()) {
        setLabelFamily(zi_xs, m_state.settings.fontSlots[3]);
        fontFailed();
    }
}

void LearningArea::pinyinFontClicked()
{
    if (!cyclePinyinFont()) {
        setPinyinFamily(m_state.settings.fontSlots[0], kPinyinFontSizes[2]);
        fontFailed();
    }
}

bool LearningArea::cycleCharacterFont()
{
    const auto &slots = m_state.settings.fontSlots;
    const QString used = zi_xs->font().family();
    // The cycle runs slot 3 → 4 → 5 → 3; any other family goes to slot 3.
    const int next = used == slots[3] ? 4 : used == slots[4] ? 5 : 3;
    return setLabelFamily(zi_xs, slots[next]);
}

bool LearningArea::cyclePinyinFont()
{
    const auto &slots = m_state.settings.fontSlots;
    // The cycle runs slot 0 → 1 at 28 points, 1 → 2 at 30 points, and any other family → 0 at 36
    // points.
    if (m_pinyinFamily == slots[0])
        return setPinyinFamily(slots[1], kPinyinFontSizes[0]);
    if (m_pinyinFamily == slots[1])
        return setPinyinFamily(slots[2], kPinyinFontSizes[1]);
    return setPinyinFamily(slots[0], kPinyinFontSizes[2]);
}

bool LearningArea::setPinyinFamily(const QString &family, int points)
{
    // The asked name is stored even when it is empty or missing, so fitPinyin and cyclePinyinFont
    // go by it.
    m_pinyinFamily = family;
    m_pinyinPoints = points;
    fitPinyin();
    return !family.isEmpty() && FontAliases::familyIsUsed(QFont(family, points, QFont::Bold));
}

QString LearningArea::shownPinyin(const QString &text)
{
    QString shown = text;
    // The copy is needed because replace changes the string in place.
    return shown.replace(u'ɑ', u'a');
}

void LearningArea::setPinyinText(const QString &text)
{
    py_xs->setText(shownPinyin(text));
    fitPinyin();
}

void LearningArea::fitPinyin()
{
    // Example with py_xs 452 wide: a 420 px line fits the whole width and gets no margin. A 380 px
    // line fits in 404, so a 48 px right margin centres it at x 206, over the character.
    QFont font = FontAliases::pinyinFont(QFont(m_pinyinFamily, m_pinyinPoints, QFont::Bold));
    const QString text = py_xs->text();
    const int whole = py_xs->width();
    const int overCharacter = whole - kPinyinRightOfCentre;
    int width = QFontMetrics(font).horizontalAdvance(text);
    while (width > whole && font.pointSize() > kSmallestPinyinPoints) {
        font.setPointSize(font.pointSize() - 1);
        width = QFontMetrics(font).horizontalAdvance(text);
    }
    py_xs->setContentsMargins(0, 0, width <= overCharacter ? kPinyinRightOfCentre : 0, 0);
    py_xs->setFont(font);
}

bool LearningArea::setLabelFamily(QLabel *label, const QString &family, int points)
{
    QFont font = label->font();
    font.setFamily(family);
    // points 0 keeps the label's current size.
    if (points > 0)
        font.setPointSize(points);
    label->setFont(font);
    return !family.isEmpty() && FontAliases::familyIsUsed(font);
}

void LearningArea::fontFailed()
{
    // Page 2 of the settings window is asked for, at once or after the message is closed.
    if (!m_deps.prompter) {
        Q_EMIT settingsRequested(2);
        return;
    }
    m_deps.prompter->message(kFontMissing.toString(), QString(), Prompter::Icon::None, this,
                             [this] { Q_EMIT settingsRequested(2); });
}

// --- Hover, the pickup line, voice and dictionary -------------------------------------------

void LearningArea::pinyinHovered()
{
    // This starts the timer only when it is idle, so movement does not keep postponing the
    // readings.
    if (!m_hoverTimer.isActive())
        m_hoverTimer.start();
}

void LearningArea::playPickupLine()
{
    // An empty pickup line leaves auto-play running.
    if (Text1->text().isEmpty())
        return;
    m_playback->StopAutoPlay();
    if (m_deps.speaker)
        m_deps.speaker->SpeakText(Text1->text());
    Text1->setFocus();
}

void LearningArea::voiceChosen(bool female)
{
    // Checking the radio here keeps the group box in step when the call comes from elsewhere.
    xuan_yuyin[female ? 1 : 0]->setChecked(true);
    m_state.femaleVoice = female;
}

void LearningArea::dictionaryToggled(bool on)
{
    // The switch is coloured for both states, even when no window follows.
    Check1->setStyleSheet(u"background: %1;"_s.arg(frm_cidian::switchColour(on).name()));
    if (m_state.fullScreen || !m_deps.dictionary)
        return; // the full-screen panel belongs to the full-screen desk
    if (on) {
        if (!m_cidian) {
            // Made once and reused. A user close unchecks the box, which re-enters here with on
            // false and finds the window already hidden.
            m_cidian = new frm_cidian(*m_deps.dictionary, window());
            connect(m_cidian, &frm_cidian::closedByUser, Check1,
                    [this] { Check1->setChecked(false); });
            connect(m_cidian, &frm_cidian::speakRequested, this, [this](const QString &text) {
                if (m_deps.speaker)
                    m_deps.speaker->SpeakText(text);
            });
        }
        m_cidian->openBeside(window(), RunState::programTitle());
    } else if (m_cidian && m_cidian->isVisible()) {
        m_cidian->closeFromSwitch();
    }
}

bool LearningArea::eventFilter(QObject *watched, QEvent *event)
{
    // Events are never consumed; the watched widgets still get them.
    if (watched == zi_xs && event->type() == QEvent::MouseButtonRelease)
        characterClicked();
    else if (watched == py_xs && event->type() == QEvent::MouseButtonRelease)
        pinyinClicked();
    else if (watched == py_xs && event->type() == QEvent::MouseMove)
        pinyinHovered();
    else if (watched == Lab_fuxi && event->type() == QEvent::MouseButtonRelease
             && m_reviewRows > 0) {
        // As the list's own choice would.
        Com_ziku->setCurrentIndex(0);
        SelectLesson(0);
    }
    return QFrame::eventFilter(watched, event);
}

// --- PlaybackHost ---------------------------------------------------------------------------

bool LearningArea::stepButtonsEnabled() const
{
    // Only MyButton2 is read, because setStepButtonsEnabled sets both buttons together.
    return MyButton2->isEnabled();
}

void LearningArea::setStepButtonsEnabled(bool enabled)
{
    MyButton1->setEnabled(enabled);
    MyButton2->setEnabled(enabled);
}

QString LearningArea::autoPlayCaption() const
{
    return Com_zidong->text();
}

void LearningArea::setAutoPlayCaption(const QString &caption)
{
    Com_zidong->setText(caption);
}

// The readings on py_xs as the tables spell them: a neutral syllable is shown with the plain a
// of the font and played by its table spelling with ɑ.
QString LearningArea::pinyinText() const
{
    // Each word with an a is tried with ɑ and keeps that spelling only if the table knows it. For
    // example, "ma" becomes "mɑ" if "mɑ" is a syllable.
    QStringList words = py_xs->text().split(u' ');
    if (m_deps.pinyin) {
        for (QString &word : words) {
            if (!word.contains(u'a'))
                continue;
            QString table = word;
            table.replace(u'a', u'ɑ');
            if (m_deps.pinyin->syllables().contains(table))
                word = table;
        }
    }
    return words.join(u' ');
}

bool LearningArea::dictionaryOn() const
{
    return Check1->isChecked();
}

void LearningArea::speakFoundWords(std::function<void()> then)
{
    // With no speaker, or nothing to say, then runs at once; otherwise it runs after speaking.
    const QString text = m_deps.speaker
        ? foundWordsToSpeak(!py_xs->text().trimmed().isEmpty(), Check1->isChecked(),
                            m_state.fullScreen, m_panelWords, m_cidian ? &m_cidian->view() : nullptr)
        : QString();
    if (text.isEmpty()) {
        if (then)
            then();
        return;
    }
    m_deps.speaker->SpeakText(text, this, std::move(then));
}

void LearningArea::moveAreaHome()
{
    // Puts the area back at kHome, the place the constructor first put it.
    move(kHome);
}
