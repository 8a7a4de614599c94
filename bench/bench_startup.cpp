// How long a child waits: launch of the real program (under its own Xvfb) to the login window
// drawn on the screen, and Enter at the login to the main window drawn, over several launches.
// The program's CPU time over the same spans is given too: on a busy machine it tells more than
// the time on the clock.
//   bench_startup [PROGRAM_FOLDER] [LAUNCHES]
#include "programrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The login window takes input once its start-up overlay has gone.
constexpr int kOverlayMs = 10000;

QRect centrePatch(const QRect &r)
{
    return QRect(r.center() - QPoint(8, 8), QSize(16, 16));
}

QString summary(QList<double> ms)
{
    if (ms.isEmpty())
        return u"none"_s;
    std::sort(ms.begin(), ms.end());
    return u"median %1 ms, min %2 ms, max %3 ms"_s.arg(ms[ms.size() / 2], 0, 'f', 1)
        .arg(ms.first(), 0, 'f', 1)
        .arg(ms.last(), 0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString program = args.value(1, QStringLiteral(MIROKA_PROGRAM_DIR));
    const int launches = qMax(1, args.value(2, u"3"_s).toInt());

    QList<double> login, main, loginCpu, mainCpu;
    for (int i = 0; i < launches; ++i) {
        ProgramRun run(program);
        if (!run.prepare(true)) {
            std::fprintf(stderr, "%s\n", qPrintable(run.error()));
            return 1;
        }
        QElapsedTimer t;
        t.start();
        if (!run.launch(QString()))
            return 1;
        const auto window = run.waitForWindow(
            [](const QString &title) { return title.startsWith(u"登录-"); }, 20000);
        if (!window || !run.waitUntilDrawn(centrePatch(window->frame), 20000)) {
            std::fprintf(stderr, "the login window did not show\n");
            return 1;
        }
        login.append(double(t.nsecsElapsed()) / 1e6);
        loginCpu.append(run.usage().cpuSeconds * 1000);

        QThread::msleep(kOverlayMs + 1000);
        // The pointer over the login window gives it the keyboard (no window manager here).
        run.click(window->frame.topLeft() + QPoint(4, 4));
        QThread::msleep(300);
        // The login window is centred and smaller: the main window's corner is its own.
        const double cpuBefore = run.usage().cpuSeconds * 1000;
        t.start();
        run.pressEnter();
        const auto mainWindow = run.waitForWindow(
            [](const QString &title) {
                return title.endsWith(u"- Miroka") && !title.startsWith(u"登录");
            },
            20000);
        if (!mainWindow
            || !run.waitUntilDrawn(QRect(mainWindow->frame.topLeft() + QPoint(2, 2), QSize(6, 6)),
                                   20000)) {
            std::fprintf(stderr, "the main window did not show\n");
            return 1;
        }
        main.append(double(t.nsecsElapsed()) / 1e6);
        mainCpu.append(run.usage().cpuSeconds * 1000 - cpuBefore);
        std::printf(
            "launch %d: login window %.1f ms (CPU %.0f ms), main window %.1f ms after Enter "
            "(CPU %.0f ms)\n",
            i + 1, login.last(), loginCpu.last(), main.last(), mainCpu.last());
        std::fflush(stdout);
    }
    std::printf("launch to login window drawn: %s\n", qPrintable(summary(login)));
    std::printf("Enter to main window drawn:   %s\n", qPrintable(summary(main)));
    std::printf("CPU time to login window:     %s\n", qPrintable(summary(loginCpu)));
    std::printf("CPU time Enter to main:       %s\n", qPrintable(summary(mainCpu)));
    return 0;
}
