/*
 * Settings tab in which a parent, after giving the lock code, moves programs between the white and
 * black lists, adds programs, changes the code and picks the lock mode. Only the code frame shows
 * at first. Command18_Click opens the list and change frames and the optional section, and m_open
 * then gates changing, adding and saving. Moves keep m_shownList, the parent file's saved list and
 * the guard's allowed list equal. m_changed records edits made after construction, so saveOwnFile
 * writes the parent file only when something changed.
 */
#include "lock/parenttab.h"

#include "lock/parentallock.h"
#include "lock/programlist.h"
#include "platform/prompter.h"
#include "text/textfile.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The widget is created as a child of parent, which owns and deletes it. Its geometry is fixed,
// with no layout.
template<typename W> W *place(QWidget *parent, const char *name, QRect at)
{
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(at);
    return widget;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, QRect at)
{
    auto *box = place<QGroupBox>(parent, name, at);
    box->setTitle(caption);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, QRect at)
{
    auto *b = place<QPushButton>(parent, name, at);
    b->setText(caption);
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, QRect at)
{
    auto *l = place<QLabel>(parent, name, at);
    l->setText(caption);
    return l;
}

// A program may be added when it is an executable file: the chosen one, or one found by its
// name on the search path.
bool isProgram(const QString &chosenPath, const QString &name)
{
    const QFileInfo chosen(chosenPath);
    // When the browsed file's name equals the typed name, ignoring case, only that file decides,
    // and it must be an executable file.
    if (!chosenPath.isEmpty() && chosen.fileName().compare(name, Qt::CaseInsensitive) == 0)
        return chosen.isFile() && chosen.isExecutable();
    // Otherwise the typed name must be a bare name with no '/'. The search path must find it as
    // typed or in lower case, so "NOTEPAD.EXE" can match "notepad.exe".
    return !name.contains(u'/')
        && (!QStandardPaths::findExecutable(name).isEmpty()
            || !QStandardPaths::findExecutable(name.toLower()).isEmpty());
}

} // namespace

