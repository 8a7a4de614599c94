// The session log's events on the window's thread, in a child's memory file that holds a year of
// history: a change of window (the stay before ends, the next begins), a finished set of sums,
// a login with its logout.

#include "memory/sessionlog.h"
#include "memoryhistory.h"
#include "platform/clock.h"
#include "yearhistory.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

QString g_folder;

void BM_ChangeWindow(benchmark::State &state)
{
    FixedClock clock;
    SessionLog log(clock);
    log.open(g_folder);
    log.beginSession();
    int i = 0;
    for (auto _ : state) {
        if (!log.beginActivity(i++ % 2 ? Activity::Quiz : Activity::Main))
            state.SkipWithError("not logged");
        clock.at = clock.at.addSecs(1);
    }
}
BENCHMARK(BM_ChangeWindow)->Unit(benchmark::kMicrosecond);

void BM_ArithmeticScore(benchmark::State &state)
{
    FixedClock clock;
    SessionLog log(clock);
    log.open(g_folder);
    for (auto _ : state)
        if (!log.recordArithmetic(QStringLiteral("practice"), 18, 20))
            state.SkipWithError("not logged");
}
BENCHMARK(BM_ArithmeticScore)->Unit(benchmark::kMicrosecond);

void BM_LoginLogout(benchmark::State &state)
{
    FixedClock clock;
    SessionLog log(clock);
    log.open(g_folder);
    for (auto _ : state) {
        log.beginSession();
        log.beginActivity(Activity::Main);
        if (!log.endSession())
            state.SkipWithError("not logged");
    }
    state.counters["events"] = 3;
}
BENCHMARK(BM_LoginLogout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnHistory(argc, argv, g_folder,
                        [](const QString &folder) { return makeYearHistory(folder, historyEnd()); });
}
