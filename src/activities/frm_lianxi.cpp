/*
 * The practice window: builds its controls by hand, shows the current character of a PracticeList
 * (its pinyin, stroke animation and the neighbouring characters in the strip), and lets the child
 * write with the mouse into a WritingBox painted on Picture1 through the event filter. Control
 * runs through three single-shot timers: Timer1 redraws the template and plays the syllable just
 * after a character is shown, Timer2 scores a tracing a second after the pen is lifted, and
 * Timer_hint wipes a wrong stroke after its hint. The stroke check gets the medians of the last
 * animated character only when that character is also the template. Records are saved once, in
 * done, as the dialog closes.
 */
#include "activities/frm_lianxi.h"

#include "activities/writingscore.h"
#include "core/runstate.h"
#include "language/dictionary.h"
#include "language/pinyintable.h"
#include "platform/prompter.h"
#include "platform/soundoutput.h"
#include "speech/animationview.h"
#include "speech/assetcontainer.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"
#include "widgets/windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Any exception thrown by f is swallowed, so a failing background load, animation or dictionary
// lookup doesn't stop the code that follows the call.
template<typename F> void quietly(F &&f)
{
    // Errors inside a step end the step without a message.
    try {
        f();
    } catch (...) {
    }
}

// Turns the header's QStringView constants into the QString that Qt setters take.
QString text(QStringView view)
{
    return view.toString();
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, QStringView caption, QRect geometry)
{
    auto *b = new QPushButton(caption.toString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    // The buttons never take keyboard focus, so clicking one leaves focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false); // Enter in the input box clicks nothing
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QFrame *ruledLine(QWidget *parent, const char *name, int y, QColor colour)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    // x 30 and width 233 are those of py_xs and Label1, so the ruled lines run exactly under the
    // pinyin.
    line->setGeometry(30, y, 233, 1);
    line->setStyleSheet(u"background: %1;"_s.arg(colour.name()));
    return line;
}

// A picture "button" of the window: a label that reacts to clicks and to the pointer.
QLabel *pictureButton(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    // The label itself handles no clicks or hovering; buildControls installs the window's event
    // filter on each picture button, and eventFilter reacts to Enter and MouseButtonRelease.
    QLabel *l = label(parent, name, caption, geometry);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(u"QLabel { color: white; background: #3b7fc4; border-radius: 6px;"
                     " font-size: 13px; font-weight: bold; }"_s);
    return l;
}

} // namespace

