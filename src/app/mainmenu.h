#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// The main window's menu bar, every item under its given name and caption. The frame and the
// subsystems connect to the items they act on; the menu itself holds no action.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kSkinOff = u"关闭主题"; // M_pifu while a skin is on: offers to take it off
    static constexpr auto kSkinOn = u"打开主题";
    static constexpr auto kPopupOff = u"关闭拾字显示框"; // M_show while the popup switch is on
    static constexpr auto kPopupOn = u"打开拾字显示框";
    static constexpr auto kHide = u"隐藏(&F2)";
    static constexpr auto kFullScreen = u"全屏";
    static constexpr auto kLeaveFullScreen = u"退出全屏";

    explicit MainMenu(QMenuBar *bar);

    QMenu *M_guanli = nullptr; // "设置(&m)"
    QAction *M_setup = nullptr;
    QAction *M_add_ziku = nullptr;
    QAction *M_add_duo = nullptr;
    QAction *M_baogao = nullptr; // the parent's report
    QAction *M_0001 = nullptr;
    QAction *M_pifu = nullptr;
    QAction *M_show = nullptr;
    QAction *M_yuedu = nullptr;
    QAction *M_lianxi = nullptr;
    QAction *M_shiti = nullptr;
    QAction *M_suanshu = nullptr;
    QMenu *M_help = nullptr; // "帮助"
    QAction *q11 = nullptr;
    QAction *M_jianyi = nullptr;
    QAction *M_help_01 = nullptr;
    QAction *M_guanwang = nullptr;
    QAction *M_guanyu = nullptr;
    QAction *M_yincang = nullptr;
    QAction *M_quan = nullptr;
    QAction *M_3d = nullptr;

    // The entries of the bar itself, in order (the full-screen desk hides and shows them).
    QList<QAction *> barItems() const;

    // The M_show click: toggles the popup switch and tells by the caption what it offers next.
    static void togglePopupSwitch(QAction *M_show, bool &popupSwitch);

private:
    QMenuBar *m_bar;
};
