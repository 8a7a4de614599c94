/*
 * Reports when the X11 tray selection of the default screen gains, changes or loses its owner.
 * forTray opens a separate X connection, asks XFixes for selection events on the root window, and
 * hands the connection's socket to a QSocketNotifier. When the socket becomes readable, readEvents
 * drains the queued events and emits ownerChanged at most once per batch.
 */
#include "platform/x11selectionwatch.h"

#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

// Owns the display, so every early return in forTray closes the connection it opened.
struct X11SelectionWatch::Connection
{
    Display *display = nullptr;
    // XFixes event codes are offsets from this base, which the server assigns when the extension
    // is queried.
    int eventBase = 0;
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

std::unique_ptr<X11SelectionWatch> X11SelectionWatch::forTray(const QByteArray &displayName)
{
    auto x = std::make_unique<Connection>();
    x->display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!x->display)
        return nullptr;
    int errorBase = 0;
    // Without XFixes no owner events can be asked for, so no watch is made.
    if (!XFixesQueryExtension(x->display, &x->eventBase, &errorBase))
        return nullptr;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(x->display));
    // False creates the atom if needed, so the watch works even before any tray has ever existed;
    // for screen 0 the name is _NET_SYSTEM_TRAY_S0.
    const Atom selection = XInternAtom(x->display, name.constData(), False);
    XFixesSelectSelectionInput(x->display, DefaultRootWindow(x->display), selection,
                               XFixesSetSelectionOwnerNotifyMask
                                   | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    // The selection request must reach the server now, because nothing else is written on this
    // connection before the wait on its socket begins.
    XFlush(x->display);

    std::unique_ptr<X11SelectionWatch> watch(new X11SelectionWatch);
    const int fd = ConnectionNumber(x->display);
    watch->m_x = std::move(x);
    watch->m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, watch.get());
    connect(watch->m_notifier, &QSocketNotifier::activated, watch.get(),
            &X11SelectionWatch::readEvents);
    return watch;
}

X11SelectionWatch::~X11SelectionWatch()
{
    // The notifier is deleted here, before the members are destroyed, so it is gone before m_x
    // closes the display and its socket.
    delete m_notifier;
}

void X11SelectionWatch::readEvents()
{
    bool changed = false;
    // XPending reads what the socket holds; a closed connection ends the watch quietly.
    while (XPending(m_x->display) > 0) {
        XEvent event;
        XNextEvent(m_x->display, &event);
        // Several notifications in one read still give a single ownerChanged.
        if (event.type == m_x->eventBase + XFixesSelectionNotify)
            changed = true;
    }
    if (changed)
        Q_EMIT ownerChanged();
}
