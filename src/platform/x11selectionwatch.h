#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>

class QSocketNotifier;

// Tells when an X selection changes hands, through the XFixes extension on a connection of its
// own: an X11 notification area is the owner of _NET_SYSTEM_TRAY_S<screen>, and a panel that
// starts or ends changes it. Nothing is polled, so the idle program is not woken for it.
class X11SelectionWatch : public QObject
{
    Q_OBJECT
public:
    // The tray selection of the default screen of the display (the environment's when empty).
    static std::unique_ptr<X11SelectionWatch> forTray(const QByteArray &displayName = {});

    ~X11SelectionWatch() override;

Q_SIGNALS:
    // The selection has a new owner, or lost its owner.
    void ownerChanged();

private:
    X11SelectionWatch() = default;
    void readEvents();

    struct Connection;
    std::unique_ptr<Connection> m_x;
    QSocketNotifier *m_notifier = nullptr;
};