// deps.state is dereferenced at once, so it must not be null; strokeCheckSwitch may be null.
frm_lianxi::frm_lianxi(const Deps &deps, Hooks hooks, bool *strokeCheckSwitch, QWidget *parent)
    : QDialog(parent), m_deps(deps), m_state(*deps.state), m_hooks(std::move(hooks)),
      m_strokeCheckSwitch(strokeCheckSwitch)
{
    setObjectName(u"frm_lianxi"_s);
    setWindowTitle(text(kCaption));
    // Borderless, above other windows and without a task-bar entry.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    KeepOnTop(this);
    setFixedSize(kSize);
    // The widgets must exist before the timers, labels and combo box below are set up.
    buildControls();

    // A 10 ms single shot defers the template and syllable until control is back in the event
    // loop, so the constructor and click handlers return first.
    Timer1.setInterval(10);
    Timer1.setSingleShot(true);
    Timer2.setInterval(1000);
    Timer2.setSingleShot(true);
    // A wrong stroke's hint stays kHintMs (1200 ms) before wipeWrongStroke removes it.
    Timer_hint.setInterval(kHintMs);
    Timer_hint.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &frm_lianxi::Timer1Tick);
    connect(&Timer2, &QTimer::timeout, this, &frm_lianxi::Timer2Tick);
    connect(&Timer_hint, &QTimer::timeout, this, &frm_lianxi::wipeWrongStroke);

    // Opening: full-screen buttons, the user, the background, the pen, the template font, the
    // empty labels, the stroke counts, then the new set from its first character.
    Image3->setGeometry(Image2->geometry());
    Image3->hide();
    Image2->setVisible(!m_state.fullScreen);
    Lab_user->setText(m_state.currentUserName() + kUserSuffix);
    quietly([&] {
        // Loaded only when the trimmed path names an existing file; otherwise m_background stays
        // null and paintEvent draws the gradient page.
        const QString picture = m_state.settings.practiceBackground.trimmed();
        if (!picture.isEmpty() && QFileInfo(picture).isFile())
            m_background.load(picture);
    });
    m_templateFont.setFamily(text(kTemplateFont));
    // The fallback family is set without a check of its own.
    if (!fontAvailable(m_templateFont))
        m_templateFont.setFamily(text(kFallbackFont));
    Label5->clear();
    for (QLabel *score : Label9)
        score->clear();
    // Items "1画的汉字" to "31画的汉字": item index i stands for i + 1 strokes, as strokeCountChosen reads
    // it back.
    for (int strokes = 1; strokes <= kStrokeItems; ++strokes)
        Com_bihua->addItem(QString::number(strokes) + kStrokeItemSuffix);
    // No item is selected, so the placeholder shows until the child picks a count.
    Com_bihua->setCurrentIndex(-1);
    Com_bihua->setPlaceholderText(text(kStrokePrompt));

    // A null switch means the check starts off.
    m_strokeCheckOn = m_strokeCheckSwitch && *m_strokeCheckSwitch;
    Check_bishun->setChecked(m_strokeCheckOn);
    // Connected after setChecked, so setting the starting state doesn't run strokeCheckToggled.
    connect(Check_bishun, &QCheckBox::toggled, this, &frm_lianxi::strokeCheckToggled);

    m_list.useNewSet(m_state.records);
    // Timer1 starts only when ShowCurrentCharacter reports a playable reading.
    if (ShowCurrentCharacter())
        Timer1.start();
    CentreOnScreen(this);
}

frm_lianxi::~frm_lianxi() = default;

