/*
 * Reads and changes the screen mode of the active output through XRandR on a lazily opened
 * connection of its own. current reports the crtc's size, the depth of the default screen and the
 * mode's refresh rate. set checks the screen size range, finds a listed mode with the size or
 * creates one, resizes the screen around the crtc change under a server grab, and counts X errors
 * through a temporary handler. The Owned wrappers free every XRandR structure on each return path.
 */
#include "platform/xrandrdisplaymode.h"

#include <QScopeGuard>
#include <QString>
#include <QtGlobal>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// X errors arrive after the call that caused them; this counts them until the next check.
int g_errors = 0;
// Returning 0 lets Xlib carry on instead of ending the program on an error.
int countError(Display *, XErrorEvent *)
{
    ++g_errors;
    return 0;
}

// Frees the XRandR structure with its matching free function; copying is deleted so it cannot be
// freed twice.
template<typename T, void (*Free)(T *)> struct Owned
{
    T *p = nullptr;
    explicit Owned(T *value) : p(value) { }
    ~Owned()
    {
        if (p)
            Free(p);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};
using Resources = Owned<XRRScreenResources, XRRFreeScreenResources>;
using OutputInfo = Owned<XRROutputInfo, XRRFreeOutputInfo>;
using CrtcInfo = Owned<XRRCrtcInfo, XRRFreeCrtcInfo>;

// The pixel clock divided by the pixels in one frame; for example 148500000 / (2200 × 1125) = 60
// Hz. Double scan draws each line twice and interlace shows half the lines per field.
double refreshOf(const XRRModeInfo &mode)
{
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    if (mode.hTotal == 0 || lines == 0)
        return 0;
    return double(mode.dotClock) / (double(mode.hTotal) * lines);
}

// A linear search of the screen's mode list; null when the id is not listed.
const XRRModeInfo *modeInfo(const XRRScreenResources *resources, RRMode id)
{
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id)
            return &resources->modes[i];
    return nullptr;
}

// The output the picture is on: the primary one, else the first connected one with a crtc.
RROutput activeOutput(Display *d, Window root, const XRRScreenResources *resources)
{
    const RROutput primary = XRRGetOutputPrimary(d, root);
    RROutput first = 0;
    for (int i = 0; i < resources->noutput; ++i) {
        OutputInfo info(XRRGetOutputInfo(d, const_cast<XRRScreenResources *>(resources),
                                         resources->outputs[i]));
        // Outputs that are disconnected or have no crtc are skipped, so the primary output is
        // returned only when it shows a picture; the result is 0 when no output does.
        if (!info || info->connection != RR_Connected || info->crtc == 0)
            continue;
        if (resources->outputs[i] == primary)
            return primary;
        if (!first)
            first = resources->outputs[i];
    }
    return first;
}

// A mode of the output with the size, the refresh rate nearest to the one asked for.
RRMode findMode(const XRRScreenResources *resources, const XRROutputInfo *output,
                const DisplayMode::Mode &wanted)
{
    // An id of 0 means no mode with the size was found.
    RRMode best = 0;
    double bestDistance = 0;
    for (int i = 0; i < output->nmode; ++i) {
        const XRRModeInfo *info = modeInfo(resources, output->modes[i]);
        if (!info || int(info->width) != wanted.width || int(info->height) != wanted.height)
            continue;
        const double distance
            = wanted.refreshRate > 0 ? std::abs(refreshOf(*info) - wanted.refreshRate) : 0;
        if (!best || distance < bestDistance) {
            best = info->id;
            bestDistance = distance;
        }
    }
    return best;
}

// A plain timing for a size the output lacks: blanking of about a quarter of the line and a
// twentieth of the frame, the pixel clock giving the refresh rate.
RRMode addMode(Display *d, Window root, RROutput output, const DisplayMode::Mode &wanted)
{
    // Without a rate the new mode runs at 60 Hz; the mode is named like 800x600_60.
    const int refresh = wanted.refreshRate > 0 ? wanted.refreshRate : 60;
    XRRModeInfo info {};
    const QByteArray name
        = QString(QString::number(wanted.width) + u'x' + QString::number(wanted.height) + u'_'
                  + QString::number(refresh))
              .toLatin1();
    info.width = unsigned(wanted.width);
    info.height = unsigned(wanted.height);
    // For 800 × 600 at 60 Hz: hSyncStart 820, hSyncEnd 900, hTotal 1056, vSyncStart 601, vSyncEnd
    // 605, vTotal 628, and a dot clock of 1056 × 628 × 60 = 39790080, which refreshOf turns back
    // into 60 Hz.
    info.hSyncStart = info.width + info.width / 40;
    info.hSyncEnd = info.hSyncStart + info.width / 10;
    info.hTotal = unsigned(std::lround(info.width * 1.32));
    info.vSyncStart = info.height + 1;
    info.vSyncEnd = info.vSyncStart + 4;
    info.vTotal = unsigned(std::lround(info.height * 1.047));
    info.dotClock = static_cast<unsigned long>(double(info.hTotal) * info.vTotal * refresh);
    info.name = const_cast<char *>(name.constData());
    info.nameLength = unsigned(name.size());
    const RRMode id = XRRCreateMode(d, root, &info);
    // The new mode must be added to the output before a crtc driving that output will accept it.
    if (id)
        XRRAddOutputMode(d, output, id);
    return id;
}

} // namespace

XRandrDisplayMode::XRandrDisplayMode(QByteArray displayName) : m_displayName(std::move(displayName))
{
}

XRandrDisplayMode::~XRandrDisplayMode()
{
    if (m_display)
        XCloseDisplay(m_display);
}