ParentTab::ParentTab(ParentalLock &lock, Prompter &prompter, QWidget *parent)
    : SettingsTab(parent), m_lock(lock), m_prompter(prompter)
{
    setObjectName(u"parentTab"_s);

    // The code frame lies over the area of the list and change frames and is shown alone until the
    // right code is given.
    Frame18 = frame(this, "Frame18", QString(), {250, 60, 300, 110});
    Label31 = label(Frame18, "Label31", u"请输入锁码:"_s, {20, 20, 120, 24});
    Text_yz = place<QLineEdit>(Frame18, "Text_yz", {20, 50, 160, 28});
    Command18 = button(Frame18, "Command18", u"提交"_s, {190, 49, 90, 30});

    Frame15 = frame(this, "Frame15", QString(), {5, 5, 380, 218});
    // The lists side by side over the whole frame, the buttons below them: program names run to
    // 25 letters and more, and a name cut short cannot be told from another.
    Lab_bai = label(Frame15, "Lab_bai", u"白名单"_s, {8, 6, 178, 20});
    List_bai = place<QListWidget>(Frame15, "List_bai", {8, 28, 178, 150});
    Lab_hei = label(Frame15, "Lab_hei", u"黑名单"_s, {194, 6, 178, 20});
    List_hei = place<QListWidget>(Frame15, "List_hei", {194, 28, 178, 150});
    List_hei->setToolTip(u"里面是被拦截的程序"_s);
    for (QListWidget *list : {List_bai, List_hei})
        list->setTextElideMode(Qt::ElideNone); // a long name scrolls rather than loses letters
    Cmd_To_bai = button(Frame15, "Cmd_To_bai", u"<< 移到白名单"_s, {8, 182, 120, 30});
    Cmd_To_bai->setToolTip(u"转到白名单"_s);
    Cmd_To_hei = button(Frame15, "Cmd_To_hei", u"移到黑名单 >>"_s, {132, 182, 120, 30});
    Cmd_To_hei->setToolTip(u"转到黑名单"_s);
    Command13 = button(Frame15, "Command13", u"刷 新"_s, {256, 182, 116, 30});

    Frame17 = frame(this, "Frame17", u"修改"_s, {390, 5, 395, 218});
    label(Frame17, "Label_new1", u"新锁码："_s, {10, 24, 60, 22});
    T_oldsuo = place<QLineEdit>(Frame17, "T_oldsuo", {70, 22, 120, 24});
    label(Frame17, "Label_new2", u"新锁码："_s, {10, 52, 60, 22});
    T_newsuo = place<QLineEdit>(Frame17, "T_newsuo", {70, 50, 120, 24});
    Command14 = button(Frame17, "Command14", u"修 改 锁 码"_s, {200, 22, 180, 52});
    Frame16 = frame(Frame17, "Frame16", u"程序加锁模式"_s, {10, 80, 375, 50});
    // The three buttons share Frame16 and so exclude each other. Index 0 is live mode and index 1
    // stored mode, matching storedMode false and true. Index 2 makes saveOwnFile set
    // lockForbidden.
    const QString options[3] = {u"实时模式"_s, u"存盘模式"_s, u"禁止"_s};
    const QString tips[3] = {u"采用现有的进程表"_s, u"采用存盘的进程表"_s, u"采用存盘的进程表"_s};
    for (int i = 0; i < 3; ++i) {
        Option_suo_mo[i]
            = place<QRadioButton>(Frame16, "Option_suo_mo", {10 + 120 * i, 20, 110, 24});
        // place gave all three the same name, so each gets one carrying its index.
        Option_suo_mo[i]->setObjectName(u"Option_suo_mo(%1)"_s.arg(i));
        Option_suo_mo[i]->setText(options[i]);
        Option_suo_mo[i]->setToolTip(tips[i]);
        // The filter shows the button's hint in Label30 when the mouse enters it.
        Option_suo_mo[i]->installEventFilter(this);
        connect(Option_suo_mo[i], &QRadioButton::clicked, this,
                [this, i] { Option_suo_mo_Click(i); });
    }
    Option_suo_mo[0]->setChecked(true);
    Frame8 = frame(Frame17, "Frame8", u"增加新文件到白名单"_s, {10, 136, 375, 72});
    T_exe_name = place<QLineEdit>(Frame8, "T_exe_name", {10, 28, 190, 28});
    liulan_4 = button(Frame8, "liulan_4", u"浏览"_s, {206, 27, 76, 30});
    Command16 = button(Frame8, "Command16", u"增加"_s, {288, 27, 76, 30});

    Label30 = label(this, "Label30", QString(), {5, 228, 780, 26});
    Label30->setStyleSheet(u"color: red; font-weight: bold;"_s);

    connect(Command18, &QPushButton::clicked, this, &ParentTab::Command18_Click);
    connect(Text_yz, &QLineEdit::returnPressed, this, &ParentTab::Command18_Click);
    connect(Command14, &QPushButton::clicked, this, &ParentTab::Command14_Click);
    connect(Command13, &QPushButton::clicked, this, &ParentTab::Command13_Click);
    connect(Cmd_To_bai, &QPushButton::clicked, this, &ParentTab::Cmd_To_bai_Click);
    connect(Cmd_To_hei, &QPushButton::clicked, this, &ParentTab::Cmd_To_hei_Click);
    connect(liulan_4, &QPushButton::clicked, this, &ParentTab::liulan_4_Click);
    connect(Command16, &QPushButton::clicked, this, &ParentTab::Command16_Click);
    // Clicking a black-list item enables only the move to the white list, and a white-list item
    // the reverse.
    connect(List_hei, &QListWidget::itemClicked, this, [this] {
        Cmd_To_bai->setEnabled(true);
        Cmd_To_hei->setEnabled(false);
    });
    connect(List_bai, &QListWidget::itemClicked, this, [this] {
        Cmd_To_bai->setEnabled(false);
        Cmd_To_hei->setEnabled(true);
    });
    // Every edit of the second code field asks for the new code to be repeated.
    connect(T_newsuo, &QLineEdit::textChanged, this,
            [this] { Label30->setText(QString::fromUtf16(kRepeatNew)); });
    T_oldsuo->installEventFilter(this);
    Cmd_To_bai->installEventFilter(this);
    Cmd_To_hei->installEventFilter(this);

    // A null chooseProgram makes the browse button do nothing. This default opens the file dialog
    // and passes an empty path on cancel, which liulan_4_Click ignores.
    chooseProgram = [this](std::function<void(const QString &)> chosen) {
        m_prompter.openFile(QString(), {u"可执行文件 (*)"_s}, 0, this,
                            [chosen = std::move(chosen)](const std::optional<QString> &path) {
                                chosen(path.value_or(QString()));
                            });
    };

    Frame15->hide();
    Frame17->hide();
    // The lists are filled while m_loaded is still false, so the changed() call inside
    // Option_suo_mo_Click does not mark the new tab as changed.
    Command13_Click();
    m_loaded = true;
}