void frm_lianxi::buildControls()
{
    const QFont bold = [] {
        QFont f;
        f.setBold(true);
        f.setPointSize(12);
        return f;
    }();

    Lab_user = label(this, "Lab_user", QString(), {16, 10, 360, 26});
    Lab_user->setFont(bold);
    Lab_user->setStyleSheet(u"color: #7a3b00;"_s);

    // The pinyin between the four ruled lines of a pinyin exercise book: its baseline on the
    // third line, the small letters filling the middle band.
    constexpr int kBaseline = 100;
    // With kBaseline 100 and kBand 20 the four lines lie at y = 60, 80, 100 and 120.
    constexpr int kBand = 20;
    const QColor ruling(0x9ec3e6);
    Line1 = ruledLine(this, "Line1", kBaseline - 2 * kBand, ruling);
    Line2 = ruledLine(this, "Line2", kBaseline - kBand, ruling);
    Line7 = ruledLine(this, "Line7", kBaseline, ruling);
    Line8 = ruledLine(this, "Line8", kBaseline + kBand, ruling);
    QFont pinyinFont(u"Arial"_s, 30);
    pinyinFont.setBold(true);
    const QFontMetrics pinyinMetrics(pinyinFont);
    // The label's top is the baseline minus the font ascent, so with AlignTop the text's baseline
    // falls on Line7 at y = 100.
    py_xs = label(this, "py_xs", QString(),
                  {30, kBaseline - pinyinMetrics.ascent(), 233, pinyinMetrics.height()});
    py_xs->setFont(pinyinFont);
    py_xs->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    py_xs->setStyleSheet(u"color: #1a4f8b; background: transparent;"_s);

    Label1 = label(this, "Label1", QString(), {30, 140, 233, 233});
    Label1->setStyleSheet(u"background: white; border: 1px solid #d9a441;"_s);
    animation = new AnimationView(this);
    // Four pixels inside Label1 on every side (34 − 30, and 233 − 225 = 8 split in two), so
    // Label1's border frames the animation.
    animation->setGeometry(34, 144, 225, 225);

    // The writing box in a red frame like a 田字格 in an exercise book.
    auto *boxFrame = new QFrame(this);
    boxFrame->setGeometry(296, 126, 249, 249);
    boxFrame->setStyleSheet(u"background: #c0392b; border-radius: 3px;"_s);
    Picture1 = new QWidget(this);
    Picture1->setObjectName(u"Picture1"_s);
    // Four pixels inside the red frame's corner, so the frame shows as a border around the writing
    // box.
    Picture1->setGeometry(300, 130, WritingBox::kPixels, WritingBox::kPixels);
    Picture1->setCursor(Qt::CrossCursor);
    // Qt skips erasing Picture1 before each paint; the Paint case of eventFilter draws the box
    // image over it.
    Picture1->setAttribute(Qt::WA_OpaquePaintEvent);
    // Paint and mouse events of Picture1 go to eventFilter, which draws and writes.
    Picture1->installEventFilter(this);

    // The score and its shadow, which lies a little offset behind it.
    QFont scoreFont;
    scoreFont.setPointSize(18);
    scoreFont.setBold(true);
    // The shadow is created first and sits 2 px right of and below the front label; later siblings
    // paint on top, so Label9[0] covers it.
    Label9[1] = label(this, "Label9_1", QString(), {302, 78, 241, 40});
    Label9[0] = label(this, "Label9_0", QString(), {300, 76, 241, 40});
    for (QLabel *score : Label9) {
        score->setFont(scoreFont);
        score->setAlignment(Qt::AlignCenter);
    }
    Label9[0]->setStyleSheet(u"color: #d40000; background: transparent;"_s);
    // Grey until a passed score turns the shadow yellow in Timer2Tick.
    setShadowColour(kFailedShadow);

    Command8 = button(this, "Command8", u"<<- 上一个", {300, 388, 115, 38});
    Command9 = button(this, "Command9", u"下一个 ->>", {426, 388, 115, 38});

    Command5 = button(this, "Command5", u"生字", {585, 62, 90, 38});
    Command4 = button(this, "Command4", u"熟字", {685, 62, 90, 38});
    Command1 = button(this, "Command1", u"描红", {585, 110, 90, 38});
    Command2 = button(this, "Command2", u"默写", {685, 110, 90, 38});
    Command3 = button(this, "Command3", u"颜色", {585, 158, 90, 38});
    Command7 = button(this, "Command7", u"字体", {685, 158, 90, 38});
    Command6 = button(this, "Command6", u"我学会了", {585, 206, 190, 40});
    Command6->setStyleSheet(u"font-weight: bold; color: #b03000;"_s);
    Command6->hide();

    Label2 = label(this, "Label2", u"请输入"_s, {585, 262, 80, 36});
    Label2->setFont(bold);
    zi_in = new QLineEdit(this);
    zi_in->setObjectName(u"zi_in"_s);
    zi_in->setGeometry(670, 256, 48, 46);
    // One character only; each change calls ziInChanged through textChanged.
    zi_in->setMaxLength(1);
    zi_in->setAlignment(Qt::AlignCenter);
    QFont inputFont = zi_in->font();
    inputFont.setPointSize(22);
    zi_in->setFont(inputFont);
    // Filtered so a click into the box clears it first (see eventFilter).
    zi_in->installEventFilter(this);

    Com_bihua = new QComboBox(this);
    Com_bihua->setObjectName(u"Com_bihua"_s);
    Com_bihua->setGeometry(585, 314, 190, 32);
    Com_bihua->setMaxVisibleItems(16);

    Check_bishun = new QCheckBox(text(kStrokeCheck), this);
    Check_bishun->setObjectName(u"Check_bishun"_s);
    Check_bishun->setGeometry(585, 356, 190, 28);
    Check_bishun->setFocusPolicy(Qt::NoFocus);

    // The strip along the bottom: seven before, the current character, seven after.
    QFont stripFont;
    stripFont.setFamily(u"楷体_GB2312"_s);
    stripFont.setPointSize(26);
    Label5 = label(this, "Label5", QString(), {30, 470, 330, 64});
    // Label5 ends at x 360 and Label6 starts at 450, with Label7 (368 to 442) between them; the
    // alignments push the neighbours up against the current character.
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label6 = label(this, "Label6", QString(), {450, 470, 330, 64});
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QLabel *side : {Label5, Label6}) {
        side->setFont(stripFont);
        side->setStyleSheet(u"color: #444444;"_s);
    }
    Label7 = label(this, "Label7", QString(), {368, 460, 74, 84});
    QFont currentFont = stripFont;
    currentFont.setPointSize(36);
    currentFont.setBold(true);
    Label7->setFont(currentFont);
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setStyleSheet(u"color: red; background: black;"_s);

    Image2 = pictureButton(this, "Image2", u"全屏"_s, {655, 10, 64, 26});
    Image3 = pictureButton(this, "Image3", u"退出全屏"_s, {655, 10, 64, 26});
    Image_fanhui = pictureButton(this, "Image_fanhui", u"返回"_s, {725, 10, 44, 26});
    Label8 = pictureButton(this, "Label8", u"×"_s, {773, 10, 24, 26});
    Label8->setStyleSheet(u"QLabel { color: white; background: #c0392b; border-radius: 6px;"
                          " font-size: 18px; font-weight: bold; }"_s);
    for (QLabel *picture : {Image2, Image3, Image_fanhui, Label8})
        picture->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &frm_lianxi::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &frm_lianxi::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &frm_lianxi::Command3Click);
    connect(Command4, &QPushButton::clicked, this, &frm_lianxi::Command4Click);
    connect(Command5, &QPushButton::clicked, this, &frm_lianxi::Command5Click);
    connect(Command6, &QPushButton::clicked, this, &frm_lianxi::Command6Click);
    connect(Command7, &QPushButton::clicked, this, &frm_lianxi::Command7Click);
    connect(Command8, &QPushButton::clicked, this, &frm_lianxi::Command8Click);
    connect(Command9, &QPushButton::clicked, this, &frm_lianxi::Command9Click);
    connect(zi_in, &QLineEdit::textChanged, this, &frm_lianxi::ziInChanged);
    // activated fires only on the user's choice, also when the same count is chosen again, and not
    // for the setCurrentIndex(-1) in the constructor.
    connect(Com_bihua, &QComboBox::activated, this, &frm_lianxi::strokeCountChosen);
}

