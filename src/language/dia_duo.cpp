/*
 * Edits the user's polyphonic-word list. Each list row is a character followed by groups of
 * ",reading/word/word". The character, reading and words boxes are filled in that order, with
 * focus checks holding each box until the one before it is filled. "增加拼音" checks the reading and
 * words and appends one group to the pending entry text in duo_wan. "增 加" then adds the character
 * plus that text as a new row. Clicking a row loads it into duo_wan and sets m_selected: "修 改"
 * writes duo_wan back to that row, "删 除" removes it, and cmd_add, relabelled "清 空", clears the
 * selection. Save refuses while input is still pending, and it writes the list only when something
 * changed.
 */
#include "language/dia_duo.h"

#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "platform/prompter.h"
#include "text/gbk.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// What the editor shows and says.
const QString kCaption = u"多音字管理"_s;
const QString kListLabel = u"多音字列表："_s;
const QString kDeleteCaption = u"删 除"_s;
const QString kEditCaption = u"修 改"_s;
const QString kAddCaption = u"增 加"_s;
const QString kClearCaption = u"清 空"_s;
const QString kEditFrame = u"增加/修改"_s;
const QString kCharacterFrame = u"多音字"_s;
const QString kReadingFrame = u"拼 音[hao3=hǎo]"_s;
const QString kReadingNote = u"字母+数字=拼音"_s;
const QString kAddReadingCaption = u"增加拼音"_s;
const QString kWordsFrame = u"词 语【多个词语请用[空格]分隔】 如：长沙 长江 擅长"_s;
const QString kWordsNote = u"量词请用*号表示，如：1只两只三只4只5只=*只"_s;
const QString kSaveCaption = u"保 存"_s;
const QString kCancelCaption = u"取 消"_s;
const QString kNotSyllableBefore = u"很抱歉！【"_s;
const QString kNotSyllableAfter = u"】不是中国汉字的拼音！"_s;
const QString kNotSyllableTitle = u"拼音输入错误："_s;
const QString kSeparatorInWords = u"你输入词语有错误！请检查……16=x"_s;
const QString kWordsWrong = u"你输入词语有错误！请检查……"_s;
const QString kWordsTitle = u"词语错误"_s;
const QString kNotAdded = u"数据未增加到列表，请先点【增加】在【保存】"_s;
const QString kNotAddedTitle = u"数据未增加到列表！"_s;
const QString kSaved = u"OK!"_s;

