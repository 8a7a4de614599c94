/*
 * Builds the main window's menu bar: a settings menu, four activity entries, a help menu and the
 * hide, full-screen and map entries, in that order on the bar. Each helper adds one item,
 * separator, bar entry or menu and gives it the object name of the matching header field, so the
 * items can also be found by name. The constructor fills every field once; togglePopupSwitch works
 * on M_show alone and keeps no state of its own.
 */
#include "app/mainmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction *item(QMenu *menu, const char16_t *name, const char16_t *caption)
{
    QAction *action = menu->addAction(QString::fromUtf16(caption));
    action->setObjectName(QString::fromUtf16(name));
    return action;
}

QAction *separator(QMenu *menu, const char16_t *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QString::fromUtf16(name));
    return action;
}

QAction *barItem(QMenuBar *bar, const char16_t *name, const char16_t *caption)
{
    QAction *action = bar->addAction(QString::fromUtf16(caption));
    action->setObjectName(QString::fromUtf16(name));
    return action;
}

// The menu and its menuAction both get the name, so the entry barItems lists for this menu carries
// the same name as the QMenu itself.
QMenu *barMenu(QMenuBar *bar, const char16_t *name, const char16_t *caption)
{
    QMenu *menu = bar->addMenu(QString::fromUtf16(caption));
    menu->setObjectName(QString::fromUtf16(name));
    menu->menuAction()->setObjectName(QString::fromUtf16(name));
    return menu;
}

} // namespace

MainMenu::MainMenu(QMenuBar *bar) : QObject(bar), m_bar(bar)
{
    M_guanli = barMenu(bar, u"M_guanli", u"设置(&m)");
    M_setup = item(M_guanli, u"M_setup", u"★默认设置");
    M_add_ziku = item(M_guanli, u"M_add_ziku", u"增加字库表");
    M_add_duo = item(M_guanli, u"M_add_duo", u"增加多音字");
    M_baogao = item(M_guanli, u"M_baogao", u"学习报告");
    M_0001 = separator(M_guanli, u"M_0001");
    // M_pifu starts with the caption that offers to take a skin off.
    M_pifu = item(M_guanli, u"M_pifu", kSkinOff);
    M_show = item(M_guanli, u"M_show", kPopupOff);

    M_yuedu = barItem(bar, u"M_yuedu", u"阅读");
    M_lianxi = barItem(bar, u"M_lianxi", u"练习");
    M_shiti = barItem(bar, u"M_shiti", u"试题");
    M_suanshu = barItem(bar, u"M_suanshu", u"算术");

    M_help = barMenu(bar, u"M_help", u"帮助");
    // q11 is the first entry of the help menu, a separator above "建议".
    q11 = separator(M_help, u"q11");
    M_jianyi = item(M_help, u"M_jianyi", u"建议");
    M_help_01 = item(M_help, u"M_help_01", u"使用帮助");
    M_guanwang = item(M_help, u"M_guanwang", u"更多软件");
    M_guanyu = item(M_help, u"M_guanyu", u"关于版本");

    M_yincang = barItem(bar, u"M_yincang", kHide);
    M_quan = barItem(bar, u"M_quan", kFullScreen);
    M_3d = barItem(bar, u"M_3d", u"3D城市地图");
}

QList<QAction *> MainMenu::barItems() const
{
    // These are the bar's own actions in the order they were added: the two menus appear here
    // through their menuActions.
    return m_bar->actions();
}

void MainMenu::togglePopupSwitch(QAction *M_show, bool &popupSwitch)
{
    // The caption alone holds the state: any caption other than kPopupOff turns the switch on,
    // e.g. kPopupOn gives true and the caption becomes kPopupOff; kPopupOff gives false and the
    // caption becomes kPopupOn.
    if (M_show->text() != QString::fromUtf16(kPopupOff)) {
        popupSwitch = true;
        M_show->setText(QString::fromUtf16(kPopupOff));
    } else {
        popupSwitch = false;
        M_show->setText(QString::fromUtf16(kPopupOn));
    }
}
