#include "platform/atspipickupsource.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QSocketNotifier>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <atspi/atspi.h>
#include <functional>
#include <gio/gio.h>
#include <unistd.h>
#include <utility>

namespace {

// Holds one reference of a GObject the bus library handed out.
template<class T> class Ref
{
public:
    Ref() = default;
    explicit Ref(T *object) : m_object(object) { }
    ~Ref() { reset(); }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    Ref(Ref &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) { }
    Ref &operator=(Ref &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    void reset()
    {
        if (m_object)
            g_object_unref(m_object);
        m_object = nullptr;
    }
    T *get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T *m_object = nullptr;
};

// Errors of the bus are answered by "nothing here": the caller only needs to know that.
struct Error
{
    GError *error = nullptr;
    ~Error() { clear(); }
    void clear()
    {
        if (error)
            g_error_free(error);
        error = nullptr;
    }
    GError **operator&() { return &error; }
    explicit operator bool() const { return error != nullptr; }
};

// A program that does not answer within this time is skipped: the lookup runs on the window's
// thread, and the default of the bus library would freeze the program for seconds.
constexpr int kCallTimeoutMs = 400;
constexpr int kMaxDepth = 40;
// How far a character's box may miss the point: rounding of the two answers.
constexpr int kSlack = 1;

// Without a session bus (nor a given accessibility bus) the bus libraries would start one of
// their own for the display and leave it running: then there is simply no bus to ask.
bool haveSessionBus()
{
    return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
        || qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
}

bool initialiseBus()
{
    static const bool ready = [] {
        if (!haveSessionBus() || atspi_init() < 0)
            return false;
        atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs * 5);
        return true;
    }();
    return ready;
}

bool hasState(AtspiAccessible *object, AtspiStateType state)
{
    AtspiStateSet *set = atspi_accessible_get_state_set(object);
    if (!set)
        return false;
    const bool has = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return has;
}

bool contains(AtspiAccessible *object, QPoint p)
{
    Ref<AtspiComponent> component(atspi_accessible_get_component_iface(object));
    if (!component)
        return false;
    Error error;
    return atspi_component_contains(component.get(), p.x(), p.y(), ATSPI_COORD_TYPE_SCREEN, &error)
        && !error;
}

// The top-level window of the program under the point: the active one when several of the
// program's windows hold the point, else the first showing one.
Ref<AtspiAccessible> windowAt(QPoint p, unsigned int pid)
{
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return {};
    const unsigned int self = unsigned(getpid());
    Ref<AtspiAccessible> found;
    Error error;
    const int apps = atspi_accessible_get_child_count(desktop.get(), &error);
    for (int i = 0; i < apps; ++i) {
        error.clear();
        Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
        if (!app)
            continue;
        error.clear();
        const unsigned int appPid = atspi_accessible_get_process_id(app.get(), &error);
        // Our own windows show what was picked: reading them back would only echo it.
        if (error || appPid == self || (pid != 0 && appPid != pid))
            continue;
        error.clear();
        const int windows = atspi_accessible_get_child_count(app.get(), &error);
        for (int w = 0; w < windows; ++w) {
            error.clear();
            Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(app.get(), w, &error));
            if (!window || !hasState(window.get(), ATSPI_STATE_SHOWING)
                || !contains(window.get(), p))
                continue;
            if (hasState(window.get(), ATSPI_STATE_ACTIVE))
                return window;
            if (!found)
                found = std::move(window);
        }
    }
    return found;
}

// The deepest object under the point that has a Text interface.
Ref<AtspiText> textUnder(Ref<AtspiAccessible> object, QPoint p)
{
    Ref<AtspiText> text;
    for (int depth = 0; object && depth < kMaxDepth; ++depth) {
        if (AtspiText *t = atspi_accessible_get_text_iface(object.get()))
            text = Ref<AtspiText>(t);
        Ref<AtspiComponent> component(atspi_accessible_get_component_iface(object.get()));
        if (!component)
            break;
        Error error;
        Ref<AtspiAccessible> child(atspi_component_get_accessible_at_point(
            component.get(), p.x(), p.y(), ATSPI_COORD_TYPE_SCREEN, &error));
        if (!child || child.get() == object.get())
            break;
        object = std::move(child);
    }
    return text;
}

