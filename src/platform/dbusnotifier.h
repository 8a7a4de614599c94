#pragma once

#include "platform/notifier.h"

#include <QDBusConnection>

// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Calls never wait for an answer: a slow or missing service cannot hold the
// program's windows up.
class DBusNotifier : public Notifier
{
public:
    static constexpr auto kService = u"org.freedesktop.Notifications";
    static constexpr auto kPath = u"/org/freedesktop/Notifications";

    // appName names the program to the service; icon is a theme icon name, shown where the
    // service finds it (the installed program's icon).
    DBusNotifier(QString appName, QString icon,
                 QDBusConnection bus = QDBusConnection::sessionBus());

    bool notify(const QString &title, const QString &text) override;

private:
    QString m_appName;
    QString m_icon;
    QDBusConnection m_bus;
};