void ParentTab::addSection(SettingsTab *section)
{
    m_section = section;
    section->setParent(this);
    // The section goes below the hint label, at y 260 and full width, and is visible only once the
    // code was given.
    section->setGeometry(5, 260, 780, section->sizeHint().height());
    section->setVisible(m_open);
}

bool ParentTab::ownFileChanged() const
{
    // An unopened tab never reports changes, even when its section has some.
    return m_open && (m_changed || (m_section && m_section->ownFileChanged()));
}

// Selecting the tab asks for the code until it was given once while the window is open.
void ParentTab::showEvent(QShowEvent *event)
{
    SettingsTab::showEvent(event);
    // Once opened, the tab stays open for every later showing of the window. Otherwise each show
    // hides the lists, the change frame and the section, and asks again.
    if (m_open) {
        Frame18->hide();
        return;
    }
    Frame15->hide();
    Frame17->hide();
    if (m_section)
        m_section->hide();
    Frame18->show();
    // While the default digest is in force, the factory code is filled in and the submit button
    // takes focus, so one key press opens the tab.
    if (m_lock.code.isDefault()) {
        Text_yz->setText(m_lock.code.factoryCode());
        Command18->setFocus();
    } else {
        Text_yz->setFocus();
    }
}

bool ParentTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // The texts follow the buttons' indices: live, stored, forbidden.
        static const QString kOptionTexts[3]
            = {u"采用现有的进程表，有需要放行的请移到白名单，要禁止的请移到黑名单，但不存盘！"_s,
               u"采用存盘的进程表，有需要放行的请移到白名单，要禁止的请移到黑名单，关闭后存盘！"_s,
               QString::fromUtf16(kForbidden)};
        for (int i = 0; i < 3; ++i)
            if (watched == Option_suo_mo[i])
                Label30->setText(kOptionTexts[i]);
        if (watched == Cmd_To_bai)
            Label30->setText(u"移到白名单后，此程序就会放行,再次打开可以运行！"_s);
        if (watched == Cmd_To_hei)
            Label30->setText(
                u"移到黑名单后，此程序就不会被打开，注意：不要把系统程序和杀毒软件移到黑名单！"_s);
    } else if (watched == T_oldsuo && event->type() == QEvent::MouseButtonPress) {
        Label30->setText(QString::fromUtf16(kEnterNew));
    }
    return SettingsTab::eventFilter(watched, event);
}

void ParentTab::Command18_Click()
{
    // opensParent trims the typed text. A wrong code clears the field and leaves the frames as
    // they are.
    if (m_lock.code.opensParent(Text_yz->text())) {
        Frame15->show();
        Frame17->show();
        if (m_section)
            m_section->show();
        Frame18->hide();
        m_open = true;
        return;
    }
    Text_yz->clear();
    Text_yz->setFocus();
    Label30->setText(QString::fromUtf16(kWrongCode));
    m_open = false;
}

