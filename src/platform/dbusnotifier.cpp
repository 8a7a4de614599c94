#include "platform/dbusnotifier.h"

#include <QDBusMessage>
#include <QVariantMap>

using namespace Qt::StringLiterals;

DBusNotifier::DBusNotifier(QString appName, QString icon, QDBusConnection bus)
    : m_appName(std::move(appName)), m_icon(std::move(icon)), m_bus(std::move(bus))
{
}

bool DBusNotifier::notify(const QString &title, const QString &text)
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage call
        = QDBusMessage::createMethodCall(QString::fromUtf16(kService), QString::fromUtf16(kPath),
                                         QString::fromUtf16(kService), u"Notify"_s);
    // Services that understand markup in the body would otherwise read a child's "<" or "&".
    const QString body = text.toHtmlEscaped();
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, m_icon);
    hints.insert(u"urgency"_s, QVariant::fromValue(uchar(1)));
    call << m_appName << uint(0) << m_icon << title << body << QStringList() << hints << qint32(-1);
    // The reply (the notification's number) is of no use here; an error reply is dropped.
    return m_bus.send(call);
}