// With autoDefault off, and no button made default, Enter in a box presses no button.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the widgets, loads the list from the user's file, hooks the focus checks and starts by
// suggesting "增加拼音".
Dia_duo::Dia_duo(const PinyinTable &table, Prompter &prompter, const QString &programDir,
                 const QString &saveErrorMessage, QWidget *parent)
    : QDialog(parent), m_table(table), m_prompter(prompter), m_programDir(programDir),
      m_saveErrorMessage(saveErrorMessage)
{
    setObjectName(u"Dia_duo"_s);
    setWindowTitle(kCaption);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    duo_wan = new QLineEdit(this);
    duo_wan->setObjectName(u"duo_wan"_s);
    cmd_del = makeButton(u"cmd_del"_s, kDeleteCaption, this);
    cmd_xg = makeButton(u"cmd_xg"_s, kEditCaption, this);
    cmd_add = makeButton(u"cmd_add"_s, kAddCaption, this);

    auto *editFrame = new QGroupBox(kEditFrame, this);
    auto *characterFrame = new QGroupBox(kCharacterFrame, editFrame);
    duo_zi = new QLineEdit(characterFrame);
    duo_zi->setObjectName(u"duo_zi"_s);
    duo_zi->setMaxLength(1);
    duo_zi->setAlignment(Qt::AlignCenter);
    QFont big = duo_zi->font();
    big.setPointSize(72);
    duo_zi->setFont(big);
    duo_zi->setFixedSize(140, 130);
    auto *characterLayout = new QVBoxLayout(characterFrame);
    characterLayout->addWidget(duo_zi, 0, Qt::AlignCenter);

    auto *readingFrame = new QGroupBox(kReadingFrame, editFrame);
    duo_py = new QLineEdit(readingFrame);
    duo_py->setObjectName(u"duo_py"_s);
    QFont readingFont = duo_py->font();
    readingFont.setPointSize(16);
    duo_py->setFont(readingFont);
    cmd_py = makeButton(u"cmd_py"_s, kAddReadingCaption, readingFrame);
    auto *readingLayout = new QVBoxLayout(readingFrame);
    readingLayout->addWidget(duo_py);
    readingLayout->addWidget(new QLabel(kReadingNote, readingFrame));
    readingLayout->addWidget(cmd_py);

    auto *wordsFrame = new QGroupBox(kWordsFrame, editFrame);
    duo_ci = new QPlainTextEdit(wordsFrame);
    duo_ci->setObjectName(u"duo_ci"_s);
    duo_ci->setTabChangesFocus(true);
    auto *wordsNote = new QLabel(kWordsNote, wordsFrame);
    wordsNote->setStyleSheet(u"color: #FF0000"_s);
    auto *wordsLayout = new QVBoxLayout(wordsFrame);
    wordsLayout->addWidget(duo_ci);
    wordsLayout->addWidget(wordsNote);

    auto *editLayout = new QGridLayout(editFrame);
    editLayout->addWidget(characterFrame, 0, 0);
    editLayout->addWidget(readingFrame, 0, 1);
    editLayout->addWidget(wordsFrame, 1, 0, 1, 2);

    OKButton = makeButton(u"OKButton"_s, kSaveCaption, this);
    CancelButton = makeButton(u"CancelButton"_s, kCancelCaption, this);

    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(cmd_del);
    entryRow->addWidget(cmd_xg);
    entryRow->addWidget(duo_wan, 1);
    entryRow->addWidget(cmd_add);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(kListLabel, this));
    left->addWidget(List1, 1);
    left->addLayout(entryRow);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(editFrame, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKButton);
    bottom->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    resize(760, 460);
    // The size is set first so that rect() already has it; the window is centred on the screen's
    // available area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Opening: the list as the file holds it now.
    List1->addItems(PolyphonicWords::ReadUserList(programDir));

    // Focus entering the reading or words box runs readingFocused or wordsFocused.
    duo_py->installEventFilter(this);
    duo_ci->installEventFilter(this);
    connect(duo_zi, &QLineEdit::textChanged, this, &Dia_duo::characterChanged);
    connect(duo_py, &QLineEdit::textChanged, this, &Dia_duo::readingChanged);
    // A click loads the row for editing and suggests Edit and Delete.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        selectEntry(List1->row(item));
        setHint(Hint::Edit);
    });
    connect(cmd_py, &QPushButton::clicked, this, &Dia_duo::addReading);
    connect(cmd_add, &QPushButton::clicked, this, &Dia_duo::addOrClear);
    connect(cmd_xg, &QPushButton::clicked, this, &Dia_duo::editEntry);
    connect(cmd_del, &QPushButton::clicked, this, &Dia_duo::deleteEntry);
    connect(OKButton, &QPushButton::clicked, this, &Dia_duo::save);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Timer1.setObjectName(u"Timer1"_s);
    // Every 100 ms, blink steps the hinted buttons' colours.
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Dia_duo::blink);
    setHint(Hint::AddReading);
    Timer1.start();
}

// The rows' texts in list order, as WriteUserList receives them.
QStringList Dia_duo::entries() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i)
        out.append(List1->item(i)->text());
    return out;
}

bool Dia_duo::eventFilter(QObject *watched, QEvent *event)
{
    // Only FocusIn matters here, and the event is still passed on.
    if (event->type() == QEvent::FocusIn) {
        if (watched == duo_py)
            readingFocused();
        else if (watched == duo_ci)
            wordsFocused();
    }
    return QDialog::eventFilter(watched, event);
}

void Dia_duo::characterChanged(const QString &text)
{
    // Clearing the box, here or elsewhere, comes back through this slot with empty text and stops
    // at this test.
    if (text.isEmpty())
        return;
    if (!PinyinTable::IsChineseCharacter(text)) {
        duo_zi->clear();
        return;
    }
    // selectEntry sets the character itself, so a loaded entry needs no reset or focus move.
    if (m_selected >= 0)
        return;
    // The clearing state is dropped: the caption returns to "增 加" and the pending text goes with
    // it.
    if (cmd_add->text() == kClearCaption) {
        cmd_add->setText(kAddCaption);
        duo_wan->clear();
    }
    // Moving focus triggers readingFocused through the event filter.
    duo_py->setFocus();
}

