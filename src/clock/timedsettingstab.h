#pragma once

#include "clock/networktimecheck.h"
#include "widgets/settingstab.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class Clock;
class Prompter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class SoundOutput;
class TimedEvents;
struct SettingsRecord;

// Tab 2 of the settings window, "定时报时": the timed events with their alarm sound, the time
// announcement options and the network time check with the master switch of the clock.
class TimedSettingsTab : public SettingsTab
{
    Q_OBJECT
public:
    static constexpr auto kCaption = u"定时报时";
    static constexpr int kTypedPayloadLimit = 39; // a picked program path may be longer
    static constexpr auto kDateEmpty = u"日期为空，请选择！";
    static constexpr auto kDateMissing = u"日期不存在，请重新选择！";
    static constexpr auto kTimeEmpty = u"时间为空，请输入！";
    static constexpr auto kEventTitle = u"定时设置";
    static constexpr auto kForbidden = u"中， 有禁用字符 # ";
    static constexpr auto kNoWeekday = u"请选择星期几？";
    static constexpr auto kPassed = u"当前日期或时间已失效！";
    static constexpr auto kPassedTitle = u"错误！";
    static constexpr auto kDeleteQuestion = u"你确定要删除这个定时吗？";
    static constexpr auto kDeleteTitle = u"删除定时";
    static constexpr auto kSwitchQuestion
        = u"你确定要关闭时间功能吗？\r\n这样会导致定时、自动报时功能失效！";
    static constexpr auto kSwitchTitle = u"警告！";
    static constexpr auto kSwitchedOn = u"时间功能启动成功！";
    static constexpr auto kAlarmFile = u"闹钟.mp3";

    struct Deps
    {
        const SettingsRecord *settings = nullptr;
        TimedEvents *events = nullptr;
        QString eventsFile;
        Clock *clock = nullptr;
        Prompter *prompter = nullptr;
        SoundOutput *sound = nullptr;
        QString programFolder;
        QString ownSite; // the program's own web site, offered among the time servers
        NetworkTimeCheck::Deps network;
        // The master switch, applied at once: true switches every time function off.
        std::function<void(bool off)> timeFunctionsSwitched;
        std::function<void(const QString &text)> speakText;
        // A file-open dialog with Qt filters; answer gets nothing when cancelled.
        std::function<void(const QStringList &filters,
                           std::function<void(std::optional<QString> path)> answer)>
            chooseFile;
    };

    explicit TimedSettingsTab(Deps deps, QWidget *parent = nullptr);

    void copyToSettings(SettingsRecord &settings) override;
    bool ownFileChanged() const override { return m_eventsChanged; }
    bool saveOwnFile() override;

    // The settings window's save button: once an event has been added while the payload
    // button blinks, the save button blinks instead, until the window closes.
    void setSaveButton(QPushButton *button) { m_saveButton = button; }
    // The entries shown in List2, in order.
    QStringList listedEvents() const;
    QWidget *blinkTarget() const;
    bool blinking() const { return m_blink.isActive(); }

    // Frame10 "设置"
    QGroupBox *Frame10 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command9 = nullptr;
    QComboBox *Combo_Y = nullptr;
    QComboBox *Combo_M = nullptr;
    QComboBox *Combo_D = nullptr;
    QComboBox *Combo5 = nullptr;
    QLineEdit *Text_h = nullptr;
    QLineEdit *Text_mm = nullptr;
    QLabel *Label14 = nullptr;
    QLineEdit *Text_ding_str = nullptr;
    QList<QRadioButton *> Option2;
    QGroupBox *Frame11 = nullptr;
    QList<QCheckBox *> Check4;
    QPushButton *Command8 = nullptr;
    QPushButton *Command10 = nullptr;
    // Frame9 "定时列表"
    QGroupBox *Frame9 = nullptr;
    QListWidget *List2 = nullptr;
    // Frame2 "报时"
    QGroupBox *Frame2 = nullptr;
    QCheckBox *Check_RiQi = nullptr;
    QCheckBox *Check_XingQi = nullptr;
    QList<QRadioButton *> Option1;
    QLineEdit *Text_baoshi_str = nullptr;
    QPushButton *Command2 = nullptr;
    QCheckBox *Ck_didi = nullptr;
    // Frame3 "网络校时"
    QGroupBox *Frame3 = nullptr;
    QComboBox *Combo3 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *Command3 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label15 = nullptr;
    QCheckBox *Check_ShiJian = nullptr;

private:
    void buildEventFrame();
    void buildListFrame();
    void buildAnnouncementFrame();
    void buildNetworkFrame();
    void load();

    void settingsEdited();
    void fillDays(int count);
    void Combo_Y_Click();
    void Combo_M_Click();
    void Combo5_Click(int index);
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command2_Click();
    void Command3_Click();
    void showTimeCheck(const NetworkTimeCheck::Outcome &outcome);
    void Check_ShiJian_Click(bool ticked);
    void switchedOn();
    void enableFrames(bool on);
    void blinkStep();
    QDateTime now() const;

    Deps m_deps;
    bool m_loaded = false;
    bool m_eventsChanged = false;
    QTimer m_blink; // every 100 ms: the blinking button's colour steps on
    int m_blinkStep = 0;
    bool m_blinkSave = false;
    QPushButton *m_saveButton = nullptr;
};
