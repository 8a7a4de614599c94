#pragma once

#include <QString>
#include <QStringView>

// The two switches of the pickup and the captions that tell their action: the pickup switch
// (Check_QUCI, mirrored by the tray item F03) and the popup switch (the menu item M_show, and
// "不再显示" in the popup). The captions are the state the items' clicks read, as in the menus.
class PickupSwitches
{
public:
    static constexpr QStringView kCheckCaption = u"鼠标拾字";
    static constexpr QStringView kCheckTip =
            u"选中后可以预读光标周围的汉字,【设置->关闭主题】能拾到更大的范围";
    static constexpr QStringView kF03Off = u"取消【鼠标拾字】"; // shown while pickup is on
    static constexpr QStringView kF03On = u"【鼠标拾字】"; // shown while pickup is off
    static constexpr QStringView kF03Initial = u"取消鼠标拾字";
    static constexpr QStringView kShowOff = u"关闭拾字显示框"; // shown while the popup switch is on
    static constexpr QStringView kShowOn = u"打开拾字显示框";
    static constexpr QStringView kTickedColour = u"#FFFF00";
    static constexpr QStringView kClearedColour = u"#00FF00";

    // What a change of Check_QUCI asks of its owner besides the captions.
    struct CheckChange
    {
        bool cancelSpeech = false;
        QString background;
    };

    QString F03Caption() const { return m_f03; }
    QString M_showCaption() const { return m_show; }

    // Check_QUCI changed to ticked or cleared.
    CheckChange checkChanged(bool ticked);
    // F03 clicked: whether Check_QUCI is to be ticked (else cleared, and the speech cancelled).
    // Changing Check_QUCI then runs checkChanged.
    bool F03Click();
    // M_show clicked: the new state of the popup switch.
    bool M_showClick();
    // The popup switch was turned off elsewhere ("不再显示").
    void popupSwitchedOff() { m_show = kShowOn.toString(); }
    // The caption of M_show for the state of the popup switch at start.
    void showPopupSwitch(bool on) { m_show = (on ? kShowOff : kShowOn).toString(); }

private:
    QString m_f03 = kF03Initial.toString();
    QString m_show = kShowOff.toString();
};

// The blinking of the pickup line: Timer11 alternates two backgrounds, starting with the plain one.
class PickupLineBlink
{
public:
    static constexpr QStringView kPlain = u"#C0FFC0";
    static constexpr QStringView kBright = u"#FF3399";
    static constexpr int kInterval = 200; // ms, Timer11

    // One tick: the background to show now.
    QString tick();
    // A mouse move over the line ends the blinking on the plain background.
    static QString stopped() { return kPlain.toString(); }
    bool phase() const { return m_phase; }

private:
    bool m_phase = false;
};