void Dia_duo::readingFocused()
{
    // No reading without a character: focus goes back to the character box.
    if (duo_zi->text().isEmpty()) {
        duo_zi->setFocus();
        return;
    }
    // Cursor at the end, with no selection.
    duo_py->end(false);
    // The character's entry, when the list has one, is where a new reading belongs.
    if (m_selected >= 0)
        return;
    // An existing row whose first character is the typed one is loaded. Typing 长 when a row begins
    // with 长 loads that row, so new groups are added to it and stored with "修 改".
    for (int i = 0; i < List1->count(); ++i) {
        if (Gbk::firstCharacter(List1->item(i)->text()) == duo_zi->text()) {
            selectEntry(i);
            setHint(Hint::Edit);
            return;
        }
    }
}

void Dia_duo::readingChanged()
{
    // setText below emits textChanged again; the guard keeps that second call from converting
    // again.
    if (m_readingGuard)
        return;
    bool toneSet = false;
    const QString text = duo_py->text();
    const QString reading = PolyphonicWords::ReadingAfterTyping(text, &toneSet);
    if (reading != text) {
        m_readingGuard = true;
        duo_py->setText(reading);
        m_readingGuard = false;
    }
    // After the text is replaced, the cursor is put back at the end.
    duo_py->end(false);
    // Once toneSet is reported, typing continues in the words box.
    if (toneSet)
        duo_ci->setFocus();
}

void Dia_duo::wordsFocused()
{
    const QString reading = duo_py->text();
    // The words box needs a reading first; a reading that is not a syllable is reported, cleared
    // and refocused.
    if (reading.isEmpty()) {
        duo_py->setFocus();
        return;
    }
    setHint(Hint::AddReading);
    if (!m_table.IsSyllable(reading, false)) {
        m_prompter.message(kNotSyllableBefore + reading + kNotSyllableAfter, kNotSyllableTitle,
                           Prompter::Icon::Error, this);
        duo_py->clear();
        duo_py->setFocus();
    }
}

bool Dia_duo::appendReading()
{
    // The reading is checked again, since "增加拼音" can come without focus ever passing through the
    // words box.
    const QString reading = duo_py->text();
    if (!m_table.IsSyllable(reading, false)) {
        m_prompter.message(kNotSyllableBefore + reading + kNotSyllableAfter, kNotSyllableTitle,
                           Prompter::Icon::Error, this);
        duo_py->clear();
        duo_py->setFocus();
        return false;
    }
    const QString text = duo_ci->toPlainText();
    // A ',' would split the group in the row's text; a '$' is refused the same way. The words are
    // cleared before the message is shown.
    if (text.contains(u'$') || text.contains(u',')) {
        duo_ci->clear();
        m_prompter.message(kSeparatorInWords, kWordsTitle, Prompter::Icon::Error, this);
        duo_ci->setFocus();
        return false;
    }
    // Line breaks count as spaces: the list is one line in its file.
    const QString words = text.simplified();
    const QString character = duo_zi->text();
    // Every word must contain the character. Text of spaces alone simplifies to "", which splits
    // into one empty word and so fails.
    for (QStringView word : QStringView(words).split(u' ')) {
        // A word the code page cannot write would be saved as "?".
        if (!word.contains(character) || !Gbk::canEncode(word)) {
            m_prompter.message(kWordsWrong, kWordsTitle, Prompter::Icon::Error, this);
            duo_ci->clear();
            duo_ci->setFocus();
            return false;
        }
    }
    // With reading r and the words "长沙  长江" and "擅长" on the next line, this appends ",r/长沙/长江/擅长"
    // after any earlier groups.
    duo_wan->setText(duo_wan->text() + u',' + reading + u'/' + QString(words).replace(u' ', u'/'));
    return true;
}

void Dia_duo::addReading()
{
    // The steps are guided in order: the character, then the reading, then the words.
    if (duo_zi->text().isEmpty()) {
        duo_zi->setFocus();
        return;
    }
    if (duo_py->text().isEmpty()) {
        duo_py->setFocus();
        return;
    }
    // On success the words and reading are emptied for the character's next reading. Empty words,
    // or words that fail the checks, send focus to the words box.
    if (!duo_ci->toPlainText().isEmpty()) {
        if (appendReading()) {
            duo_ci->clear();
            duo_py->clear();
            duo_py->setFocus();
            setHint(Hint::Add);
            return;
        }
    }
    duo_ci->setFocus();
}

