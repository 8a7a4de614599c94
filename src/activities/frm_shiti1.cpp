/*
 * Runs a three-choice reading quiz in a frameless window that the constructor lays out and opens
 * on the new-character list in pinyin practice. Each question follows one path: SetNextQuestion
 * sets it and has the sound store speak its syllable, and the store's callback calls showChoices.
 * m_question stops a late callback from an older question, and m_choicesPending stops answers
 * until the choices show. The event filter sends clicks on the question, the answer labels and the
 * pictures to their handlers. m_asked holds the character until questionEnded reports it, so each
 * question is reported at most once.
 */
#include "activities/frm_shiti1.h"

#include "core/runstate.h"
#include "platform/prompter.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"
#include "widgets/activitypictures.h"
#include "widgets/windowhelpers.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// setFixedSize uses this size, so the window cannot be resized and the fixed geometries below stay
// inside it.
constexpr QSize kWindowSize(801, 601);
const QString kCharacterFont = u"楷体_GB2312"_s;
const QString kPinyinFont = u"Arial"_s;

// The parent owns the label. The object name lets the controls be found by name.
QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The pixmap is drawn to the rectangle's width. A click on the picture is handled only once the
// constructor installs the window's event filter on it.
QLabel *makePicture(const QString &name, ActivityPicture picture, const QRect &at, QWidget *parent)
{
    QLabel *label = makeLabel(name, parent);
    label->setGeometry(at);
    label->setPixmap(drawActivityPicture(picture, at.width()));
    label->setMouseTracking(true);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

frm_ShiTi1::frm_ShiTi1(RunState &state, const PinyinTable &table, SoundStore &store,
                       Speaker &speaker, Prompter &prompter, Random &random, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_store(store),
      m_speaker(speaker), m_prompter(prompter), m_round(table, random)
{
    setObjectName(u"frm_ShiTi1"_s);
    setWindowTitle(kCaption.toString());
    setFixedSize(kWindowSize);

    // Image1 is created first and covers the whole window, so every later sibling stacks above it
    // as the background.
    Image1 = makeLabel(u"Image1"_s, this);
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setStyleSheet(u"background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "stop:0 #DFF3FF, stop:1 #FFF7DA);"_s);

    Label1 = makeLabel(u"Label1"_s, this);
    Label1->setText(kTitle.toString());
    Label1->setGeometry(24, 14, 200, 56);
    Label1->setFont(QFont(kCharacterFont, 28, QFont::Bold));
    Label1->setStyleSheet(u"color: #1E6FD9;"_s);

    lab_user = makeLabel(u"lab_user"_s, this);
    lab_user->setGeometry(430, 24, 240, 32);
    lab_user->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lab_user->setFont(QFont(kCharacterFont, 14));

    Image2 = makePicture(u"Image2"_s, ActivityPicture::FullScreen, QRect(700, 14, 48, 48), this);
    Image2->setToolTip(kFullScreen.toString());
    // Image3 takes Image2's geometry, and only one of the two is ever made visible: the
    // constructor hides Image3, and each click swaps them.
    Image3 = makePicture(u"Image3"_s, ActivityPicture::LeaveFullScreen, Image2->geometry(), this);
    Image3->setToolTip(kLeaveFullScreen.toString());
    Image4 = makePicture(u"Image4"_s, ActivityPicture::Back, QRect(715, 515, 64, 64), this);
    Image4->setToolTip(kBackToMain.toString());

    // The question in the middle, the three answers below it, the mark to its right.
    const QFont characterFont(kCharacterFont, 72);
    const QFont pinyinFont(kPinyinFont, 36, QFont::Bold);
    const QRect questionAt(275, 85, 250, 150);
    // Slot 0 is the question, and slots 1 to 3 are the answers at x = 60 + (i − 1) × 235, that is
    // 60, 295 and 530. Each slot has a character label and a pinyin label on the same rectangle,
    // and the practice mode decides which of the two shows.
    for (int i = 0; i < 4; ++i) {
        const QRect at = i == 0 ? questionAt : QRect(60 + (i - 1) * 235, 290, 210, 150);
        zi_xs[i] = makeLabel(u"zi_xs(%1)"_s.arg(i), this);
        zi_xs[i]->setGeometry(at);
        zi_xs[i]->setFont(characterFont);
        py_xs[i] = makeLabel(u"py_xs(%1)"_s.arg(i), this);
        py_xs[i]->setGeometry(at);
        py_xs[i]->setFont(pinyinFont);
        for (QLabel *label : {zi_xs[i], py_xs[i]}) {
            label->setCursor(Qt::PointingHandCursor);
            // Without the filter a press on these labels would not reach eventFilter, and neither
            // questions nor answers could be clicked.
            label->installEventFilter(this);
            // Only the answer slots get the card look. The question slot stays plain.
            if (i > 0)
                label->setStyleSheet(u"QLabel { background: rgba(255,255,255,150); "
                                     "border: 2px solid #9CC7F0; border-radius: 18px; }"_s);
        }
    }
    duicuo = makeLabel(u"duicuo"_s, this);
    duicuo->setGeometry(560, 80, 160, 160);
    QFont markFont(kPinyinFont, 72, QFont::Bold);
    markFont.setItalic(true);
    duicuo->setFont(markFont);
    duicuo->setStyleSheet(u"color: #FF0000;"_s);

    auto button = [this](const QString &name, QStringView caption, int x, int width) {
        auto *b = new QPushButton(caption.toString(), this);
        b->setObjectName(name);
        // autoDefault is off so that Enter in the dialog presses no button.
        b->setAutoDefault(false);
        b->setGeometry(x, 500, width, 36);
        return b;
    };
    Command1 = button(u"Command1"_s, kNewSet, 60, 90);
    Command2 = button(u"Command2"_s, kFamiliarSet, 160, 90);
    Com_bihua = button(u"Com_bihua"_s, kByStrokes, 510, 130);
    Command3 = button(u"Command3"_s, kReviewSet, 648, 62);
    // Command3 stays hidden until setReviewList gives it a source.
    Command3->hide();
    Option1[0] = new QRadioButton(kPinyinPractice.toString(), this);
    Option1[1] = new QRadioButton(kCharacterPractice.toString(), this);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(u"Option1(%1)"_s.arg(i));
        Option1[i]->setGeometry(280 + i * 110, 505, 105, 28);
    }
    // The radio is checked before its toggled handler is connected, so nothing fires here. Pinyin
    // practice is entered explicitly at the end of the constructor.
    Option1[0]->setChecked(true);
    for (QWidget *w : {Command1, Command2, Com_bihua, Command3})
        w->setFont(QFont(kCharacterFont, 14));
    for (QWidget *w : Option1)
        w->setFont(QFont(kCharacterFont, 13));

    for (QLabel *picture : {Image2, Image3, Image4})
        picture->installEventFilter(this);
    setMouseTracking(true);
    Image1->setMouseTracking(true);

    connect(Command1, &QPushButton::clicked, this, [this] { chooseList(List::New); });
    connect(Command2, &QPushButton::clicked, this, [this] { chooseList(List::Familiar); });
    connect(Command3, &QPushButton::clicked, this, [this] { chooseList(List::Review); });
    // A click on the mode already chosen changes nothing.
    connect(Option1[0], &QRadioButton::toggled, this, [this](bool on) {
        // toggled fires for the button turned off as well. Only the one turned on acts, so a mode
        // switch sets one new question, not two.
        if (on)
            choosePinyinPractice();
    });
    connect(Option1[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseCharacterPractice();
    });

    // Opening.
    KeepOnTop(this);
    CentreOnScreen(this);
    Image3->move(Image2->pos());
    Image3->hide();
    // If the run state is already full screen, both pictures are hidden, and mayDrag refuses
    // dragging.
    Image2->setVisible(!m_state.fullScreen);
    lab_user->setText(m_state.currentUserName() + kUserSuffix);
    const QString background = m_state.settings.quizBackground;
    // An empty setting or "0" keeps the gradient, and so does a file that fails to load.
    if (!background.isEmpty() && background != u"0") {
        const QPixmap picture(background);
        if (!picture.isNull())
            Image1->setPixmap(picture);
    }
    // The round starts on the new characters, the same list that Command1 loads.
    m_round.setList(m_state.records.newCharacters());
    py_xs[0]->clear();
    zi_xs[0]->clear();
    // This sets the first question and starts its syllable.
    choosePinyinPractice();
}

// An empty function hides Command3. chooseList then gives the round an empty string for the review
// list.
void frm_ShiTi1::setReviewList(std::function<QString()> reviewList)
{
    m_reviewList = std::move(reviewList);
    Command3->setVisible(bool(m_reviewList));
}

// Only a question with a wrong answer that has not been reported is emitted here. An unanswered
// question with no wrong answer is dropped silently. Clearing m_asked makes any later call do
// nothing.
void frm_ShiTi1::leaveQuestion()
{
    if (!m_asked.isEmpty() && m_round.wrongAnswers() > 0)
        Q_EMIT questionEnded(m_asked, m_round.wrongAnswers(), false);
    m_asked.clear();
}

void frm_ShiTi1::closeEvent(QCloseEvent *event)
{
    // Closing reports the open question before the dialog closes.
    leaveQuestion();
    QDialog::closeEvent(event);
}

void frm_ShiTi1::SetNextQuestion()
{
    leaveQuestion();
    ++m_question; // a syllable of an earlier question shows no choices
    // When m_round has no further question, the window shows the prompter's message. Its callback
    // writes the done caption into all eight labels. Answers are no longer held back.
    if (!m_round.SetNextQuestion()) {
        m_choicesPending = false;
        m_prompter.message(kAllDone.toString(), QString(), Prompter::Icon::None, this, [this] {
            for (int i = 0; i < 4; ++i) {
                zi_xs[i]->setText(kDone.toString());
                py_xs[i]->setText(kDone.toString());
            }
        });
        return;
    }
    const QuizRound::Question &q = m_round.question();
    m_asked = q.character;
    py_xs[0]->setText(q.reading);
    zi_xs[0]->setText(q.character);
    // The choices come once the syllable's gap has passed; until then no answer counts.
    m_choicesPending = true;
    // The counter is copied into the callback. If another question is set before the syllable
    // ends, for example after a mode switch takes the counter from 5 to 6, the callback for 5
    // finds m_question at 6 and shows nothing.
    const int question = m_question;
    m_store.SpeakSyllable(q.reading, m_state.femaleVoice, m_state.settings.syllableGap, this,
                          [this, question] {
                              if (question == m_question)
                                  showChoices();
                          });
}

// Pinyin mode writes choices 0 to 2 into py_xs[1..3] and clears the character labels, and
// character mode does the reverse. The mark is cleared only here, so the previous tick stays
// through the new syllable.
void frm_ShiTi1::showChoices()
{
    m_choicesPending = false;
    const QuizRound::Question &q = m_round.question();
    const bool pinyin = m_round.mode() == QuizRound::Mode::Pinyin;
    for (int i = 1; i <= 3; ++i) {
        (pinyin ? py_xs : zi_xs)[i]->setText(q.choices[i - 1]);
        (pinyin ? zi_xs : py_xs)[i]->clear();
    }
    duicuo->clear();
}

void frm_ShiTi1::playReading(const QString &reading)
{
    m_store.PlayReading(reading, m_state.femaleVoice);
}

void frm_ShiTi1::answerClicked(QLabel *label)
{
    // While the syllable still plays, clicks on the answer slots do nothing.
    if (m_choicesPending)
        return;
    switch (m_round.answer(label->text())) {
    case QuizRound::Outcome::Ignored:
        return;
    case QuizRound::Outcome::Wrong:
        duicuo->setText(QString(u"×"_s));
        // At the second wrong answer the question is reported with 2, and m_asked is cleared. A
        // later right answer or leaveQuestion then emits nothing for it.
        if (m_round.wrongAnswers() == 2 && !m_asked.isEmpty()) {
            Q_EMIT questionEnded(m_asked, 2, false);
            m_asked.clear();
        }
        return;
    case QuizRound::Outcome::Right:
        // The tick stays while the next question's syllable plays.
        duicuo->setText(QString(u"√"_s));
        if (!m_asked.isEmpty())
            Q_EMIT questionEnded(m_asked, m_round.wrongAnswers(), true);
        // m_asked is cleared before SetNextQuestion, so the leaveQuestion call in it finds nothing
        // to report.
        m_asked.clear();
        SetNextQuestion();
        return;
    }
}

void frm_ShiTi1::questionClicked()
{
    // The reading is replayed only while a question stands. The question label is empty before the
    // first question.
    if (m_round.finished() || py_xs[0]->text().isEmpty())
        return;
    playReading(m_round.question().reading);
}

// The question shows as a character and the answers as pinyin. The new question also ends the
// current one through leaveQuestion.
void frm_ShiTi1::choosePinyinPractice()
{
    zi_xs[0]->show();
    py_xs[0]->hide();
    for (int i = 1; i <= 3; ++i) {
        py_xs[i]->show();
        zi_xs[i]->hide();
    }
    m_round.setMode(QuizRound::Mode::Pinyin);
    SetNextQuestion();
}

void frm_ShiTi1::chooseCharacterPractice()
{
    py_xs[0]->show();
    zi_xs[0]->hide();
    for (int i = 1; i <= 3; ++i) {
        zi_xs[i]->show();
        py_xs[i]->hide();
    }
    m_round.setMode(QuizRound::Mode::Characters);
    SetNextQuestion();
}

// The open question is reported under the old list. The chosen list's button is disabled so that
// it cannot be reloaded by a second click, and the other two are enabled.
void frm_ShiTi1::chooseList(List list)
{
    leaveQuestion();
    switch (list) {
    case List::New:
        m_round.setList(m_state.records.newCharacters());
        break;
    case List::Familiar:
        m_round.setList(m_state.records.familiar());
        break;
    case List::Review:
        m_round.setList(m_reviewList ? m_reviewList() : QString());
        break;
    }
    Command1->setEnabled(list != List::New);
    Command2->setEnabled(list != List::Familiar);
    Command3->setEnabled(list != List::Review);
    SetNextQuestion();
}

bool frm_ShiTi1::mayDrag() const
{
    // Dragging is refused in the run state's full screen and in the window's own full screen,
    // which is when Image3 is visible.
    return !m_state.fullScreen && Image3->isHidden();
}

bool frm_ShiTi1::eventFilter(QObject *watched, QEvent *event)
{
    // Once per entering: a prompt said on every movement repeats while the hand rests there.
    if (event->type() == QEvent::Enter) {
        if (watched == Image4)
            m_speaker.SpeakText(kBackToMain);
        else if (watched == Image2)
            m_speaker.SpeakText(kFullScreen);
        else if (watched == Image3)
            m_speaker.SpeakText(kLeaveFullScreen);
    }
    // Only left-button presses are handled. Everything else goes to the base filter.
    if (event->type() != QEvent::MouseButtonPress
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(watched, event);
    if (watched == Image4) {
        // On the full-screen desk the display stays at 800 × 600 for the desk.
        if (!m_state.fullScreen)
            Q_EMIT displayRestoreRequested();
        reject();
        return true;
    }
    // The display is asked to switch, the pictures swap, and the window is recentred.
    if (watched == Image2) {
        Q_EMIT fullScreenDisplayRequested();
        Image3->show();
        Image2->hide();
        CentreOnScreenAfterModeSwitch(this);
        return true;
    }
    if (watched == Image3) {
        Q_EMIT displayRestoreRequested();
        Image2->show();
        Image3->hide();
        CentreOnScreenAfterModeSwitch(this);
        return true;
    }
    // Both question labels are tested because only one of them shows in each mode.
    if (watched == zi_xs[0] || watched == py_xs[0]) {
        questionClicked();
        return true;
    }
    // Returning true keeps the press from reaching the label itself.
    for (int i = 1; i <= 3; ++i) {
        if (watched == zi_xs[i] || watched == py_xs[i]) {
            answerClicked(static_cast<QLabel *>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frm_ShiTi1::mousePressEvent(QMouseEvent *event)
{
    // The offset is the cursor's place relative to the frame's corner. A press at (500, 300) with
    // the frame at (100, 50) gives (400, 250).
    m_dragging = event->button() == Qt::LeftButton && mayDrag();
    if (m_dragging)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void frm_ShiTi1::mouseMoveEvent(QMouseEvent *event)
{
    // The offset keeps the same point under the cursor: the cursor at (520, 310) puts the frame at
    // (120, 60). mayDrag is checked again, so a switch to full screen during a drag stops the
    // movement.
    if (m_dragging && (event->buttons() & Qt::LeftButton) && mayDrag())
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