void ParentTab::Command14_Click()
{
    if (!m_open)
        return;
    // changeCode trims and compares both fields. Different clears both for a fresh entry, and
    // Saved leaves the second field disabled.
    switch (m_lock.changeCode(T_oldsuo->text(), T_newsuo->text())) {
    case ParentalLock::Change::Empty:
        Label30->setText(QString::fromUtf16(kEmptyCode));
        return;
    case ParentalLock::Change::Different:
        Label30->setText(QString::fromUtf16(kDifferentCodes));
        m_prompter.message(QString::fromUtf16(kDifferentCodes), QString(), Prompter::Icon::None,
                           this);
        T_oldsuo->clear();
        T_newsuo->clear();
        T_oldsuo->setFocus();
        return;
    case ParentalLock::Change::Saved:
        m_prompter.message(QString::fromUtf16(kCodeSaved), QString(), Prompter::Icon::None, this);
        Label30->setText(QString::fromUtf16(kCodeSaved));
        T_newsuo->setEnabled(false);
        return;
    // The new code is already in force and in the machine store; only the lock file could not be
    // written.
    case ParentalLock::Change::FileError:
        m_prompter.message(QString::fromUtf16(kFileError), QString::fromUtf16(kFileErrorTitle),
                           Prompter::Icon::Error, this);
        return;
    }
}

void ParentTab::fill(QListWidget *box, const QString &list)
{
    box->addItems(ProgramList::names(list));
}

void ParentTab::updateCounts()
{
    Lab_bai->setText(u"白名单-"_s + QString::number(List_bai->count()));
    Lab_hei->setText(u"黑名单-"_s + QString::number(List_hei->count()));
}

void ParentTab::changed()
{
    if (m_loaded)
        m_changed = true;
}

void ParentTab::Command13_Click()
{
    List_bai->clear();
    List_hei->clear();
    // The white list comes from the saved list in stored mode and from the guard's live allowed
    // list otherwise. Option_suo_mo_Click may fill an empty saved list from the allowed list on
    // the way.
    const int mode = m_lock.parent.storedMode ? 1 : 0;
    Option_suo_mo[mode]->setChecked(true);
    Option_suo_mo_Click(mode);
    m_shownList = m_lock.parent.storedMode ? m_lock.parent.savedList : m_lock.guard.allowedList;
    // When locking is forbidden only the third button ends up checked, while the white list still
    // follows the stored or live source chosen above.
    if (m_lock.parent.lockForbidden)
        Option_suo_mo[2]->setChecked(true);
    List_bai->clear();
    if (!m_shownList.isEmpty()) {
        fill(List_bai, m_shownList);
        Lab_bai->setText(u"白名单-"_s + QString::number(List_bai->count()));
    }
    if (!m_lock.guard.blackList.isEmpty()) {
        fill(List_hei, m_lock.guard.blackList);
        Lab_hei->setText(u"黑名单-"_s + QString::number(List_hei->count()));
    }
}

void ParentTab::Option_suo_mo_Click(int index)
{
    changed();
    // An empty saved list is first filled from the allowed list. Index 2, or index 1 with both
    // lists empty, keeps m_shownList unchanged.
    auto &saved = m_lock.parent.savedList;
    if (saved.isEmpty())
        saved = m_lock.guard.allowedList;
    if (index == 1 && !saved.isEmpty())
        m_shownList = saved;
    else if (index == 0)
        m_shownList = m_lock.guard.allowedList;
    List_bai->clear();
    if (m_shownList.isEmpty())
        return;
    fill(List_bai, m_shownList);
    Lab_bai->setText(u"白名单-"_s + QString::number(List_bai->count()));
}

