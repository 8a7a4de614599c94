#pragma once

#include "widgets/settingstab.h"

#include <QString>
#include <functional>

class ParentalLock;
class Prompter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Tab 4 of the settings window, "家长设置": behind the lock code, the parent sees the allowed
// and the blocked programs, moves them between the lists, adds a program by its file, picks how
// the allowed list is formed, and changes the code. The lists act on the running guard at once;
// the mode and the saved list reach the parent file through the window's save.
class ParentTab : public SettingsTab
{
    Q_OBJECT
public:
    static constexpr auto kCaption = u"家长设置";
    static constexpr auto kWrongCode = u"锁码不对！";
    static constexpr auto kEnterNew = u"请输入新锁码！";
    static constexpr auto kRepeatNew = u"请再次输入新锁码！";
    static constexpr auto kEmptyCode = u"密码为空！";
    static constexpr auto kDifferentCodes = u"两次密码不一样！";
    static constexpr auto kCodeSaved = u"锁码修改OK！已经保存!";
    static constexpr auto kFileError = u"文件存盘出错！请确定是否有权限！";
    static constexpr auto kFileErrorTitle = u"存盘错误";
    static constexpr auto kAdded = u"添加完成！";
    static constexpr auto kForbidden = u"禁止加锁功能！，启动后不自动加锁！";

    // Loads the tab as the settings window's load does (Command13 once, before it counts as
    // loaded).
    ParentTab(ParentalLock &lock, Prompter &prompter, QWidget *parent = nullptr);

    // Chooses the program to add (liulan_4): chosen runs with its path, or an empty text when
    // cancelled. By default the prompter's file dialog.
    std::function<void(std::function<void(const QString &path)> chosen)> chooseProgram;

    // A part of another subsystem the parent sets behind the same code (the review's settings):
    // placed under the lists, shown once the code was given, saved with the tab.
    void addSection(SettingsTab *section);

    bool parentOpen() const { return m_open; }
    bool parentChanged() const { return m_changed; }
    QString shownList() const { return m_shownList; }

    // The window's save: lock forbidden is cleared on every save; the parent file is written
    // only when the tab was opened with the code and its settings changed.
    bool ownFileChanged() const override;
    bool saveOwnFile() override;

    void Command18_Click();
    void Command14_Click();
    void Command13_Click();
    void Option_suo_mo_Click(int index);
    void Cmd_To_bai_Click();
    void Cmd_To_hei_Click();
    void liulan_4_Click();
    void Command16_Click();

    QGroupBox *Frame18 = nullptr;
    QLabel *Label31 = nullptr;
    QLineEdit *Text_yz = nullptr;
    QPushButton *Command18 = nullptr;

    QGroupBox *Frame15 = nullptr;
    QLabel *Lab_bai = nullptr;
    QListWidget *List_bai = nullptr;
    QLabel *Lab_hei = nullptr;
    QListWidget *List_hei = nullptr;
    QPushButton *Cmd_To_bai = nullptr;
    QPushButton *Cmd_To_hei = nullptr;
    QPushButton *Command13 = nullptr;

    QGroupBox *Frame17 = nullptr;
    QLineEdit *T_oldsuo = nullptr;
    QLineEdit *T_newsuo = nullptr;
    QPushButton *Command14 = nullptr;
    QGroupBox *Frame16 = nullptr;
    QRadioButton *Option_suo_mo[3] = {};
    QGroupBox *Frame8 = nullptr;
    QLineEdit *T_exe_name = nullptr;
    QPushButton *liulan_4 = nullptr;
    QPushButton *Command16 = nullptr;

    QLabel *Label30 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(QListWidget *box, const QString &list);
    void updateCounts();
    void changed();
    void setShownListEverywhere(const QString &list);
    // The file the parent chose, when T_exe_name still shows its name.
    QString m_chosenPath;

    ParentalLock &m_lock;
    Prompter &m_prompter;
    QString m_shownList;
    bool m_loaded = false;
    bool m_open = false;
    bool m_changed = false;
    SettingsTab *m_section = nullptr;
};