QString takeText(gchar *utf8)
{
    QString text = QString::fromUtf8(utf8);
    g_free(utf8);
    return text;
}

// The UTF-16 index of a character offset of the bus (which counts characters).
int utf16Index(const QString &text, int characters)
{
    int index = 0;
    for (int i = 0; i < characters && index < text.size(); ++i)
        index += (text.at(index).isHighSurrogate() && index + 1 < text.size()) ? 2 : 1;
    return index;
}

std::optional<AtspiPickupSource::Found> rangeAround(AtspiText *text, int offset,
                                                    AtspiTextGranularity granularity)
{
    Error error;
    AtspiTextRange *range = atspi_text_get_string_at_offset(text, offset, granularity, &error);
    if (!range)
        return std::nullopt;
    std::optional<AtspiPickupSource::Found> found;
    if (!error && range->content && range->start_offset <= offset && offset < range->end_offset) {
        const QString content = QString::fromUtf8(range->content);
        found
            = AtspiPickupSource::shaped(content, utf16Index(content, offset - range->start_offset));
    }
    g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
    return found;
}

} // namespace

AtspiPickupSource::AtspiPickupSource(QObject *parent) : PickupSource(parent)
{
    m_dwell.setSingleShot(true);
    connect(&m_dwell, &QTimer::timeout, this, &AtspiPickupSource::dwellElapsed);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &AtspiPickupSource::poll);
    // Our own connection: the pointer and the selection are watched the same way whatever the
    // toolkit's platform is, and its events are read only here.
    auto *display = XOpenDisplay(nullptr);
    m_display = display;
    if (!display)
        return;
    int event = 0, error = 0, major = 5, minor = 0;
    if (!XFixesQueryExtension(display, &m_fixesEvent, &error)
        || !XFixesQueryVersion(display, &major, &minor))
        m_fixesEvent = -1;
    // Raw events reach the root window since XInput 2.1 even while another program grabs the
    // pointer (a drag, a menu).
    major = 2;
    minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &m_xiOpcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || major < 2
        || (major == 2 && minor < 1))
        m_xiOpcode = -1;
    m_notifier
        = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &AtspiPickupSource::readXEvents);
}

AtspiPickupSource::~AtspiPickupSource()
{
    release();
    m_notifier.reset();
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

void AtspiPickupSource::start(int intervalMs)
{
    m_interval = effectiveInterval(intervalMs);
    m_active = true;
    m_reported = false;
    m_selectionPending = false;
    m_reportedAt = m_lastSeen = QPoint(-1, -1);
    watch(true);
    if (!motionIsAnnounced())
        m_poll.start();
    // The pointer may already rest over text: it is read once the interval has passed.
    m_dwell.start(m_interval);
}

void AtspiPickupSource::setInterval(int intervalMs)
{
    m_interval = effectiveInterval(intervalMs);
    if (m_dwell.isActive())
        m_dwell.start(m_interval);
}

void AtspiPickupSource::release()
{
    m_active = false;
    m_dwell.stop();
    m_poll.stop();
    m_selectionPending = false;
    watch(false);
}

// Motion and selections are asked for only while the capture runs: a released capture gets no
// event at all, and none pile up unread.
void AtspiPickupSource::watch(bool on)
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    if (m_fixesEvent >= 0)
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), XA_PRIMARY,
                                   on ? XFixesSetSelectionOwnerNotifyMask : 0);
    if (m_xiOpcode >= 0) {
        unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
        if (on)
            XISetMask(bits, XI_RawMotion);
        XIEventMask mask {XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    }
    XSync(display, False);
    while (XPending(display)) { // what came before is no new motion nor selection
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == GenericEvent)
            XFreeEventData(display, &event.xcookie);
    }
}