void ParentTab::setShownListEverywhere(const QString &list)
{
    // The running guard follows the parent's lists from its next pass on.
    m_shownList = list;
    m_lock.parent.savedList = list;
    m_lock.guard.allowedList = list;
}

void ParentTab::Cmd_To_bai_Click()
{
    // Acts only on the black list's current item while it is still selected. The name is trimmed
    // and upper-cased, so "notepad.exe " goes in as "NOTEPAD.EXE".
    QListWidgetItem *item = List_hei->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = TextFile::trimSpaces(item->text()).toUpper();
    if (!ProgramList::contains(m_shownList, name)) {
        List_bai->addItem(name);
        setShownListEverywhere(ProgramList::appended(m_shownList, name));
    }
    // Deleting the item takes it out of the black list widget; the name was copied first.
    delete item;
    // The name leaves the black list even when it was already white.
    m_lock.guard.blackList = ProgramList::removed(m_lock.guard.blackList, name);
    updateCounts();
    changed();
}

void ParentTab::Cmd_To_hei_Click()
{
    QListWidgetItem *item = List_bai->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = TextFile::trimSpaces(item->text()).toUpper();
    if (!ProgramList::contains(m_lock.guard.blackList, name)) {
        List_hei->addItem(name);
        m_lock.guard.blackList = ProgramList::appended(m_lock.guard.blackList, name);
    }
    // Runs even when the name was already black, so the white list loses it in every copy.
    setShownListEverywhere(ProgramList::removed(m_shownList, name));
    delete item;
    updateCounts();
    changed();
}

void ParentTab::liulan_4_Click()
{
    if (!chooseProgram)
        return;
    // The full path is kept for Command16_Click to check that exact file; only its file name goes
    // into the field.
    chooseProgram([this](const QString &path) {
        if (path.isEmpty())
            return;
        m_chosenPath = path;
        T_exe_name->setText(QFileInfo(path).fileName());
    });
}

void ParentTab::Command16_Click()
{
    const QString typed = TextFile::trimSpaces(T_exe_name->text());
    const QString name = typed.toUpper();
    // Only an opened tab adds, and only a name isProgram accepts. isProgram gets the typed text,
    // not the upper-cased name.
    if (!m_open || name.isEmpty() || !isProgram(m_chosenPath, typed))
        return;
    // A name already white changes nothing, but the field and the chosen path are still cleared
    // below.
    if (!ProgramList::contains(m_shownList, name)) {
        List_bai->addItem(name);
        setShownListEverywhere(ProgramList::appended(m_shownList, name));
        Lab_bai->setText(u"白名单-"_s + QString::number(List_bai->count()));
        Label30->setText(QString::fromUtf16(kAdded));
        m_prompter.message(QString::fromUtf16(kAdded), QString(), Prompter::Icon::None, this);
        changed();
    }
    T_exe_name->clear();
    // Clearing the path makes a later typed name be checked against the search path rather than an
    // old chosen file.
    m_chosenPath.clear();
}

bool ParentTab::saveOwnFile()
{
    // lockForbidden is cleared in memory on every save. Only a changed, opened tab with the third
    // button checked sets it again below.
    m_lock.parent.lockForbidden = false;
    // The section is saved first; its failure stops the parent file from being written.
    if (m_open && m_section && m_section->ownFileChanged() && !m_section->saveOwnFile())
        return false;
    if (!m_open || !m_changed)
        return true;
    // With the third button checked, storedMode keeps the value it had.
    if (Option_suo_mo[0]->isChecked())
        m_lock.parent.storedMode = false;
    else if (Option_suo_mo[1]->isChecked())
        m_lock.parent.storedMode = true;
    else
        m_lock.parent.lockForbidden = true;
    // An empty saved list is written as the current allowed list.
    if (m_lock.parent.savedList.isEmpty())
        m_lock.parent.savedList = m_lock.guard.allowedList;
    return m_lock.parent.save(m_lock.parentFilePath());
}
