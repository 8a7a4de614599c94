#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
struct SettingsRecord;

// The main window's icon in the notification area with the tray menu f00. Where the desktop has
// no notification area the icon is never shown; available() tells the frame so, and the frame
// then keeps the program's windows reachable.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    enum class Event { LeftPress, LeftDoubleClick, RightRelease };

    static constexpr auto kShow = u"显示"; // f01 while the windows are hidden
    static constexpr auto kHide = u"隐藏"; // f01 while they are shown
    static constexpr auto kPickupOff = u"取消鼠标拾字";

    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // The sentence the tray speaks on a left press, from the announcement settings: the date
    // and the weekday when those switches are on, then the time.
    static QString DateTimeSentence(const QDateTime &now, const SettingsRecord &settings);

    bool available() const { return m_available; }
    // Whether the desktop offers a notification area; read at construction.
    void setAvailable(bool available) { m_available = available; }

    void add(const QIcon &icon, const QString &tooltip);
    void remove();
    bool added() const { return m_added; }
    QString toolTip() const;

    QSystemTrayIcon *icon() const { return m_icon; }

    QMenu *f00 = nullptr; // "系统托盘(&t)"
    QAction *M_lock = nullptr;
    QAction *f01 = nullptr;
    QAction *dd = nullptr;
    QAction *F03 = nullptr;
    QMenu *M_nannv = nullptr; // "声源选择"
    QAction *M_nansheng = nullptr;
    QAction *M_nvsheng = nullptr;
    QAction *M_time = nullptr;
    QAction *M_QXGJ = nullptr;
    QAction *f02 = nullptr;

Q_SIGNALS:
    void trayEvent(TrayIcon::Event event);

private:
    QSystemTrayIcon *m_icon;
    bool m_available;
    bool m_added = false;
};