// --- The current character ---------------------------------------------------------------------

bool frm_lianxi::ShowCurrentCharacter()
{
    const QString character = m_list.current();
    // A score belongs to the character it was given for.
    setScoreText(QString());
    // The showing starts unrated; Timer2Tick and Command6Click take it out with std::exchange, so
    // characterWritten is emitted at most once per showing.
    m_unrated = character;
    Label7->setText(character);
    // Empty pinyin when there is no table or no character.
    py_xs->setText(m_deps.pinyin && !character.isEmpty() ? m_deps.pinyin->DefaultReading(character)
                                                         : QString());
    showAnimation(character);
    Label6->setText(m_list.after());
    Label5->setText(m_list.before());
    const QString reading = py_xs->text();
    // True only for a non-empty reading shorter than seven QChars; callers start Timer1, which
    // redraws the template and plays the syllable, only in that case.
    return !reading.isEmpty() && reading.size() < 7;
}

void frm_lianxi::showAnimation(const QString &character)
{
    // A blank character plays nothing: the animation box keeps what it shows.
    if (character.trimmed().isEmpty())
        return;
    quietly([&] {
        if (m_deps.tempFolder)
            ShowCharacterAnimation(character, animation, m_deps.programFolder, *m_deps.tempFolder,
                                   m_deps.containerKey);
    });
    // The stroke check follows the strokes of the animation just shown.
    m_strokeCharacter = character.trimmed();
    m_strokeMedians.clear();
    // Maps the animation's stroke data into the box units that penMoved records, so written
    // strokes and medians are compared in one space.
    const QTransform toUnits = WritingBox::strokeDataToUnits();
    for (const QPolygonF &median : animation->strokes().medians)
        m_strokeMedians.append(toUnits.map(median));
}

void frm_lianxi::prepareStrokeCheck(const QString &character)
{
    // The medians are handed over only when the template character is the one last animated;
    // otherwise an empty list, so a stroke is never compared with another character's medians.
    m_strokeCheck.setMedians(!character.isEmpty() && character == m_strokeCharacter
                                 ? m_strokeMedians
                                 : QList<QPolygonF>());
}

