// What one pass of the program guard's process listing costs on this machine: the first
// listing, which reads every process in full, and the steady one, which reads only what is new
// and looks at the executables of the user's own programs. Processor time per listing.

#include "platform/procprocesstable.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FirstListing(benchmark::State &state)
{
    qsizetype count = 0;
    for (auto _ : state) {
        ProcProcessTable table;
        count = table.list().size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = double(count);
}
BENCHMARK(BM_FirstListing)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_SteadyListing(benchmark::State &state)
{
    ProcProcessTable table;
    table.list();
    qsizetype count = 0;
    for (auto _ : state) {
        count = table.list().size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = double(count);
}
BENCHMARK(BM_SteadyListing)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
