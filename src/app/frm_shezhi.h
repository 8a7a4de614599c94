#pragma once

#include "settings/settingssave.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class Autostart;
class Clock;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class SettingsTab;
class SkinEngine;
struct RunState;

// The settings window "默认设置": colours, voice, skin, speeds and the default library (tab 0),
// users, passwords and fonts (tab 1), the timed events tab (2), background pictures (tab 3) and
// the parent tab (4). Edits stay in the controls until "保 存" writes exactly the groups that
// changed; the syllable gap, the skin and the backgrounds take effect at once.
class frm_shezhi : public QDialog
{
    Q_OBJECT
public:
    // The pages' widest: with the margins and a window frame the window stays within 800.
    static constexpr int kMaxTabWidth = 774;
    static constexpr int kPreviewSide = 170; // a background picture's preview
    static constexpr auto kCaptionSuffix = u"-默认设置";
    static constexpr auto kGreeting = u"欢迎使用";
    static constexpr auto kPasswordChanged = u"修改完成 :";
    static constexpr auto kRememberToSave = u"-记得点保存！";
    static constexpr auto kDeleteSelfQuestion = u"你确实是想删除自己的名字吗？";
    static constexpr auto kDeleteSelfTitle = u"删除自己？";
    static constexpr auto kAutoPlayLabel = u"自动播放速度:"; // the design caption has "："
    static constexpr auto kGapLabel = u"拾字播放速度：";
    static constexpr auto kIntervalLabel = u"拾字间隔时间：";
    // The name under which the reading and writing windows open it on the font page.
    static constexpr auto kFontPageWindow = u"frm_shezhi:1";
    static constexpr int kTimedTab = 2;
    static constexpr int kFontTab = 1;

    struct Deps
    {
        RunState *state = nullptr;
        Prompter *prompter = nullptr;
        Autostart *autostart = nullptr; // null: the box stays clear and nothing is written
        SkinEngine *skins = nullptr;
        Clock *clock = nullptr; // null: the system time
        std::function<void(const QString &)> speak; // SpeakText
        // After a user deleted himself: by default a new process and the end of this one.
        std::function<void()> restart;
        QString programFolder;
        QString autostartCommand; // the program's own command with "-k"
        // The pages of tabs 2 and 4, owned by the window from now on; null gives an empty page.
        SettingsTab *timedTab = nullptr;
        SettingsTab *parentTab = nullptr;
    };

    explicit frm_shezhi(Deps deps, QWidget *parent = nullptr);
    ~frm_shezhi() override;

    // Selects a tab after the load and before the window shows (2 for "定时设置", 1 after a
    // font failure).
    void selectTab(int index);

    const SettingsSave &changes() const { return m_save; }

    QTabWidget *SSTab1 = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QLineEdit *Text2 = nullptr; // the clock line
    QTimer Timer1; // 500 ms: the clock line's blinking separators

    // Tab 0
    std::array<QLabel *, 2> Label19 {};
    std::array<QRadioButton *, 2> xuan_yuyin {};
    QComboBox *Combo6 = nullptr; // skins
    QCheckBox *Check_QUCI = nullptr;
    QCheckBox *Check1 = nullptr; // autostart
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *HScroll2 = nullptr;
    QScrollBar *HScroll3 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label23 = nullptr;
    QComboBox *Combo4 = nullptr; // default library
    std::array<QLabel *, 5> zi_xs {};
    std::array<QPushButton *, 4> Text_YanSe {};

    // Tab 1
    QListWidget *List1 = nullptr;
    QLineEdit *Text_USER = nullptr;
    QLineEdit *Text_PASS = nullptr;
    QPushButton *Command4 = nullptr; // 修改
    QPushButton *Command5 = nullptr; // 删除
    std::array<QPushButton *, 6> Command11 {};
    std::array<QLabel *, 6> Label24 {};
    std::array<QLabel *, 6> Label25 {};

    // Tab 3
    std::array<QLabel *, 4> Label1 {};
    std::array<QLabel *, 4> Image1 {};
    std::array<QPushButton *, 4> Command1 {};
    std::array<QPushButton *, 4> Command12 {};

    // The swatch colours as the settings file stores them (red + 256 × green + 65536 × blue).
    qint32 swatchColour(int index) const { return m_swatches.at(index); }

    void OKButton_Click();
    void CancelButton_Click();
    void Combo6_Click();
    void Text_YanSe_Click(int index);
    void Command11_Click(int index);
    void Command4_Click();
    void Command5_Click();
    void Command1_Click(int index);
    void Command12_Click(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void fontChosen(int index, const QString &family);
    void deleteSelf();
    void backgroundChosen(int index, const QString &path);
    QWidget *buildColourTab();
    QWidget *buildUserTab();
    QWidget *buildPictureTab();
    QWidget *hostedTab(SettingsTab *tab);
    void load();
    void runSave();
    bool writeSettings();
    void colourSamples();
    void setSwatch(int index, qint32 colour);
    void showBackground(int index, const QString &path);
    void tickClock();

    Deps m_deps;
    RunState &m_state;
    SettingsSave m_save;
    QString m_userName; // the logged-in user when the window opened
    double m_rememberedGap = 0;
    std::array<qint32, 4> m_swatches {};
    bool m_separatorShown = false;
    bool m_closing = false;
};