void Dia_duo::addOrClear()
{
    // With a row loaded, or the "清 空" caption showing, the button empties every box and the
    // selection instead of adding.
    if (m_selected >= 0 || cmd_add->text() == kClearCaption) {
        clearSelection();
        duo_wan->clear();
        duo_zi->clear();
        duo_py->clear();
        duo_ci->clear();
        duo_zi->setFocus();
        cmd_add->setText(kAddCaption);
        setHint(Hint::Save);
        return;
    }
    const bool allFilled = !duo_zi->text().isEmpty() && !duo_py->text().isEmpty()
        && !duo_ci->toPlainText().isEmpty();
    // A fully filled set of boxes is appended as a group first; with nothing pending and the boxes
    // incomplete, the click does nothing.
    if (duo_wan->text().isEmpty() && !allFilled)
        return;
    if (allFilled && !appendReading())
        return;
    // An entry without its character would never be found: ask for the character first.
    if (duo_zi->text().isEmpty()) {
        duo_zi->setFocus();
        return;
    }
    // The row is the character followed by its groups, for example "长,r/长沙/长江".
    List1->addItem(duo_zi->text() + duo_wan->text());
    duo_wan->clear();
    duo_zi->clear();
    duo_py->clear();
    duo_ci->clear();
    duo_zi->setFocus();
    m_changed = true;
    setHint(Hint::Save);
}

void Dia_duo::selectEntry(int row)
{
    if (row < 0 || row >= List1->count())
        return;
    // Set before duo_zi changes below, so characterChanged sees a selection and neither resets the
    // caption nor moves focus.
    m_selected = row;
    List1->setCurrentRow(row);
    const QString entry = List1->item(row)->text();
    duo_wan->setText(entry);
    duo_zi->setText(Gbk::firstCharacter(entry).toString());
    // The caption switches addOrClear into clearing.
    cmd_add->setText(kClearCaption);
}

void Dia_duo::clearSelection()
{
    m_selected = -1;
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

void Dia_duo::editEntry()
{
    // The row takes duo_wan's text as it stands, so groups edited by hand in that box are kept; a
    // blank box changes nothing.
    if (m_selected >= 0 && !duo_wan->text().trimmed().isEmpty()) {
        List1->item(m_selected)->setText(duo_wan->text());
        clearSelection();
        duo_wan->clear();
        duo_zi->clear();
        cmd_add->setText(kAddCaption);
        m_changed = true;
    }
    setHint(Hint::Save);
}

void Dia_duo::deleteEntry()
{
    // Nothing is deleted without a loaded row, and no confirmation is asked.
    if (m_selected < 0)
        return;
    delete List1->takeItem(m_selected);
    clearSelection();
    duo_wan->clear();
    duo_zi->setFocus();
    cmd_add->setText(kAddCaption);
    m_changed = true;
}

void Dia_duo::save()
{
    const bool allFilled = !duo_zi->text().isEmpty() && !duo_py->text().isEmpty()
        && !duo_ci->toPlainText().isEmpty();
    // Pending input blocks saving. While a row is loaded, duo_wan holds its text, so saving waits
    // for "修 改" or "清 空".
    if (allFilled || !duo_wan->text().isEmpty()) {
        m_prompter.message(kNotAdded, kNotAddedTitle, Prompter::Icon::Error, this);
        setHint(Hint::Add);
        return;
    }
    // Written only after a change; a failed write shows the run's save-error notice, and the
    // dialog then closes with accept.
    if (m_changed) {
        if (PolyphonicWords::WriteUserList(m_programDir, entries())) {
            m_prompter.message(kSaved);
            m_changed = false;
        } else {
            m_prompter.message(m_saveErrorMessage);
        }
    }
    accept();
}

void Dia_duo::blink()
{
    // Each tick steps only the current hint's buttons; Edit steps Edit and Delete together.
    switch (m_hint) {
    case Hint::AddReading:
        m_hintColours.step(cmd_py, HintColours::kAdd);
        break;
    case Hint::Add:
        m_hintColours.step(cmd_add, HintColours::kAdd);
        break;
    case Hint::Edit:
        m_hintColours.step(cmd_xg, HintColours::kEdit);
        m_hintColours.step(cmd_del, HintColours::kEdit);
        break;
    case Hint::Save:
        m_hintColours.step(OKButton, HintColours::kSave);
        break;
    }
}
