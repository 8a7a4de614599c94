// The context readings of a whole text (word reader, rules and both lists), as the speaker asks
// for them once per text, on the generated data of the program folder (scripts/data.sh).

#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "text/gbk.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const PolyphonicWords *lists()
{
    static PinyinTable table;
    static PolyphonicWords words;
    static const bool loaded = words.LoadPolyphonicLists(table, QStringLiteral(MIROKA_PROGRAM_DIR))
        && !words.wordReader().isEmpty();
    return loaded ? &words : nullptr;
}

// One iteration reads the whole text; "per_char" is the time per character.
void BM_ContextReadings(benchmark::State &state)
{
    const PolyphonicWords *words = lists();
    if (!words) {
        state.SkipWithError("no word list in the program folder");
        return;
    }
    const QString text
        = u"床前明月光，疑是地上霜。举头望明月，低头思故乡。小朋友们在银行门口排成一行，"
          u"长江很长，我长大了要当院长。妈妈说慢慢地走，数一数有几只小兔子。"_s.repeated(20);
    const QList<QStringView> chars = Gbk::characters(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(words->ContextReadings(chars));
    state.counters["per_char"]
        = benchmark::Counter(double(state.iterations()) * double(chars.size()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContextReadings);

} // namespace

BENCHMARK_MAIN();
