#include "app/trayicon.h"

#include "platform/x11selectionwatch.h"

#include "settings/settingsrecord.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

QAction *item(QMenu *menu, const char16_t *name, const char16_t *caption)
{
    QAction *action = menu->addAction(QString::fromUtf16(caption));
    action->setObjectName(QString::fromUtf16(name));
    return action;
}

} // namespace

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)),
      m_available(QSystemTrayIcon::isSystemTrayAvailable()), m_desktopAnswer(m_available)
{
    // Never in the menu bar: it pops up from the tray icon only. It has no parent window, so
    // it is deleted here.
    f00 = new QMenu(QString::fromUtf16(u"系统托盘(&t)"));
    f00->setObjectName(u"f00"_s);
    M_lock = item(f00, u"M_lock", u"加锁/解锁");
    f01 = item(f00, u"f01", u"显示/隐藏");
    dd = f00->addSeparator();
    dd->setObjectName(u"dd"_s);
    F03 = item(f00, u"F03", kPickupOff);
    M_nannv = f00->addMenu(QString::fromUtf16(u"声源选择"));
    M_nannv->setObjectName(u"M_nannv"_s);
    M_nannv->menuAction()->setObjectName(u"M_nannv"_s);
    M_nansheng = item(M_nannv, u"M_nansheng", u"男声");
    M_nvsheng = item(M_nannv, u"M_nvsheng", u"女声");
    M_time = item(f00, u"M_time", u"定时设置");
    M_baogao = item(f00, u"M_baogao", u"学习报告");
    M_QXGJ = item(f00, u"M_QXGJ", u"※取消关机");
    f02 = item(f00, u"f02", u"退出");

    // The platform reports a left click as Trigger and pops nothing by itself when no context
    // menu is set, so the right button arrives as Context and the frame pops f00 over the
    // main window brought to the front.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    Q_EMIT trayEvent(Event::LeftPress);
                    break;
                case QSystemTrayIcon::DoubleClick:
                    Q_EMIT trayEvent(Event::LeftDoubleClick);
                    break;
                case QSystemTrayIcon::Context:
                    Q_EMIT trayEvent(Event::RightRelease);
                    break;
                default:
                    break;
                }
            });

    // A D-Bus tray announces itself on the session bus; an X11 tray shows as the owner of a
    // selection, watched where X allows, else asked for now and then.
    auto *watcher = new QDBusServiceWatcher(QString::fromUtf16(kWatcherService),
                                            QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayIcon::recheck);
    // A host may register with a watcher that was already there; the bus names the slot.
    QDBusConnection::sessionBus().connect(QString::fromUtf16(kWatcherService),
                                          u"/StatusNotifierWatcher"_s,
                                          QString::fromUtf16(kWatcherService),
                                          u"StatusNotifierHostRegistered"_s, this, SLOT(recheck()));
    if (QGuiApplication::platformName() == u"xcb"_s)
        m_selection = X11SelectionWatch::forTray();
    if (m_selection) {
        connect(m_selection.get(), &X11SelectionWatch::ownerChanged, this, &TrayIcon::recheck);
        return;
    }
    m_recheck.setInterval(kRecheckMs);
    m_recheck.setTimerType(Qt::PreciseTimer);
    connect(&m_recheck, &QTimer::timeout, this, &TrayIcon::recheck);
    m_recheck.start();
}

void TrayIcon::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    if (m_available && m_added)
        m_icon->show();
    Q_EMIT availabilityChanged(m_available);
}

void TrayIcon::recheck()
{
    const bool answer = QSystemTrayIcon::isSystemTrayAvailable();
    if (answer == m_desktopAnswer)
        return;
    m_desktopAnswer = answer;
    setAvailable(answer);
}

TrayIcon::~TrayIcon()
{
    delete f00;
}

QString TrayIcon::DateTimeSentence(const QDateTime &now, const SettingsRecord &settings)
{
    const QDate date = now.date();
    const QTime time = now.time();
    QString text;
    if (settings.dateAnnouncement)
        text = QString::number(date.year()) + u"年"_s + QString::number(date.month()) + u"月"_s
            + QString::number(date.day()) + u"日"_s;
    if (settings.weekdayAnnouncement) {
        const int weekday = date.dayOfWeek(); // 1 Monday … 7 Sunday
        text = settings.announcementGreeting + u"今天是"_s + text + u"星期"_s
            + (weekday == 7 ? u"天"_s : QString::number(weekday));
    }
    text += u" 现在时间"_s + QString::number(time.hour()) + u"点"_s + QString::number(time.minute())
        + u"分"_s;
    return text;
}

void TrayIcon::add(const QIcon &icon, const QString &tooltip)
{
    m_icon->setIcon(icon);
    m_icon->setToolTip(tooltip);
    m_added = true;
    if (m_available)
        m_icon->show();
}

void TrayIcon::remove()
{
    m_icon->hide();
    m_added = false;
}

QString TrayIcon::toolTip() const
{
    return m_icon->toolTip();
}
