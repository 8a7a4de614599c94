/*
 * Edits the shared lesson table through a dialog whose list rows run parallel to the table's
 * slots, so that row i shows lesson i. Choosing a row fills the title and content boxes. "修改", or
 * leaving the content box, writes both back into that slot at once, and "增加" fills the slot after
 * the last listed lesson with a numbered placeholder. Deleting asks first and then removes both
 * the row and the slot. "保 存" refuses while any listed lesson lacks a title or content, then
 * writes the file through SaveLessons and emits the saved titles. A 100 ms timer blinks whichever
 * buttons the current hint names.
 */
#include "language/di_ziku.h"

#include "core/lessontable.h"
#include "platform/prompter.h"
#include "text/textfile.h"
#include "widgets/windowhelpers.h"

#include <QDir>
#include <QEvent>
#include <QFocusEvent>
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
const QString kCaption = u"字库"_s;
const QString kFrameCaption = u"修改课文标题"_s;
const QString kTitleLabel = u"目录标题："_s;
const QString kContentLabel = u"内容："_s;
const QString kAddCaption = u"增加"_s;
const QString kEditCaption = u"修改"_s;
const QString kDeleteCaption = u"删除"_s;
const QString kSaveCaption = u"保 存"_s;
const QString kCloseCaption = u"关 闭"_s;
const QString kNewTitle = u"新建字库-"_s;
const QString kNothingSelected = u"请选择要删除的字库名称"_s;
const QString kNothingSelectedTitle = u"删除出错"_s;
const QString kReallyDelete = u"你真的要删除"_s;
const QString kReallyDeleteTitle = u"删除"_s;
const QString kEmptyEntryBefore = u"数据为空，禁止储存!---出错地址第"_s;
const QString kEmptyEntryAfter = u"行"_s;
const QString kSaved = u"OK!"_s;
const QString kSaveFailed = u"保存文件出错！如果下面方法解决不了，那就是取消文件夹的可读属性"_s;
const QString kSaveFailedTitle = u"保存文件出错！"_s;

// With autoDefault off, and no button made default, Enter in a box presses no button.
QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the widgets, sizes the window for the chosen desk, fills the list from the table, shows
// the first lesson and starts the blinking.
Di_ziku::Di_ziku(LessonTable &table, Prompter &prompter, const QString &userFolder,
                 const QString &saveErrorMessage, bool fullScreen, QWidget *parent)
    : QDialog(parent), m_table(table), m_prompter(prompter), m_userFolder(userFolder),
      m_saveErrorMessage(saveErrorMessage)
{
    setObjectName(u"Di_ziku"_s);
    setWindowTitle(kCaption);

    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    // Fixed width: the frame's stretch factor of 1 gives it all the remaining width.
    List1->setFixedWidth(180);

    auto *frame = new QGroupBox(kFrameCaption, this);
    Text0 = new QLineEdit(frame);
    Text0->setObjectName(u"Text0"_s);
    Text1 = new QPlainTextEdit(frame);
    Text1->setObjectName(u"Text1"_s);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    // The filter watches the content box for losing focus; see eventFilter.
    Text1->installEventFilter(this);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(new QLabel(kTitleLabel, frame));
    frameLayout->addWidget(Text0);
    frameLayout->addWidget(new QLabel(kContentLabel, frame));
    frameLayout->addWidget(Text1, 1);

    Command1 = makeButton(u"Command1"_s, kAddCaption, this);
    Command2 = makeButton(u"Command2"_s, kEditCaption, this);
    Command3 = makeButton(u"Command3"_s, kDeleteCaption, this);
    OKButton = makeButton(u"OKButton"_s, kSaveCaption, this);
    CancelButton = makeButton(u"CancelButton"_s, kCloseCaption, this);

    auto *top = new QHBoxLayout;
    top->addWidget(List1);
    top->addWidget(frame, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    if (fullScreen) {
        // The desk of the youngest children has no frames: the editor takes the whole screen,
        // and the content box takes all the width the list leaves.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
    } else {
        // On a framed desk the editor is 640 by 440 and centred.
        resize(640, 440);
        CentreOnScreen(this);
    }
    KeepOnTop(this);

    // Clicking the row that is already current emits no currentRowChanged, so this reloads the
    // boxes, for example after editEntry has emptied them.
    connect(List1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showEntry(List1->row(item)); });
    // Fires for keyboard moves and for selectEntry's setCurrentRow; a -1 row is turned away by
    // showEntry.
    connect(List1, &QListWidget::currentRowChanged, this, &Di_ziku::showEntry);
    connect(Command1, &QPushButton::clicked, this, &Di_ziku::addEntry);
    connect(Command2, &QPushButton::clicked, this, &Di_ziku::editEntry);
    connect(Command3, &QPushButton::clicked, this, &Di_ziku::deleteEntry);
    connect(OKButton, &QPushButton::clicked, this, &Di_ziku::save);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Timer1.setObjectName(u"Timer1"_s);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Di_ziku::blink);

    // Selecting row 0 makes showEntry set the DeleteOrEdit hint, so the hint is set afterwards to
    // win: Save for an empty list, Add otherwise. An empty list makes selectEntry(0) do nothing.
    List1->addItems(m_table.listedTitles());
    selectEntry(0);
    setHint(List1->count() == 0 ? Hint::Save : Hint::Add);
    Timer1.start();
}

