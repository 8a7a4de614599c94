// The lesson strip's shownText for lessons of growing length, from its start and its end: the
// time must not grow with the lesson. Run offscreen: QT_QPA_PLATFORM=offscreen.

#include "app/striplabel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void shownText(benchmark::State &state, Qt::Alignment side)
{
    StripLabel label;
    label.resize(150, 24);
    label.setAlignment(side | Qt::AlignVCenter);
    label.setText(QString(state.range(0), QChar(u'水')));
    for (auto _ : state)
        benchmark::DoNotOptimize(label.shownText());
}

void BM_ShownTextFromTheStart(benchmark::State &state)
{
    shownText(state, Qt::AlignLeft);
}
void BM_ShownTextFromTheEnd(benchmark::State &state)
{
    shownText(state, Qt::AlignRight);
}

} // namespace

BENCHMARK(BM_ShownTextFromTheStart)->Arg(30)->Arg(30000)->Arg(25 * 1024 * 1024);
BENCHMARK(BM_ShownTextFromTheEnd)->Arg(30)->Arg(30000)->Arg(25 * 1024 * 1024);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