void frm_lianxi::Timer1Tick()
{
    Timer1.stop();
    m_list.clampToFirst();
    DrawTemplate(m_list.templateCharacter());
    playSyllable();
}

void frm_lianxi::playSyllable()
{
    // Plays whatever text py_xs holds, so callers set the pinyin before calling it.
    if (m_deps.store)
        m_deps.store->SpeakSyllable(py_xs->text(), m_state.femaleVoice,
                                    m_state.settings.syllableGap);
}

void frm_lianxi::DrawTemplate(const QString &character)
{
    // A hint still pending is wiped first; otherwise the later wipe would restore m_beforeStroke
    // over the new template.
    endHint();
    m_box.clear();
    m_box.drawCross();
    m_box.printTemplate(character, m_templateFont);
    // The template-coloured pixels are sampled before any ink is drawn; Timer2Tick scores the ink
    // against this sample.
    m_templateSample = m_box.sample(WritingBox::kTemplateColour);
    prepareStrokeCheck(character);
    Picture1->update();
}

// Dictation: an empty grid, no template and no new sample; Timer2Tick gives no score while
// m_tracing is false.
void frm_lianxi::drawCrossOnly()
{
    endHint();
    m_box.clear();
    m_box.drawCross();
    prepareStrokeCheck(m_list.templateCharacter());
    Picture1->update();
}

// --- Writing with the mouse --------------------------------------------------------------------

void frm_lianxi::penPressed(QPointF pixels)
{
    endHint();
    // A score pending from the previous stroke is held off until this stroke is released.
    Timer2.stop();
    if (m_tracing)
        setScoreText(text(kWriting));
    m_penDown = true;
    m_last = WritingBox::toUnits(pixels);
    m_stroke = QPolygonF({QPointF(m_last)});
    // A snapshot of the box before this stroke; wipeWrongStroke restores it, which removes only
    // this stroke.
    m_beforeStroke = m_box.image();
}

void frm_lianxi::penMoved(QPointF pixels)
{
    // Moves without a press on the box draw nothing.
    if (!m_penDown)
        return;
    const QPoint point = WritingBox::toUnits(pixels);
    m_box.drawLine(m_last, point, m_penColour);
    m_last = point;
    m_stroke.append(QPointF(point));
    Picture1->update();
}

void frm_lianxi::penReleased()
{
    if (!m_penDown)
        return;
    m_penDown = false;
    if (m_tracing)
        setScoreText(text(kScoring));
    // Restarted on every release, so the score comes one second after the last stroke.
    Timer2.start();
    // A click without movement gives a one-point stroke, which is not checked.
    if (m_strokeCheckOn && m_strokeCheck.hasStrokes() && m_stroke.size() > 1)
        checkStroke();
}

void frm_lianxi::checkStroke()
{
    // The index due is read before check() is called; the hint draws the median at that index.
    const int expected = m_strokeCheck.next();
    switch (m_strokeCheck.check(m_stroke)) {
    case StrokeCheck::Verdict::Right:
        // In tracing the score text is left alone; only in dictation does a complete, all-right
        // character get its message.
        if (!m_tracing && m_strokeCheck.complete())
            setScoreText(text(kAllStrokesRight));
        return;
    case StrokeCheck::Verdict::Wrong:
        // No score for a tracing with a wrong stroke: the right stroke is shown over it for a
        // moment, then the wrong one is wiped and the child writes it again.
        Timer2.stop();
        setScoreText(text(kWrongStroke));
        m_box.drawHint(m_strokeCheck.medians().at(expected), QColor::fromRgb(kHintColour),
                       WritingBox::kPenWidth);
        Picture1->update();
        Timer_hint.start();
        return;
    // No hint is drawn for a stroke too many, but Timer_hint still wipes it after kHintMs.
    case StrokeCheck::Verdict::Extra:
        Timer2.stop();
        setScoreText(text(kNoMoreStrokes));
        Timer_hint.start();
        return;
    }
}

void frm_lianxi::endHint()
{
    // Cuts a running hint short and wipes at once, so a new stroke or template isn't erased later
    // by a late wipe.
    if (!Timer_hint.isActive())
        return;
    Timer_hint.stop();
    wipeWrongStroke();
}

