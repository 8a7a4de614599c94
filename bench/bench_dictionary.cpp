// Word lookups, details and stroke lists on the generated database (the container "ciyu" of the
// program folder, which scripts/data.sh makes), and the cost of opening it at start-up.

#include "language/dictionary.h"
#include "speech/assetcontainer.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString container()
{
    return QDir(QStringLiteral(MIROKA_PROGRAM_DIR)).filePath(Dictionary::kContainerName.toString());
}

// The database the benchmarks read, opened by main() before they run and closed by it after,
// while Qt's SQL driver is still there (a static would be closed after it is gone).
const Dictionary *g_dictionary = nullptr;

const Dictionary *dictionary()
{
    return g_dictionary;
}

// Opens the program folder's database as a login does: in place, inside its container.
bool openInPlace(Dictionary &d)
{
    const auto span = AssetContainer::locatePayload(container(), AssetContainer::kDefaultKey);
    return span && d.openInPlace(container(), span->start - 1, span->length);
}

// Characters from the one with the most words to a rare one.
const QStringList kCharacters
    = {u"一"_s, u"不"_s, u"人"_s, u"的"_s, u"好"_s, u"永"_s, u"鼎"_s, u"孩"_s, u"犇"_s, u"龘"_s};

// FindWords as the dictionary window runs it: the count and the first L + 1 words.
void BM_FindWordsWindow(benchmark::State &state)
{
    const Dictionary *d = dictionary();
    if (!d) {
        state.SkipWithError("no database in the program folder");
        return;
    }
    WordView view(WordView::Kind::Window);
    view.setCountText(QString::number(state.range(0)));
    for (auto _ : state)
        for (const QString &c : kCharacters)
            d->FindWords(c, view);
    state.counters["per_lookup"]
        = benchmark::Counter(double(state.iterations()) * double(kCharacters.size()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindWordsWindow)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond);

// Every word of the character with the most words (一).
void BM_FindAllWordsOfYi(benchmark::State &state)
{
    const Dictionary *d = dictionary();
    if (!d) {
        state.SkipWithError("no database in the program folder");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state)
        rows = d->findWords(u"一").size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FindAllWordsOfYi)->Unit(benchmark::kMillisecond);

// The words query as first written, a scan of the whole word table: what the index saves.
void BM_FindWordsByScan(benchmark::State &state)
{
    const Dictionary *d = dictionary();
    if (!d) {
        state.SkipWithError("no database in the program folder");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(d->findWordsByScan(u"好", 3));
}
BENCHMARK(BM_FindWordsByScan)->Unit(benchmark::kMillisecond);

void BM_Details(benchmark::State &state)
{
    const Dictionary *d = dictionary();
    if (!d) {
        state.SkipWithError("no database in the program folder");
        return;
    }
    for (auto _ : state)
        for (const QString &c : kCharacters)
            benchmark::DoNotOptimize(d->details(c));
    state.counters["per_lookup"]
        = benchmark::Counter(double(state.iterations()) * double(kCharacters.size()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Details)->Unit(benchmark::kMicrosecond);

void BM_FindStrokeCharacters(benchmark::State &state)
{
    const Dictionary *d = dictionary();
    if (!d) {
        state.SkipWithError("no database in the program folder");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(d->FindStrokeCharacters(int(state.range(0))));
}
BENCHMARK(BM_FindStrokeCharacters)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Start-up: opening the database where it lies, as a login does.
void BM_OpenDictionary(benchmark::State &state)
{
    for (auto _ : state) {
        Dictionary d;
        if (!openInPlace(d)) {
            state.SkipWithError("no database in the program folder");
            return;
        }
    }
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

// What every login cost before: extracting a working copy of the database and opening it.
void BM_ExtractAndOpenDictionary(benchmark::State &state)
{
    QTemporaryDir work;
    for (auto _ : state) {
        Dictionary d;
        const bool ok = AssetContainer::ExtractContainer(container(), work.path(), u"index.htm"_s,
                                                         AssetContainer::kDefaultKey)
            && d.open(QDir(work.path()).filePath(u"index.htm"_s));
        if (!ok) {
            state.SkipWithError("no database in the program folder");
            return;
        }
    }
}
BENCHMARK(BM_ExtractAndOpenDictionary)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Dictionary d;
        if (openInPlace(d))
            g_dictionary = &d;
        benchmark::RunSpecifiedBenchmarks();
        g_dictionary = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