Display *XRandrDisplayMode::connection() const
{
    // The connection is tried only once; after a failed open every call returns null.
    if (!m_display && !m_triedToConnect) {
        m_triedToConnect = true;
        m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
    }
    return m_display;
}

bool XRandrDisplayMode::waylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::optional<DisplayMode::Mode> XRandrDisplayMode::current() const
{
    Display *d = connection();
    if (!d)
        return std::nullopt;
    int event = 0, error = 0;
    if (!XRRQueryExtension(d, &event, &error))
        return std::nullopt;
    const Window root = DefaultRootWindow(d);
    Resources resources(XRRGetScreenResourcesCurrent(d, root));
    if (!resources)
        return std::nullopt;
    const RROutput output = activeOutput(d, root, resources.p);
    if (!output)
        return std::nullopt;
    OutputInfo outputInfo(XRRGetOutputInfo(d, resources.p, output));
    CrtcInfo crtc(XRRGetCrtcInfo(d, resources.p, outputInfo->crtc));
    if (!crtc)
        return std::nullopt;
    Mode mode;
    mode.width = int(crtc->width);
    mode.height = int(crtc->height);
    mode.colourDepth = DefaultDepth(d, DefaultScreen(d));
    // When the crtc's mode is not listed the refresh rate keeps Mode's default.
    if (const XRRModeInfo *info = modeInfo(resources.p, crtc->mode))
        mode.refreshRate = int(std::lround(refreshOf(*info)));
    return mode;
}

bool XRandrDisplayMode::set(const Mode &wanted)
{
    if (waylandSession() || wanted.width <= 0 || wanted.height <= 0)
        return false;
    Display *d = connection();
    if (!d)
        return false;
    int event = 0, error = 0;
    if (!XRRQueryExtension(d, &event, &error))
        return false;
    const Window root = DefaultRootWindow(d);
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    // The server rejects screens outside this range, so such a size is refused before anything
    // changes.
    if (!XRRGetScreenSizeRange(d, root, &minWidth, &minHeight, &maxWidth, &maxHeight)
        || wanted.width > maxWidth || wanted.height > maxHeight || wanted.width < minWidth
        || wanted.height < minHeight)
        return false;

    // Errors are counted from here on; the guard syncs first, so errors still queued are counted
    // before the old handler returns.
    g_errors = 0;
    auto previous = XSetErrorHandler(countError);
    const auto restoreHandler = qScopeGuard([&] {
        XSync(d, False);
        XSetErrorHandler(previous);
    });

    Resources resources(XRRGetScreenResourcesCurrent(d, root));
    if (!resources)
        return false;
    const RROutput output = activeOutput(d, root, resources.p);
    if (!output)
        return false;
    OutputInfo outputInfo(XRRGetOutputInfo(d, resources.p, output));
    RRMode id = findMode(resources.p, outputInfo.p, wanted);
    if (!id) {
        id = addMode(d, root, output, wanted);
        // The sync brings any error from creating or adding the mode in before g_errors is
        // checked.
        XSync(d, False);
        if (!id || g_errors)
            return false;
    }
    CrtcInfo crtc(XRRGetCrtcInfo(d, resources.p, outputInfo->crtc));
    if (!crtc)
        return false;
    // Only this output shows a picture: the screen takes the mode's size. With more outputs the
    // screen only grows, so that the others keep their place.
    int others = 0;
    for (int i = 0; i < resources->ncrtc; ++i) {
        if (resources->crtcs[i] == outputInfo->crtc)
            continue;
        CrtcInfo other(XRRGetCrtcInfo(d, resources.p, resources->crtcs[i]));
        if (other && other->mode)
            ++others;
    }
    // Xlib's own idea of the screen size is the one from when the connection opened.
    Window rootReturn = 0;
    int rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(d, root, &rootReturn, &rootX, &rootY, &width, &height, &border, &depth);
    const int oldWidth = int(width);
    const int oldHeight = int(height);
    // With other outputs in use, a crtc at x = 1920 asking for 800 on a 3840 wide screen gives
    // max(3840, 2720) = 3840; alone, the screen takes the mode's width.
    const int newWidth = others ? std::max(oldWidth, crtc->x + wanted.width) : wanted.width;
    const int newHeight = others ? std::max(oldHeight, crtc->y + wanted.height) : wanted.height;
    // The physical size assumes 96 dpi: 800 pixels give 212 mm.
    const auto millimetres = [](int pixels) { return int(std::lround(pixels * 25.4 / 96.0)); };

    // The grab keeps other clients from acting on the screen between the resize and the crtc
    // change.
    XGrabServer(d);
    // The screen must hold the crtc at every moment: grow it before, shrink it after.
    if (newWidth > oldWidth || newHeight > oldHeight)
        XRRSetScreenSize(d, root, std::max(newWidth, oldWidth), std::max(newHeight, oldHeight),
                         millimetres(std::max(newWidth, oldWidth)),
                         millimetres(std::max(newHeight, oldHeight)));
    RROutput outputs[] = {output};
    const Status status
        = XRRSetCrtcConfig(d, resources.p, outputInfo->crtc, CurrentTime, others ? crtc->x : 0,
                           others ? crtc->y : 0, id, crtc->rotation, outputs, 1);
    // The screen shrinks only after the crtc has its new mode; if the change failed, any earlier
    // growth stays.
    if (status == RRSetConfigSuccess && (newWidth != oldWidth || newHeight != oldHeight))
        XRRSetScreenSize(d, root, newWidth, newHeight, millimetres(newWidth),
                         millimetres(newHeight));
    XUngrabServer(d);
    XSync(d, False);
    // Errors counted during the change also make it a failure, even when the crtc call itself
    // reported success.
    return status == RRSetConfigSuccess && g_errors == 0;
}
