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

// The lists, or the benchmark skipped with the reason.
const PolyphonicWords *listsFor(benchmark::State &state)
{
    const PolyphonicWords *words = lists();
    if (!words)
        state.SkipWithError("no word list in the program folder");
    return words;
}

// One iteration reads the whole text; "per_char" is the time per character.
void BM_ContextReadings(benchmark::State &state)
{
    const PolyphonicWords *words = listsFor(state);
    if (!words)
        return;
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

// One line of n characters (no line breaks), read once per line as SpeakText and the companion's
// context-readings read it: linear in the line length.
QList<QStringView> lineOf(const QString &text, qsizetype n)
{
    return Gbk::characters(QStringView(text).first(qMin(n, text.size())));
}

const QString &longLine()
{
    static const QString text
        = u"小朋友们在银行门口排成一行，长江很长，我长大了要当院长。"_s.repeated(700);
    return text;
}

void BM_LineReadOnce(benchmark::State &state)
{
    const PolyphonicWords *words = listsFor(state);
    if (!words)
        return;
    const QList<QStringView> chars = lineOf(longLine(), state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(words->ContextReadings(chars));
}
BENCHMARK(BM_LineReadOnce)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The same line read again for every position (the reading at one position asks for the
// readings of the whole line): quadratic, as the companion was before it read a line once.
void BM_LineReadPerPosition(benchmark::State &state)
{
    const PolyphonicWords *words = listsFor(state);
    if (!words)
        return;
    const QList<QStringView> chars = lineOf(longLine(), state.range(0));
    for (auto _ : state)
        for (qsizetype p = 0; p < chars.size(); ++p)
            benchmark::DoNotOptimize(words->ContextReadings(chars).at(p));
}
BENCHMARK(BM_LineReadPerPosition)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
