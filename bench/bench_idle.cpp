// What the idle program costs: starts the real program (under its own Xvfb, with a user logged
// in by "-k"), leaves it untouched and counts its wakeups (voluntary and involuntary context
// switches of all its threads, those that ended during the measurement included) and CPU time,
// for the main window alone, with the dictionary window open, with the pickup switched off in
// the user's settings, and with the parental lock open from the start (its program guard scans
// the process list every 500 ms while it is closed).
//   bench_idle [PROGRAM_FOLDER] [SECONDS] [SCREENSHOT_FOLDER]
#include "programrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Where "汉语词典" lies in the main window: its place in the learning area, below the menu bar.
constexpr QPoint kDictionarySwitch(14, 187);
constexpr int kMenuBarHeight = 23;
// After the login: the skin timer (5 s) has fired and the sound device, opened for a moment once
// the login window was shown, has been closed again.
constexpr int kSettleMs = 8000;

bool isMainWindow(const QString &title)
{
    return title.endsWith(u"- Miroka") && !title.startsWith(u"登录");
}

void measure(ProgramRun &run, const char *what, int seconds)
{
    const ProgramRun::Usage before = run.usage();
    QElapsedTimer t;
    t.start();
    // Often enough that a thread which ends in between leaves its count behind.
    while (t.elapsed() < seconds * 1000LL) {
        QThread::msleep(100);
        run.usage();
    }
    const ProgramRun::Usage after = run.usage();
    const double elapsed = double(t.elapsed()) / 1000;
    std::printf("%-34s %7.2f wakeups/s   CPU %6.3f %%  (%lld wakeups, %lld involuntary, %.2f s "
                "CPU in %.1f s)\n",
                what, double(after.wakeups - before.wakeups) / elapsed,
                100 * (after.cpuSeconds - before.cpuSeconds) / elapsed,
                after.wakeups - before.wakeups, after.involuntary - before.involuntary,
                after.cpuSeconds - before.cpuSeconds, elapsed);
    // Where they come from: every thread that woke.
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
        const long long woke = it.value() - before.threads.value(it.key());
        if (woke > 0)
            std::printf("    %-30s %7.2f /s\n", qPrintable(it.key()), double(woke) / elapsed);
    }
    std::fflush(stdout);
}

bool startLoggedIn(ProgramRun &run, bool pickup, bool lock, std::optional<ProgramRun::Window> *main)
{
    if (!run.prepare(pickup, lock) || !run.launch(u"-k"_s)) {
        std::fprintf(stderr, "%s\n", qPrintable(run.error()));
        return false;
    }
    *main = run.waitForWindow(isMainWindow, 40000);
    if (!*main) {
        std::fprintf(stderr, "the main window did not open\n");
        return false;
    }
    QThread::msleep(kSettleMs);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString program = args.value(1, QStringLiteral(MIROKA_PROGRAM_DIR));
    const int seconds = args.value(2, u"30"_s).toInt();
    const QString shots = args.value(3);

    std::printf("idle for %d s each, program %s\n", seconds, qPrintable(program));
    {
        ProgramRun run(program);
        std::optional<ProgramRun::Window> main;
        if (!startLoggedIn(run, true, true, &main))
            return 1;
        measure(run, "main window, pickup on", seconds);
        if (!shots.isEmpty())
            run.screenshot(QDir(shots).filePath(u"idle-main.png"_s));
        run.click(main->frame.topLeft() + kDictionarySwitch + QPoint(0, kMenuBarHeight));
        if (!run.waitForWindow([](const QString &t) { return t.endsWith(u"-汉语词典"); }, 5000)) {
            std::fprintf(stderr, "the dictionary window did not open\n");
            if (!shots.isEmpty())
                run.screenshot(QDir(shots).filePath(u"idle-nodictionary.png"_s));
            return 1;
        }
        QThread::msleep(kSettleMs);
        measure(run, "dictionary window open, pickup on", seconds);
        if (!shots.isEmpty())
            run.screenshot(QDir(shots).filePath(u"idle-dictionary.png"_s));
    }
    {
        ProgramRun run(program);
        std::optional<ProgramRun::Window> main;
        if (!startLoggedIn(run, false, true, &main))
            return 1;
        measure(run, "main window, pickup off", seconds);
    }
    {
        ProgramRun run(program);
        std::optional<ProgramRun::Window> main;
        if (!startLoggedIn(run, true, false, &main))
            return 1;
        measure(run, "main window, pickup on, lock open", seconds);
    }
    return 0;
}
