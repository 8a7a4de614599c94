/*
 * Runs the real program inside a private X server and session bus so that benchmarks can drive and
 * measure it. prepare must come first. It lays out a program folder in a temporary home, starts
 * Xvfb and dbus-daemon, reads the display number and bus address from their first output lines,
 * opens an Xlib connection and builds the environment that launch gives the program. While the
 * program runs, windows, waitForWindow and waitUntilDrawn watch the screen through that
 * connection, pressEnter and click send synthetic input through XTest, and usage reads counters
 * from /proc.
 */
#include "programrun.h"

#include "core/usertable.h"
#include "lock/parentfile.h"
#include "settings/usersettings.h"
#include "text/textfile.h"
#include "users/usernames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the first line a started process writes, trimmed. It gives an empty array when the process
// does not start within 5 s or writes no whole line within about 10 s, and prepare treats empty as
// failure.
QByteArray firstLine(QProcess &p)
{
    if (!p.waitForStarted(5000))
        return {};
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < 10000)
        p.waitForReadyRead(100);
    return p.readLine().trimmed();
}

// Sends SIGTERM first and kills a process still running after 10 s; a process never started or
// already ended is left alone.
void end(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

// The header holds the connection as void *, without Xlib's types; this casts it back.
Display *display(void *d)
{
    return static_cast<Display *>(d);
}

// Reads _NET_WM_NAME as UTF8_STRING, at most 1024 32-bit units (4096 bytes); a window without that
// property gets an empty title.
QString titleOf(Display *d, ::Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    QString title;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data)
            == Success
        && data) {
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
        XFree(data);
    }
    return title;
}

} // namespace

ProgramRun::ProgramRun(QString sourceProgram) : m_source(std::move(sourceProgram))
{
}

// The program is ended first, while its display and bus still exist; the Xlib connection is closed
// before the X server it talks to ends.
ProgramRun::~ProgramRun()
{
    stop();
    if (m_display)
        XCloseDisplay(display(m_display));
    end(m_bus);
    end(m_x);
}

