#pragma once

#include <QWidget>

class QLabel;
class Prompter;

// The pickup popup: the character under the pointer in a large font with all its readings, the
// words that hold it and the whole picked text. Always on top, no task-bar entry, no title-bar
// buttons; closed by its close controls, a click on its background or losing the focus, and
// deleted when closed (the next pickup opens a new one with empty labels).
class frm_show : public QWidget
{
    Q_OBJECT
public:
    static constexpr QStringView kCiTip =
            u"单击播放词语；要关闭此框显示，请选择菜单中的【设置->关闭识字显示框】";
    static constexpr QStringView kJuTip = u"关闭";
    static constexpr QStringView kLabel1 = u"关 闭";
    static constexpr QStringView kLabel2 = u"不再显示";
    static constexpr QStringView kAskText = u"您确定要关闭显示框吗？";
    static constexpr QStringView kAskTitle = u"请选择：";
    static constexpr QStringView kToldText = u"要显示此框，请选择菜单中的【设置->打开拾字显示框】";
    static constexpr QStringView kToldTitle = u"重新显示本提示框提醒：";

    explicit frm_show(Prompter *prompter, QWidget *parent = nullptr);

    QLabel *py = nullptr;
    QLabel *zi = nullptr;
    QLabel *ci = nullptr;
    QLabel *ju = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;

Q_SIGNALS:
    // zi touched by the pointer, or ci clicked: the text to speak.
    void speakRequested(const QString &text);
    // "不再显示" answered Yes.
    void popupSwitchedOff();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Label2Click();

    Prompter *m_prompter;
    bool m_asking = false; // its own question box takes the focus: that is no reason to close
};