bool AtspiPickupSource::ensureAccessibilityEnabled()
{
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    bool enabled = false;
    GVariant *reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs * 5, nullptr, &error);
    if (reply) {
        GVariant *value = nullptr;
        g_variant_get(reply, "(v)", &value);
        enabled = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)
            && g_variant_get_boolean(value);
        if (value)
            g_variant_unref(value);
        g_variant_unref(reply);
        if (!enabled) {
            reply = g_dbus_connection_call_sync(
                bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)),
                nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs * 5, nullptr, &error);
            enabled = reply != nullptr;
            if (reply)
                g_variant_unref(reply);
        }
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return enabled;
}

std::optional<AtspiPickupSource::Found> AtspiPickupSource::textAt(QPoint p)
{
    if (!initialiseBus())
        return std::nullopt;
    unsigned long window = 0;
    pointer(&window);
    Ref<AtspiAccessible> top = windowAt(p, processAt(window));
    if (!top)
        return std::nullopt;
    Ref<AtspiText> text = textUnder(std::move(top), p);
    if (!text)
        return std::nullopt;
    Error error;
    const int offset
        = atspi_text_get_offset_at_point(text.get(), p.x(), p.y(), ATSPI_COORD_TYPE_SCREEN, &error);
    if (error || offset < 0)
        return std::nullopt;
    // Below the last line the toolkits answer with the last character: only a character whose
    // box holds the point counts.
    error.clear();
    AtspiRect *box
        = atspi_text_get_character_extents(text.get(), offset, ATSPI_COORD_TYPE_SCREEN, &error);
    if (!box)
        return std::nullopt;
    const QRect extents(box->x, box->y, box->width, box->height);
    g_free(box);
    if (error || !extents.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(p))
        return std::nullopt;
    if (auto found = rangeAround(text.get(), offset, ATSPI_TEXT_GRANULARITY_SENTENCE))
        return found;
    if (auto found = rangeAround(text.get(), offset, ATSPI_TEXT_GRANULARITY_LINE))
        return found;
    // Toolkits without sentences or lines: the text near the point.
    error.clear();
    const int from = qMax(0, offset - kMaxSentence / 2);
    const QString near
        = takeText(atspi_text_get_text(text.get(), from, from + kMaxSentence, &error));
    if (error)
        return std::nullopt;
    return shaped(near, utf16Index(near, offset - from));
}

std::optional<AtspiPickupSource::Found> AtspiPickupSource::shaped(const QString &text, int loc)
{
    QString sentence = text;
    if (loc < 0 || loc > sentence.size())
        return std::nullopt;
    if (sentence.size() > kMaxSentence) {
        int from = qBound(0, loc - kMaxSentence / 2, int(sentence.size()) - kMaxSentence);
        if (from > 0 && sentence.at(from).isLowSurrogate())
            --from;
        sentence = sentence.mid(from, kMaxSentence);
        loc -= from;
    }
    int lead = 0;
    while (lead < sentence.size() && sentence.at(lead).isSpace())
        ++lead;
    sentence = sentence.mid(lead);
    loc = qMax(0, loc - lead);
    while (!sentence.isEmpty() && sentence.back().isSpace())
        sentence.chop(1);
    if (sentence.isEmpty())
        return std::nullopt;
    return Found {sentence, qMin(loc, int(sentence.size()))};
}

std::optional<QPoint> AtspiPickupSource::pointer(unsigned long *window)
{
    *window = 0;
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return QCursor::pos();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                       &mask))
        return std::nullopt; // on another screen of the display
    *window = child;
    return QPoint(rootX, rootY);
}

