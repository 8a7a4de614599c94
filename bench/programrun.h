#pragma once

#include <QList>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// The real program, run the way a family computer runs it: its own X server (Xvfb, 1280 x 1024,
// black root) and session bus, a program folder of its own (the executable copied, the data of
// the given program folder linked) with one user, and HOME and the XDG folders in a temporary
// folder, so that nothing of the machine's own session is read or written.
class ProgramRun
{
public:
    struct Window
    {
        unsigned long id = 0;
        QString title;
        QRect frame; // on the screen
    };
    struct Usage
    {
        long long wakeups = 0; // voluntary and involuntary context switches of all threads
        long long involuntary = 0; // the involuntary ones among them
        double cpuSeconds = 0; // user + system time of all threads
        QMap<QString, long long> threads; // wakeups by thread ("name tid")
    };

    static constexpr auto kUser = u"宝宝";

    // sourceProgram: a program folder with the executable "miroka" and the generated data.
    explicit ProgramRun(QString sourceProgram);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // Starts the X server and the bus, and lays out the program folder with the user, whose
    // settings have the pickup default as given; the parent file forbids the lock at start
    // unless lockAtStart. False (with error()) when anything is missing.
    bool prepare(bool pickupDefault, bool lockAtStart = true);
    QString error() const { return m_error; }

    // Starts the program with the argument ("" for none, "-k" to log the user in by itself).
    bool launch(const QString &argument);
    qint64 pid() const;
    // Ends the program (it ignores a plain close while locked: SIGTERM runs its shutdown).
    void stop();

    // Waits for a shown top-level window whose title satisfies the test, polling every
    // millisecond; nothing after timeoutMs.
    std::optional<Window> waitForWindow(const std::function<bool(const QString &)> &title,
                                        int timeoutMs);
    // Waits until the patch of the screen holds something other than black (the window has been
    // drawn); false after timeoutMs.
    bool waitUntilDrawn(const QRect &patch, int timeoutMs);
    // Every shown top-level window.
    QList<Window> windows();

    void pressEnter();
    void click(QPoint at);

    // What the program and all its threads have used so far, threads that ended included as far
    // as an earlier call saw them: call it often (every 100 ms) while measuring.
    Usage usage() const;

    // A PNG of the whole screen (for looking at what was measured).
    bool screenshot(const QString &path);

private:
    QString m_source;
    QTemporaryDir m_home;
    QString m_program; // the program folder the run uses
    QProcess m_x;
    QProcess m_bus;
    QProcess m_miroka;
    void *m_display = nullptr;
    QString m_error;
    // Context switches of every thread seen, by thread id: a thread's count lives in its own
    // /proc entry, which goes when the thread ends.
    struct Switches
    {
        QString name;
        long long voluntary = 0;
        long long involuntary = 0;
    };
    mutable QMap<QString, Switches> m_switches;
};