int Di_ziku::selectedEntry() const
{
    // -1 when no row is current.
    return List1->currentRow();
}

bool Di_ziku::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the content box stores the entry, as "修改" does; a box or another window taking
    // the focus for a moment does not count as leaving.
    if (watched == Text1 && event->type() == QEvent::FocusOut) {
        // A FocusOut event is a QFocusEvent, which carries the reason for the focus change.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            editEntry();
    }
    // Passed on, so the content box still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}

void Di_ziku::showEntry(int index)
{
    // Bounded by the table's kSize slots rather than by the list's row count.
    if (index < 0 || index >= LessonTable::kSize)
        return;
    Text0->setText(m_table[index].title);
    Text1->setPlainText(m_table[index].content);
    setHint(Hint::DeleteOrEdit);
}

void Di_ziku::selectEntry(int index)
{
    // A row outside the list, such as 0 in an empty list, is ignored.
    if (index < 0 || index >= List1->count())
        return;
    // Setting the row that is already current emits no signal, so the entry is shown directly.
    if (List1->currentRow() == index)
        showEntry(index);
    else
        List1->setCurrentRow(index);
}

void Di_ziku::addEntry()
{
    // The new lesson's slot is the list's count, just past the last listed lesson: with 3 lessons
    // it takes slot 3, titled "新建字库-4".
    const int index = List1->count();
    // The table has no room for a 101st lesson.
    if (index >= LessonTable::kSize)
        return;
    // Its content stays empty, so save refuses this lesson until content is typed and stored.
    m_table[index] = Lesson {kNewTitle + QString::number(index + 1), QString()};
    List1->addItem(m_table[index].title);
    // Delete is disabled again when removeEntry empties the list.
    Command3->setEnabled(true);
    selectEntry(index);
    // The placeholder title is selected, so typing replaces it.
    Text0->setFocus();
    Text0->selectAll();
    m_changed = true;
}

void Di_ziku::editEntry()
{
    const int index = selectedEntry();
    // Both boxes must hold text and a row must be current. Because the boxes are emptied after
    // each store, a second focus-out stores nothing.
    if (Text0->text().isEmpty() || Text1->toPlainText().isEmpty() || index < 0)
        return;
    // Trimmed of spaces only: line feeds and ideographic spaces at the ends are the parent's.
    const QString title = TextFile::trimSpaces(Text0->text());
    const QString content = TextFile::trimSpaces(Text1->toPlainText());
    // The list keeps what was typed until the window closes; the table gets it without blanks.
    List1->item(index)->setText(title);
    m_table[index].title = StripBlanks(title);
    m_table[index].content = StripBlanks(content);
    // Emptied after storing; clicking the row shows the stored version.
    Text0->clear();
    Text1->clear();
    m_changed = true;
    setHint(Hint::Save);
}

