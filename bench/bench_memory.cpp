// A child with 3,000 characters known and 100,000 reviews behind: recording one more review, as
// the quiz does on the window's thread, and today's review list, as the main window asks it.

#include "memory/reviewqueue.h"
#include "memoryhistory.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCharacters = 3000;
constexpr int kReviews = 100000;

// The history, made once by main() before the benchmarks run.
QString g_folder;

void BM_RecordReview(benchmark::State &state)
{
    FixedClock clock;
    MemoryStore store(clock);
    store.open(g_folder);
    QRandomGenerator random(7);
    for (auto _ : state) {
        const QString character(QChar(char16_t(0x4e00 + random.bounded(kCharacters))));
        if (!store.recordReview(character, Rating::Good, ReviewSource::Quiz))
            state.SkipWithError("the review was not recorded");
        clock.at = clock.at.addSecs(1);
    }
}
BENCHMARK(BM_RecordReview)->Unit(benchmark::kMicrosecond);

// Stepping in the main window over characters already met: nothing to write.
void BM_RecordExposure(benchmark::State &state)
{
    FixedClock clock;
    MemoryStore store(clock);
    store.open(g_folder);
    int i = 0;
    for (auto _ : state)
        store.recordExposure(QString(QChar(char16_t(0x4e00 + i++ % kCharacters))));
}
BENCHMARK(BM_RecordExposure)->Unit(benchmark::kMicrosecond);

// Today's list range(0) days after the last day of the history, nothing reviewed yet that day:
// a month's pause leaves many characters due, ten years all of them.
void BM_DueList(benchmark::State &state)
{
    FixedClock clock;
    clock.at = clock.at.addDays(state.range(0));
    MemoryStore store(clock);
    store.open(g_folder);
    ReviewQueue queue(store, clock);
    qsizetype listed = 0;
    for (auto _ : state)
        listed = queue.today().size();
    state.counters["listed"] = double(listed);
    state.counters["due_all"] = double(store.dueOn(clock.at.date(), kCharacters).size());
}
BENCHMARK(BM_DueList)->Arg(1)->Arg(30)->Arg(3650)->Unit(benchmark::kMicrosecond);

// What a login pays: opening the child's memory, its check of every page included.
void BM_OpenMemory(benchmark::State &state)
{
    FixedClock clock;
    for (auto _ : state) {
        MemoryStore store(clock);
        if (store.open(g_folder).outcome != MemoryDatabase::Outcome::Opened)
            state.SkipWithError("not opened");
    }
}
BENCHMARK(BM_OpenMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnHistory(argc, argv, g_folder,
                        [](const QString &folder) { return makeMemoryHistory(folder, kCharacters, kReviews, historyEnd()); });
}
