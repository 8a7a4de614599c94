#include "platform/x11keyboardfilter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

namespace {
// Xlib defines KeyPress and KeyRelease as macros.
constexpr QEvent::Type kKeyPress = QEvent::KeyPress;
constexpr QEvent::Type kKeyRelease = QEvent::KeyRelease;
} // namespace

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace {

// A grab that another client already holds fails asynchronously; the filter then keeps the
// grabs it did get instead of ending the program.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// Caps Lock and Num Lock must not let a key slip through.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned kAnyUsualModifier[] = {
    0, ShiftMask, ControlMask, Mod1Mask, Mod4Mask, ShiftMask | ControlMask, ControlMask | Mod1Mask};
constexpr unsigned kWithAlt[] = {Mod1Mask, Mod1Mask | ShiftMask, Mod1Mask | ControlMask};

// The keys the filter swallows, as the program's own windows receive them.
bool swallowed(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Meta:
    case Qt::Key_Menu:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return key.modifiers().testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

} // namespace

struct X11KeyboardFilter::Connection
{
    Display *display = nullptr;
    Window root = 0;
    int xiOpcode = -1;
    KeyCode f2 = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    struct Grab
    {
        KeyCode key;
        unsigned modifiers;
    };
    QList<Grab> grabs;
};

X11KeyboardFilter::X11KeyboardFilter(QObject *parent) : QObject(parent)
{
}

X11KeyboardFilter::~X11KeyboardFilter()
{
    remove();
}

bool X11KeyboardFilter::keysCannotBeGrabbed()
{
    if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0)
        return true;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    return qEnvironmentVariableIsEmpty("DISPLAY");
}

bool X11KeyboardFilter::installed() const
{
    return m_x != nullptr;
}

bool X11KeyboardFilter::install(std::function<void()> onF2)
{
    m_onF2 = std::move(onF2);
    if (m_x)
        return true;
    if (keysCannotBeGrabbed())
        return false;
    auto x = std::make_unique<Connection>();
    x->display = XOpenDisplay(nullptr);
    if (!x->display)
        return false;
    Display *d = x->display;
    x->root = DefaultRootWindow(d);

    auto handler = XSetErrorHandler(ignoreErrors);
    auto grab = [&](KeySym sym, unsigned modifiers) {
        const KeyCode key = XKeysymToKeycode(d, sym);
        if (key == 0)
            return;
        for (unsigned lock : kLockVariants) {
            XGrabKey(d, key, modifiers | lock, x->root, False, GrabModeAsync, GrabModeAsync);
            x->grabs.append({key, modifiers | lock});
        }
    };
    // Esc and the Super and Menu keys with any of the usual modifiers; Tab only with Alt.
    for (KeySym sym : {XK_Escape, XK_Super_L, XK_Super_R, XK_Menu})
        for (unsigned modifiers : kAnyUsualModifier)
            grab(sym, modifiers);
    for (unsigned modifiers : kWithAlt)
        grab(XK_Tab, modifiers);

    // F2 stays with the window that has the focus; raw events only tell that it was pressed.
    int event = 0, error = 0;
    if (XQueryExtension(d, "XInputExtension", &x->xiOpcode, &event, &error)) {
        int major = 2, minor = 1;
        if (XIQueryVersion(d, &major, &minor) == Success) {
            unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
            XISetMask(bits, XI_RawKeyPress);
            XIEventMask mask {XIAllMasterDevices, int(sizeof bits), bits};
            XISelectEvents(d, x->root, &mask, 1);
        } else {
            x->xiOpcode = -1;
        }
    }
    x->f2 = XKeysymToKeycode(d, XK_F2);
    XSync(d, False);
    XSetErrorHandler(handler);

    x->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(d), QSocketNotifier::Read);
    connect(x->notifier.get(), &QSocketNotifier::activated, this, &X11KeyboardFilter::readEvents);
    m_x = std::move(x);
    readEvents();

    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName() == u"xcb") {
        m_focusWatch
            = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
                  if (window)
                      holdKeyboard();
                  else
                      releaseKeyboard();
              });
        QCoreApplication::instance()->installEventFilter(this);
        holdKeyboard();
    }
    return true;
}

void X11KeyboardFilter::holdKeyboard()
{
    if (!m_x)
        return;
    QWindow *window = QGuiApplication::focusWindow();
    // A menu that is open holds the keyboard itself; it is taken back once the menu is gone.
    if (!window || window->type() == Qt::Popup || QApplication::activePopupWidget())
        return;
    m_holder = window->setKeyboardGrabEnabled(true) ? window : nullptr;
}

void X11KeyboardFilter::releaseKeyboard()
{
    if (!m_holder)
        return;
    m_holder->setKeyboardGrabEnabled(false);
    m_holder = nullptr;
    // Qt sends its requests when its own events next arrive, which may be long: the keyboard
    // must be free at once.
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && x11->display())
        XFlush(x11->display());
}

bool X11KeyboardFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case kKeyPress:
    case kKeyRelease:
    case QEvent::ShortcutOverride:
        // With the keyboard held the keys come to the program's own window instead of the grabs.
        if (m_x && swallowed(*static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::Hide:
        // Closing a menu lets go of the keyboard.
        if (auto *widget = qobject_cast<QWidget *>(watched);
            widget && widget->windowType() == Qt::Popup)
            QTimer::singleShot(0, this, &X11KeyboardFilter::holdKeyboard);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void X11KeyboardFilter::remove()
{
    if (!m_x)
        return;
    QObject::disconnect(m_focusWatch);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    releaseKeyboard();
    std::unique_ptr<Connection> x = std::move(m_x);
    x->notifier.reset();
    auto handler = XSetErrorHandler(ignoreErrors);
    for (const auto &grab : std::as_const(x->grabs))
        XUngrabKey(x->display, grab.key, grab.modifiers, x->root);
    XSync(x->display, False);
    XSetErrorHandler(handler);
    XCloseDisplay(x->display);
}

void X11KeyboardFilter::readEvents()
{
    if (!m_x)
        return;
    Display *d = m_x->display;
    bool f2 = false;
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        // The grabbed keys arrive here as ordinary key events: dropping them is the swallowing.
        if (event.type != GenericEvent || event.xcookie.extension != m_x->xiOpcode)
            continue;
        if (!XGetEventData(d, &event.xcookie))
            continue;
        if (event.xcookie.evtype == XI_RawKeyPress) {
            const auto *raw = static_cast<const XIRawEvent *>(event.xcookie.data);
            if (raw->detail == m_x->f2)
                f2 = true;
        }
        XFreeEventData(d, &event.xcookie);
    }
    // After the loop: the action may hide windows and run events, which could remove the filter.
    if (f2 && m_onF2)
        m_onF2();
}
