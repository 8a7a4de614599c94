// The parent's report for a child with a year behind: 365 days, 100,000 reviews, 2,000
// sessions. What opening the window costs: the figures read from the memory file, the window
// made, shown and painted once (charts included).
//   bench_report [benchmark options]
//   bench_report --write-history USERFOLDER   writes the year into a user folder and ends

#include "memoryhistory.h"
#include "platform/clock.h"
#include "report/reportfigures.h"
#include "report/reportwindow.h"
#include "yearhistory.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

QString g_folder;

void BM_Figures(benchmark::State &state)
{
    const FixedClock clock;
    int known = 0;
    for (auto _ : state)
        known = ReportFigures::forChild(QStringLiteral("child"), g_folder, clock.now()).now().fresh;
    state.counters["new"] = known;
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond);

void BM_OpenWindow(benchmark::State &state)
{
    FixedClock clock;
    for (auto _ : state) {
        ReportWindow::Deps deps;
        deps.children = {{QStringLiteral("child"), g_folder}};
        deps.clock = &clock;
        ReportWindow window(deps);
        window.show();
        // The first paint, as the parent sees it.
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--write-history")
        return makeYearHistory(QString::fromLocal8Bit(argv[2]), QDateTime::currentDateTime()) ? 0
                                                                                              : 1;
    return runOnHistory(argc, argv, g_folder,
                        [](const QString &folder) { return makeYearHistory(folder, historyEnd()); });
}