void frm_lianxi::wipeWrongStroke()
{
    // The strokes written right stay; the score waits for the stroke written again.
    m_box.restore(m_beforeStroke);
    Picture1->update();
}

void frm_lianxi::Timer2Tick()
{
    Timer2.stop();
    // No score while the pen is down or in dictation.
    if (m_penDown || !m_tracing)
        return;
    const QString ink = m_box.sample(m_penColour.rgb());
    const auto score = WritingScore::of(m_templateSample, ink);
    // An empty result from WritingScore::of leaves the score label as it was.
    if (!score)
        return;
    setScoreText(score->text());
    const QString written = std::exchange(m_unrated, QString());
    // Only while Label7 still shows the unrated character; the exchange has emptied m_unrated
    // either way.
    if (!written.isEmpty() && written == Label7->text())
        Q_EMIT characterWritten(written, score->passed() ? Written::Passed : Written::Failed);
    if (score->passed()) {
        setShadowColour(kPassedShadow);
    } else {
        setShadowColour(kFailedShadow);
        // A failed tracing is redone: Timer1 redraws the template over the ink and replays the
        // syllable.
        Timer1.start();
    }
}

void frm_lianxi::setScoreText(const QString &score)
{
    for (QLabel *l : Label9)
        l->setText(score);
}

void frm_lianxi::setShadowColour(QRgb colour)
{
    // Only the shadow changes colour; the front label stays red.
    Label9[1]->setStyleSheet(u"color: %1; background: transparent;"_s.arg(QColor(colour).name()));
}

// --- Buttons -----------------------------------------------------------------------------------

void frm_lianxi::Command1Click()
{
    m_tracing = true;
    // Back to tracing; Timer1 redraws the template over the grid.
    Timer1.start();
}

void frm_lianxi::Command2Click()
{
    m_tracing = false;
    // A score still pending belongs to the tracing: it would never come now.
    setScoreText(QString());
    // The stroke check is kept, prepared for the list's template character.
    drawCrossOnly();
}

void frm_lianxi::Command3Click()
{
    if (!m_deps.prompter)
        return;
    // The colour goes out without alpha; QColor::fromRgb(QRgb) ignores alpha, so the chosen pen is
    // always opaque.
    m_deps.prompter->chooseColour(m_penColour.rgb() & 0xFFFFFF, this,
                                  [this](std::optional<quint32> chosen) {
                                      if (chosen)
                                          m_penColour = QColor::fromRgb(QRgb(*chosen));
                                  });
}

void frm_lianxi::Command4Click()
{
    m_list.useFamiliarSet(m_state.records);
    // The familiar set has no "我学会了"; the active set's button is disabled and the other enabled.
    Command6->hide();
    Command4->setEnabled(false);
    Command5->setEnabled(true);
    if (ShowCurrentCharacter())
        Timer1.start();
}

void frm_lianxi::Command5Click()
{
    m_list.useNewSet(m_state.records);
    Command6->show();
    Command4->setEnabled(true);
    Command5->setEnabled(false);
    if (ShowCurrentCharacter())
        Timer1.start();
}

void frm_lianxi::Command6Click()
{
    // The beep sounds even when no character is shown.
    if (m_deps.output)
        m_deps.output->playTone(kBeepHz, kBeepMs);
    if (Label7->text().isEmpty())
        return;
    const QString written = std::exchange(m_unrated, QString());
    // Learnt is emitted only when no score has been given in this showing.
    if (!written.isEmpty() && written == Label7->text())
        Q_EMIT characterWritten(written, Written::Learnt);
    m_list.learnt(m_state.records);
    if (ShowCurrentCharacter())
        Timer1.start();
}

