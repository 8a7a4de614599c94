#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>

class QAction;
class QMenu;
struct SettingsRecord;
class X11SelectionWatch;

// The main window's icon in the notification area with the tray menu f00. Qt shows it to a
// StatusNotifierItem host (the desktop's D-Bus tray) or in an old X11 system tray, whichever the
// desktop has. Where it has neither the icon is never shown; available() tells the frame so, and
// the frame then keeps the program's windows reachable. A notification area that appears or goes
// away later (a panel started after the program, or one that crashed) is noticed: at once for a
// D-Bus tray, within kRecheckMs for an X11 one.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    enum class Event { LeftPress, LeftDoubleClick, RightRelease };

    static constexpr auto kShow = u"显示"; // f01 while the windows are hidden
    static constexpr auto kHide = u"隐藏"; // f01 while they are shown
    static constexpr auto kPickupOff = u"取消鼠标拾字";
    static constexpr auto kWatcherService = u"org.kde.StatusNotifierWatcher";
    static constexpr int kRecheckMs = 15000;

    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // The sentence the tray speaks on a left press, from the announcement settings: the date
    // and the weekday when those switches are on, then the time.
    static QString DateTimeSentence(const QDateTime &now, const SettingsRecord &settings);

    bool available() const { return m_available; }
    // Whether the desktop offers a notification area; read at construction, then whenever it
    // may have changed.
    void setAvailable(bool available);

public Q_SLOTS:
    // Asks the desktop again; a changed answer is taken.
    void recheck();

public:
    // Starts the look for an X11 tray anew from this moment: the main window starts it with its
    // own timers, so that their wakeups fall together.
    void restartRecheck()
    {
        if (!m_selection)
            m_recheck.start();
    }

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
    QAction *M_baogao = nullptr; // the parent's report
    QAction *M_QXGJ = nullptr;
    QAction *f02 = nullptr;

Q_SIGNALS:
    void trayEvent(TrayIcon::Event event);
    void availabilityChanged(bool available);

private:
    QSystemTrayIcon *m_icon;
    bool m_available;
    bool m_desktopAnswer; // the desktop's last answer: only a change of it is taken
    bool m_added = false;
    QTimer m_recheck;
    std::unique_ptr<X11SelectionWatch> m_selection; // the X11 tray's owner, where X tells it
};