void Di_ziku::deleteEntry()
{
    const int index = selectedEntry();
    // Without a current row the editor reports the problem and hands focus back to the list.
    if (index < 0) {
        m_prompter.message(kNothingSelected, kNothingSelectedTitle, Prompter::Icon::Error, this);
        List1->setFocus();
        return;
    }
    // Kept so that the answer's callback can check that the row it asked about is still the same.
    const QString title = List1->item(index)->text();
    m_prompter.ask(kReallyDelete, kReallyDeleteTitle, this, [this, index, title](bool yes) {
        // The list may have changed while the question was open.
        if (yes && index < List1->count() && List1->item(index)->text() == title)
            removeEntry(index);
    });
}

void Di_ziku::removeEntry(int index)
{
    {
        // Taking the item out moves the current row; the editor selects the last title below.
        const QSignalBlocker block(List1);
        // Blocked, neither the move of the current row nor the reset to -1 calls showEntry. The
        // reset makes the selectEntry below a real row change, which does show the last title.
        delete List1->takeItem(index);
        List1->setCurrentRow(-1);
    }
    // The table loses the slot at the same index as the row.
    m_table.removeAt(index);
    m_changed = true;
    // When the last row goes, Delete is disabled and the boxes keep their text.
    if (List1->count() == 0)
        Command3->setEnabled(false);
    else
        selectEntry(List1->count() - 1);
}

void Di_ziku::save()
{
    // Nothing changed: the dialog closes without writing.
    if (!m_changed) {
        accept();
        return;
    }
    const int count = List1->count();
    for (int i = 0; i < count; ++i) {
        // The first listed lesson without a title or content is named one-based and selected: an
        // empty third lesson gives "…出错地址第3行".
        if (m_table[i].title.isEmpty() || m_table[i].content.isEmpty()) {
            m_prompter.message(kEmptyEntryBefore + QString::number(i + 1) + kEmptyEntryAfter,
                               QString(), Prompter::Icon::None, this);
            selectEntry(i);
            return;
        }
    }
    // On failure the edits still stand in the shared table; the message joins the run's save-error
    // notice to the note, titled with the file's native path.
    if (!SaveLessons(m_table, m_userFolder)) {
        const QString path
            = QDir::toNativeSeparators(QDir(m_userFolder).filePath(kLessonFileName.toString()));
        m_prompter.message(m_saveErrorMessage + u"\r\n"_s + kSaveFailed, kSaveFailedTitle + path,
                           Prompter::Icon::Error);
        reject();
        return;
    }
    QStringList titles;
    // Titles are taken from slot 0 up to the first empty title, in file order.
    for (int i = 0; i < LessonTable::kSize && !m_table[i].title.isEmpty(); ++i)
        titles.append(m_table[i].title);
    Q_EMIT lessonsSaved(titles);
    m_prompter.message(kSaved);
    m_changed = false;
    accept();
}

void Di_ziku::setHint(Hint hint)
{
    // Only stored; blink reads it on every tick.
    m_hint = hint;
}

void Di_ziku::blink()
{
    // Each tick steps only the buttons of the current hint; DeleteOrEdit steps Edit and Delete
    // together.
    switch (m_hint) {
    case Hint::Add:
        m_hintColours.step(Command1, HintColours::kAdd);
        break;
    case Hint::DeleteOrEdit:
        m_hintColours.step(Command2, HintColours::kEdit);
        m_hintColours.step(Command3, HintColours::kEdit);
        break;
    case Hint::Save:
        m_hintColours.step(OKButton, HintColours::kSave);
        break;
    }
}