// The process that owns the top-level window under the pointer, from _NET_WM_PID of the window
// or of the client inside a window manager's frame; 0 when none says so (every program is asked).
unsigned int AtspiPickupSource::processAt(unsigned long window)
{
    auto *display = static_cast<Display *>(m_display);
    if (!display || !window)
        return 0;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0)
        return 0;
    auto pidOf = [&](Window w) -> unsigned int {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        unsigned int pid = 0;
        if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data)
                == Success
            && data) {
            if (format == 32 && items == 1)
                pid = unsigned(*reinterpret_cast<unsigned long *>(data));
            XFree(data);
        }
        return pid;
    };
    if (const unsigned int pid = pidOf(window))
        return pid;
    // A frame of the window manager: the client is one or two levels down.
    std::function<unsigned int(Window, int)> search = [&](Window w, int depth) -> unsigned int {
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count))
            return 0;
        unsigned int pid = 0;
        for (unsigned int i = 0; i < count && !pid; ++i) {
            pid = pidOf(children[i]);
            if (!pid && depth > 0)
                pid = search(children[i], depth - 1);
        }
        if (children)
            XFree(children);
        return pid;
    };
    return search(window, 1);
}

// Reads what the X server announced: pointer motion, and every new selection anywhere on the
// screen (a program re-announces itself as the owner each time its selection changes), which
// waits for the next rest of the pointer. Also called after each request that waits for a
// reply, since Xlib then queues the events that came with it where the notifier cannot see them.
void AtspiPickupSource::readXEvents()
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return;
    bool motion = false, selection = false;
    const auto drain = [&] {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == GenericEvent && event.xcookie.extension == m_xiOpcode
                && event.xcookie.evtype == XI_RawMotion) {
                motion = true;
            } else if (m_fixesEvent >= 0 && event.type == m_fixesEvent + XFixesSelectionNotify
                       && reinterpret_cast<XFixesSelectionNotifyEvent *>(&event)->owner != 0) {
                selection = true;
            }
        }
    };
    drain();
    if (!m_active)
        return;
    // Once the pointer has left the place last read, coming back to it reads it again.
    if (motion && m_reported) {
        unsigned long window = 0;
        const std::optional<QPoint> at = pointer(&window);
        if (at && *at != m_reportedAt)
            m_reported = false;
        drain();
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Our own pickup line selected by the child: nothing new on the screen.
    if (selection && clipboard && !clipboard->ownsSelection()) {
        m_selectionPending = true;
        m_reported = false;
        motion = true;
    }
    if (motion)
        moved();
}

void AtspiPickupSource::moved()
{
    m_dwell.start(m_interval);
}

// Without XInput 2 the position is compared instead; a change counts as motion.
void AtspiPickupSource::poll()
{
    readXEvents();
    unsigned long window = 0;
    const std::optional<QPoint> at = pointer(&window);
    if (at && *at != m_lastSeen) {
        m_lastSeen = *at;
        if (*at != m_reportedAt)
            m_reported = false;
        moved();
    }
}

void AtspiPickupSource::dwellElapsed()
{
    if (!m_active || m_looking)
        return;
    readXEvents();
    if (m_dwell.isActive()) // it moved after all
        return;
    unsigned long window = 0;
    const std::optional<QPoint> at = pointer(&window);
    readXEvents();
    if (!at || m_dwell.isActive())
        return;
    // A nudge that never left the pixel read last is still the same resting place.
    if (m_reported && *at == m_reportedAt && !m_selectionPending)
        return;
    m_reported = true;
    m_reportedAt = *at;

    std::optional<Found> found;
    m_looking = true;
    // The bus is woken at the first rest, not at the start: switching it on can take a tenth of
    // a second (the bus launcher starts), which the main window's opening need not wait for.
    if (!m_busAsked) {
        m_busAsked = true;
        ensureAccessibilityEnabled();
        initialiseBus();
    }
    if (m_selectionPending) {
        m_selectionPending = false;
        if (const QClipboard *clipboard = QGuiApplication::clipboard())
            found = shaped(clipboard->text(QClipboard::Selection), 0);
    }
    if (!found) // no selection, or one that was cleared
        found = textAt(*at);
    m_looking = false;
    readXEvents();
    // Released while the bus was asked (a handler ran in between): report nothing.
    if (found && m_active)
        Q_EMIT QueryWord(at->x(), at->y(), found->sentence, found->loc);
}
