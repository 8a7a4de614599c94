// DefaultReading over every GB2312 character and the all-readings scan of one character, on the
// generated tables of the program folder (scripts/data.sh makes them).

#include "language/pinyintable.h"
#include "text/gbk.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Both tables load on the first call only, since the function-local statics persist. The pinyin
// table loads only if the reading table loaded first, because && short-circuits. A null result
// lets each benchmark skip with a reason rather than read empty tables.
const PinyinTable *tables()
{
    static PinyinTable t;
    static const bool loaded = t.LoadReadingTable(QStringLiteral(MIROKA_PROGRAM_DIR))
        && t.LoadPinyinTable(QStringLiteral(MIROKA_PROGRAM_DIR));
    return loaded ? &t : nullptr;
}

// Builds the characters by decoding every two-byte code of the GB2312 character rows. Leads run
// from 0xB0 to 0xF7 and trails from 0xA1 to 0xFE, which gives 72 × 94 = 6,768 codes. Any code that
// decodes to the replacement character is left out.
QStringList gb2312Characters()
{
    QStringList chars;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QString ch = Gbk::decode(QByteArrayView(bytes, 2));
            if (ch[0] != QChar::ReplacementCharacter)
                chars.append(ch);
        }
    }
    return chars;
}

// One iteration reads all 6,763 characters; the per-call time is the counter "per_call".
void BM_DefaultReadingGb2312(benchmark::State &state)
{
    const PinyinTable *t = tables();
    if (!t) {
        state.SkipWithError("no tables in the program folder");
        return;
    }
    // The list is built before the timed loop, so decoding is not part of the measured time.
    const QStringList chars = gb2312Characters();
    for (auto _ : state) {
        for (const QString &ch : chars)
            benchmark::DoNotOptimize(t->DefaultReading(ch));
    }
    // The total number of calls is iterations × chars.size(). Using kIsRate with kInvert turns
    // that count into seconds per call.
    state.counters["per_call"]
        = benchmark::Counter(double(state.iterations()) * double(chars.size()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DefaultReadingGb2312)->Unit(benchmark::kMillisecond);

// The plain search the index stands for, over the same characters (for comparison).
void BM_PlainSearchGb2312(benchmark::State &state)
{
    const PinyinTable *t = tables();
    if (!t) {
        state.SkipWithError("no tables in the program folder");
        return;
    }
    const QStringList chars = gb2312Characters();
    for (auto _ : state) {
        for (const QString &ch : chars) {
            // A negative section means the code has no section, so the whole table is searched. If
            // the section search finds nothing, the whole table is searched again, so one
            // character costs at most two searches.
            const int s = PinyinTable::sectionOfCode(Gbk::codeOf(ch[0].unicode()));
            QString r
                = PinyinTable::searchText(s >= 0 ? t->section(s) : t->wholeReadingTable(), ch);
            if (r.isEmpty())
                r = PinyinTable::searchText(t->wholeReadingTable(), ch);
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["per_call"]
        = benchmark::Counter(double(state.iterations()) * double(chars.size()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainSearchGb2312)->Unit(benchmark::kMillisecond);

void BM_AllReadings(benchmark::State &state)
{
    const PinyinTable *t = tables();
    if (!t) {
        state.SkipWithError("no tables in the program folder");
        return;
    }
    const QString ch = u"好"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(t->AllReadings(ch));
}
BENCHMARK(BM_AllReadings);

// Both loads, as the main window's load runs them once at start.
void BM_Load(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh table each iteration measures both loads from empty. entryCount keeps the loaded
        // table from being optimized away.
        PinyinTable t;
        if (!t.LoadReadingTable(QStringLiteral(MIROKA_PROGRAM_DIR))
            || !t.LoadPinyinTable(QStringLiteral(MIROKA_PROGRAM_DIR))) {
            state.SkipWithError("no tables in the program folder");
            return;
        }
        benchmark::DoNotOptimize(t.entryCount());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