void frm_lianxi::Command7Click()
{
    playSyllable();
    // Cycles the template font: a family equal to slot 3 goes to slot 4, slot 4 to slot 5, and any
    // other to slot 0, or to kFallbackFont when slot 0 is empty; e.g. with slot 0 empty and
    // 楷体_GB2312 in use, the next family is 宋体.
    const auto &slots = m_state.settings.fontSlots;
    const QString used = m_templateFont.family();
    QString next;
    if (used == slots[3])
        next = slots[4];
    else if (used == slots[4])
        next = slots[5];
    else
        next = slots[0].isEmpty() ? text(kFallbackFont) : slots[0];
    QFont font = m_templateFont;
    font.setFamily(next);
    if (!next.isEmpty() && fontAvailable(font)) {
        m_templateFont = font;
    } else if (m_hooks.openSettings) {
        m_hooks.openSettings(kFontSettingsTab);
    }
    // Redraws the template in whichever font is now set.
    Timer1.start();
}

void frm_lianxi::Command8Click()
{
    // Only when the list actually moved and the new character has a playable reading.
    if (m_list.stepBack() && ShowCurrentCharacter())
        Timer1.start();
}

void frm_lianxi::Command9Click()
{
    if (m_list.stepForward() && ShowCurrentCharacter())
        Timer1.start();
}

void frm_lianxi::ziInChanged(const QString &typed)
{
    const QString character = typed.trimmed();
    // Whitespace and the empty text from clear() in eventFilter and strokeCountChosen are ignored.
    if (character.isEmpty())
        return;
    m_list.setTyped(character);
    // The animation goes first so m_strokeCharacter is the typed character when DrawTemplate
    // prepares the stroke check; Label7 and m_unrated stay as they were.
    showAnimation(character);
    DrawTemplate(character);
    // Set before playSyllable, which plays py_xs.
    py_xs->setText(m_deps.pinyin ? m_deps.pinyin->DefaultReading(character) : QString());
    playSyllable();
}

void frm_lianxi::strokeCountChosen(int index)
{
    // Index −1 is read as one stroke; index 0 is also one stroke.
    const int strokes = index < 0 ? 1 : index + 1;
    // The typed character was the previous list's choice.
    zi_in->clear();
    // Disabled during the lookup; re-enabled after it even if the lookup threw, since quietly
    // swallows the exception.
    Com_bihua->setEnabled(false);
    quietly([&] {
        if (!m_deps.dictionary)
            return;
        const auto found = m_list.useStrokeCount(*m_deps.dictionary, strokes);
        // Without a database nothing changes and no message is shown.
        if (found == PracticeList::StrokeResult::NoDatabase)
            return;
        // After "没有找到!" the buttons and the character are still refreshed from whatever list
        // useStrokeCount left.
        if (found == PracticeList::StrokeResult::NoneFound && m_deps.prompter)
            m_deps.prompter->message(text(kNoneFound), QString(), Prompter::Icon::None, this);
        Command4->setEnabled(true);
        Command5->setEnabled(true);
        Command6->show();
        if (ShowCurrentCharacter())
            Timer1.start();
    });
    Com_bihua->setEnabled(true);
}

void frm_lianxi::strokeCheckToggled(bool on)
{
    // Nothing to do when the box only echoes the current state.
    if (on == m_strokeCheckOn)
        return;
    // Only a parent switches the check on; switching it off is anyone's.
    if (on && m_hooks.verifyParent) {
        // The prompt belongs to the main window: this window may have closed meanwhile.
        m_hooks.verifyParent([self = QPointer<frm_lianxi>(this)](bool verified) {
            if (!self)
                return;
            frm_lianxi *const window = self;
            if (verified) {
                window->setStrokeCheck(true);
                return;
            }
            // The box is set back without signals, so the revert doesn't come back into
            // strokeCheckToggled; until the answer comes the box shows checked while the check is
            // off.
            const QSignalBlocker blocker(window->Check_bishun);
            window->Check_bishun->setChecked(window->m_strokeCheckOn);
        });
        return;
    }
    setStrokeCheck(on);
}

void frm_lianxi::setStrokeCheck(bool on)
{
    m_strokeCheckOn = on;
    // Written through so the next opening starts with the same choice.
    if (m_strokeCheckSwitch)
        *m_strokeCheckSwitch = on;
    // The check starts over from the first stroke.
    m_strokeCheck.restart();
}

bool frm_lianxi::fontAvailable(const QFont &font) const
{
    if (font.family().isEmpty())
        return false;
    // Without a hook any non-empty family counts as available.
    return !m_hooks.fontAvailable || m_hooks.fontAvailable(font);
}