bool ProgramRun::prepare(bool pickupDefault, bool lockAtStart)
{
    if (!m_home.isValid())
        return m_error = u"no temporary folder"_s, false;
    const QDir source(m_source);
    if (!QFileInfo(source.filePath(u"miroka"_s)).isExecutable()
        || !QFileInfo::exists(source.filePath(u"ciyu"_s)))
        return m_error = u"no program with its data in %1 (scripts/data.sh)"_s.arg(m_source), false;

    // The executable is copied: the program finds its folder through its own path.
    const QDir home(m_home.path());
    // program/user is made empty here, and the linking loop below skips the source's own user
    // folder, so the run has only the one user written below.
    home.mkpath(u"program/user"_s);
    home.mkpath(u"runtime"_s);
    // The runtime folder is owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(u"runtime"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_program = home.filePath(u"program"_s);
    if (!QFile::copy(source.filePath(u"miroka"_s), QDir(m_program).filePath(u"miroka"_s)))
        return m_error = u"cannot copy the executable"_s, false;
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.fileName() == u"miroka" || entry.fileName() == u"user")
            continue;
        QFile::link(entry.absoluteFilePath(), QDir(m_program).filePath(entry.fileName()));
    }
    const QString name = QString::fromUtf16(kUser);
    TextFile::appendLine(UserTable::listFilePath(m_program), UserTable::lineOf({name, QString()}));
    const QString folder = UserNames::folderOf(m_program, name);
    QDir().mkpath(folder);
    SettingsRecord settings = SettingsRecord::defaults();
    settings.pickupDefault = pickupDefault;
    if (!UserSettings::SaveUserSettings(settings, UserSettings::filePath(folder, name), QString()))
        return m_error = u"cannot write the settings"_s, false;
    // With lockAtStart no parent file is written at all; without it, a parent file forbidding the
    // lock is saved.
    if (!lockAtStart) {
        ParentFile parent;
        parent.lockForbidden = true;
        if (!parent.save(ParentFile::filePath(m_program)))
            return m_error = u"cannot write the parent file"_s, false;
    }

    m_x.setProgram(u"Xvfb"_s);
    // -displayfd 1 makes Xvfb pick a free display and write its number on stdout, which firstLine
    // reads. -br gives the black root that waitUntilDrawn relies on, and -noreset keeps the server
    // from resetting when its last client leaves.
    m_x.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-br"_s,
                      u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
    m_x.start();
    const QByteArray number = firstLine(m_x);
    if (number.isEmpty())
        return m_error = u"Xvfb did not start"_s, false;
    // A number such as 99 becomes the name :99, which serves both for this connection and as the
    // program's DISPLAY.
    const QByteArray displayName = ":" + number;
    m_display = XOpenDisplay(displayName.constData());
    // A window the program closes between listing and asking about it is no reason to end:
    // Xlib's own handler would exit the benchmark.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    if (!m_display)
        return m_error = u"cannot open the display"_s, false;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, QString::fromLatin1(displayName));
    env.insert(u"HOME"_s, m_home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
    env.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // A device that mixes as a real one does, so that an open device shows in the count.
    if (!env.contains(u"SDL_AUDIODRIVER"_s))
        env.insert(u"SDL_AUDIODRIVER"_s, u"dummy"_s);
    // Addresses of the machine's own session are dropped, so neither the bus nor the program can
    // reach it.
    for (const QString &gone : {u"AT_SPI_BUS_ADDRESS"_s, u"SESSION_MANAGER"_s, u"WAYLAND_DISPLAY"_s,
                                u"DBUS_SESSION_BUS_ADDRESS"_s})
        env.remove(gone);
    m_bus.setProcessEnvironment(env);
    m_bus.setProgram(u"dbus-daemon"_s);
    m_bus.setArguments({u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    m_bus.start();
    // --print-address=1 writes the new bus address on stdout; it becomes the program's
    // DBUS_SESSION_BUS_ADDRESS, and the bus itself runs without one.
    const QByteArray address = firstLine(m_bus);
    if (address.isEmpty())
        return m_error = u"dbus-daemon did not start"_s, false;
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, QString::fromLatin1(address));
    m_miroka.setProcessEnvironment(env);
    // The program's stderr shows in the benchmark's output and its stdout is discarded.
    m_miroka.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_miroka.setStandardOutputFile(QProcess::nullDevice());
    return true;
}

bool ProgramRun::launch(const QString &argument)
{
    m_miroka.setProgram(QDir(m_program).filePath(u"miroka"_s));
    // An empty argument means no arguments at all, not one empty string.
    m_miroka.setArguments(argument.isEmpty() ? QStringList() : QStringList {argument});
    m_miroka.start();
    if (!m_miroka.waitForStarted(5000))
        return m_error = u"the program did not start"_s, false;
    return true;
}

qint64 ProgramRun::pid() const
{
    return m_miroka.processId();
}

void ProgramRun::stop()
{
    end(m_miroka);
}

QList<ProgramRun::Window> ProgramRun::windows()
{
    QList<Window> found;
    Display *d = display(m_display);
    if (!d)
        return found;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the root's direct children, the top-level windows, from bottom to top.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        // Windows that are not viewable, or whose attributes cannot be read because they closed
        // meanwhile, are skipped.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        // The geometry is relative to the parent, here the root, so the frame is in screen
        // coordinates.
        found.append({children[i], titleOf(d, children[i]), QRect(a.x, a.y, a.width, a.height)});
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<ProgramRun::Window>
ProgramRun::waitForWindow(const std::function<bool(const QString &)> &title, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The do/while checks the windows once even with a zero timeout; the first match in stacking
    // order wins.
    do {
        for (const Window &w : windows())
            if (title(w.title))
                return w;
        QThread::usleep(1000);
    } while (t.elapsed() < timeoutMs);
    return std::nullopt;
}

bool ProgramRun::waitUntilDrawn(const QRect &patch, int timeoutMs)
{
    Display *d = display(m_display);
    QElapsedTimer t;
    t.start();
    do {
        // The patch is read from the root, so it shows whatever window covers that area; a patch
        // that does not fit on the screen gives no image and counts as not drawn.
        XImage *image
            = XGetImage(d, DefaultRootWindow(d), patch.x(), patch.y(), unsigned(patch.width()),
                        unsigned(patch.height()), AllPlanes, ZPixmap);
        bool drawn = false;
        if (image) {
            for (int y = 0; y < patch.height() && !drawn; ++y)
                for (int x = 0; x < patch.width() && !drawn; ++x)
                    drawn = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
            XDestroyImage(image);
        }
        if (drawn)
            return true;
        QThread::usleep(1000);
    } while (t.elapsed() < timeoutMs);
    return false;
}

void ProgramRun::pressEnter()
{
    Display *d = display(m_display);
    const KeyCode key = XKeysymToKeycode(d, XK_Return);
    XTestFakeKeyEvent(d, key, True, 0);
    XTestFakeKeyEvent(d, key, False, 0);
    // Without the flush, the fake events could wait in Xlib's output buffer.
    XFlush(d);
}

void ProgramRun::click(QPoint at)
{
    Display *d = display(m_display);
    // Screen -1 means the current screen; the pointer jumps to the absolute point, then button 1
    // is pressed and released there.
    XTestFakeMotionEvent(d, -1, at.x(), at.y(), 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
}

ProgramRun::Usage ProgramRun::usage() const
{
    Usage u;
    const QString proc = u"/proc/%1"_s.arg(pid());
    const QDir tasks(proc + u"/task"_s);
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + u"/status"_s));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        QString name;
        long long voluntary = -1, involuntary = -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:"))
                voluntary = line.mid(24).trimmed().toLongLong();
            else if (line.startsWith("nonvoluntary_ctxt_switches:"))
                involuntary = line.mid(27).trimmed().toLongLong();
        }
        // A thread's stored counts are replaced only when all three fields were read; a thread
        // gone since the listing keeps its last counts, which keeps ended threads in the totals.
        if (!name.isEmpty() && voluntary >= 0 && involuntary >= 0)
            m_switches.insert(task, {name, voluntary, involuntary});
    }
    // The totals cover every thread ever stored, not only the threads listed now.
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
        u.wakeups += it->voluntary + it->involuntary;
        u.involuntary += it->involuntary;
        u.threads.insert(it->name + u' ' + it.key(), it->voluntary + it->involuntary);
    }
    QFile stat(proc + u"/stat"_s);
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // Fields after the command name, which ends with the last ')': utime and stime are the
        // 12th and 13th of them.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            u.cpuSeconds = double(fields[11].toLongLong() + fields[12].toLongLong())
                / double(sysconf(_SC_CLK_TCK));
    }
    return u;
}

bool ProgramRun::screenshot(const QString &path)
{
    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, QString::fromLatin1(DisplayString(display(m_display))));
    import.setProcessEnvironment(env);
    import.start(u"import"_s, {u"-window"_s, u"root"_s, path});
    // The screenshot succeeds only when the tool exits with code 0 within 20 s.
    return import.waitForFinished(20000) && import.exitCode() == 0;
}