// --- Window handling ---------------------------------------------------------------------------

void frm_lianxi::speak(QStringView words)
{
    if (m_deps.speaker)
        m_deps.speaker->SpeakText(words);
}

void frm_lianxi::enterFullScreen()
{
    if (m_hooks.switchDisplayTo800x600)
        m_hooks.switchDisplayTo800x600();
    Image3->show();
    Image2->hide();
    // Recentred after the display-mode hook has run.
    CentreOnScreenAfterModeSwitch(this);
}

void frm_lianxi::leaveFullScreen()
{
    if (m_hooks.restoreDisplayMode)
        m_hooks.restoreDisplayMode();
    Image2->show();
    Image3->hide();
    CentreOnScreenAfterModeSwitch(this);
}

void frm_lianxi::goBack()
{
    if (!m_state.fullScreen && m_hooks.restoreDisplayMode)
        m_hooks.restoreDisplayMode();
    // Closing goes through done, which saves the records.
    close();
}

void frm_lianxi::done(int result)
{
    // The guard saves the records only once even if done is reached twice; the stopped timers
    // can't draw or score after closing.
    if (!m_saved) {
        m_saved = true;
        Timer1.stop();
        Timer2.stop();
        Timer_hint.stop();
        if (!m_state.records.SaveRecords(m_state.userFolder) && m_deps.prompter)
            m_deps.prompter->message(m_state.saveErrorMessage);
    }
    QDialog::done(result);
}

bool frm_lianxi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(Picture1);
            painter.drawImage(0, 0, m_box.image());
            // Consumed, so Picture1 doesn't paint itself over the box image.
            return true;
        }
        case QEvent::MouseButtonPress:
        // A double click is taken as a press, so a quick second stroke still starts.
        case QEvent::MouseButtonDblClick:
            penPressed(static_cast<QMouseEvent *>(event)->position());
            return true;
        case QEvent::MouseMove:
            penMoved(static_cast<QMouseEvent *>(event)->position());
            return true;
        case QEvent::MouseButtonRelease:
            penReleased();
            return true;
        default:
            return false;
        }
    }
    if (watched == zi_in && event->type() == QEvent::MouseButtonPress) {
        zi_in->clear();
        // Not consumed: the line edit still gets the click and places its cursor; the empty
        // textChanged is ignored by ziInChanged.
        return false;
    }
    if (event->type() == QEvent::Enter) {
        if (watched == Image_fanhui)
            speak(kSpeakBack);
        else if (watched == Image2)
            speak(kSpeakFullScreen);
        else if (watched == Image3)
            speak(kSpeakLeaveFullScreen);
        // Hovering only speaks; the event still reaches the label.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image2)
            enterFullScreen();
        else if (watched == Image3)
            leaveFullScreen();
        else if (watched == Image_fanhui || watched == Label8)
            goBack();
        else
            return false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frm_lianxi::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_background.isNull()) {
        // A loaded background is stretched over the whole window and replaces the drawn page.
        painter.drawPixmap(rect(), m_background);
        return;
    }
    // The window's own background: a warm page with a lighter band behind the writing desk.
    QLinearGradient page(0, 0, 0, height());
    page.setColorAt(0, QColor(0xfff4d6));
    page.setColorAt(1, QColor(0xffe3a8));
    painter.fillRect(rect(), page);
    // The band runs from y 448 to 556, behind the strip labels at 460 to 544.
    painter.fillRect(QRect(0, 448, width(), 108), QColor(0xfffaf0));
    painter.setPen(QColor(0xd9a441));
    // Adjusted by −1 so the right and bottom edges of the border fall inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frm_lianxi::mousePressEvent(QMouseEvent *event)
{
    // Only presses that no child widget took reach here; the offset keeps the grabbed point under
    // the pointer while dragging.
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void frm_lianxi::mouseMoveEvent(QMouseEvent *event)
{
    // The borderless window moves by its background, unless it fills the screen.
    const bool fixed = m_state.fullScreen || Image3->isVisible();
    if ((event->buttons() & Qt::LeftButton) && !fixed)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
