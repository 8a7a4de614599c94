// miroka-gen words PROGRAM_DIR
// Builds the word reader's list (tables/words.txt) from the word dictionary of npm
// `@pinyin-pro/data` (json/complete.json: word → [readings, frequency]), and puts the context
// rules learned from annotated sentences (tools/polyphone/contextrules.txt, rebuilt by
// tools/polyphone/learn.py) beside it. Needs the reading tables (miroka-gen tables) first.
//
// Every reading is brought into the tables' spelling and kept only where the pinyin table gives
// the character that reading, so the reader never asks for a recording that cannot exist; a
// reading it drops is written "-" and the character falls back to its default.

#include "../common/commandregistry.h"
#include "../common/npmcache.h"
#include "language/pinyintable.h"
#include "language/wordreader.h"
#include "text/gbk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Characters whose word readings only show a tone change in speech (一样 yíyàng, 不是 búshì),
// which the recordings do not make: they keep their one reading.
constexpr QStringView kToneChangeOnly = u"一不七八";
constexpr qint64 kMaxJsonBytes = 64 * 1024 * 1024;

// The package lists hundreds of "verb + 得" pairs with no frequency of their own (冻得, 喝得, 转得)
// and reads every 得 there as dé, though after most of them it is the particle of 冻得直发抖. Such
// a pair is left out, so 得 stands alone and the context model reads it; kept are the verbs after
// which 得 is getting something (测得, 拾得, 采得).
constexpr QStringView kGettingBefore = u"一互劫募可复实已并必安焉拾捕查测独窃签觅采暂利商喜宾泰讨谋贪识抢钓逮题借";

bool isUncountedParticlePair(const QString &word, const QString &reading, double frequency,
                             double uncounted)
{
    return word.size() == 2 && word[1] == u'得' && frequency <= uncounted
           && reading.endsWith(u"dé"_s) && !kGettingBefore.contains(word[0]);
}

// A neutral reading (肚子 dù zi) of a character the tables give only in full tones (子 zǐ): the
// neutral syllable, as the tables spell it, when one of the character's readings has it toned.
QString neutralOf(const QString &reading, const QSet<QString> &known,
                  const QSet<QString> &syllables)
{
    static const QString marked = u"āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜ"_s;
    static const QString plain = u"aaaaeeeeiiiioooouuuuüüüü"_s;
    for (QChar c : reading)
        if (marked.contains(c))
            return {};
    for (const QString &k : known) {
        QString toneless = k;
        for (QChar &c : toneless)
            if (const qsizetype i = marked.indexOf(c); i >= 0)
                c = plain[i];
        if (toneless != reading)
            continue;
        QString alpha = reading;
        alpha.replace(u'a', u"ɑ"_s);
        if (syllables.contains(reading))
            return reading;
        if (syllables.contains(alpha))
            return alpha;
    }
    return {};
}

int runWords(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QElapsedTimer timer;
    timer.start();
    if (args.size() != 1) {
        err << "words: expected the program folder\n";
        return 2;
    }
    const QString programDir = args.first();
    PinyinTable table;
    if (!table.LoadReadingTable(programDir) || !table.LoadPinyinTable(programDir)) {
        err << "words: the reading tables are missing (run miroka-gen tables first)\n";
        return 1;
    }
    const QSet<QString> syllables(table.syllables().begin(), table.syllables().end());
    // The readings the pinyin table gives each character.
    QHash<QString, QSet<QString>> readingsOf;
    for (const PinyinEntry &entry : table.entries())
        for (QStringView ch : Gbk::characters(entry.characters))
            readingsOf[ch.toString()].insert(entry.reading);

    QFile json(
        QDir(npmPackageFolder(u"@pinyin-pro/data-1.3.1"_s)).filePath(u"json/complete.json"_s));
    if (!json.open(QIODevice::ReadOnly) || json.size() > kMaxJsonBytes) {
        err << "words: cannot read @pinyin-pro/data's json/complete.json\n";
        return 1;
    }
    const QJsonObject words = QJsonDocument::fromJson(json.readAll()).object();
    if (words.isEmpty()) {
        err << "words: @pinyin-pro/data's dictionary is empty\n";
        return 1;
    }

    // Put in the order the program searches in by the reader itself; a reviewed word, coming
    // later, replaces the package's line for it.
    QList<QByteArray> lines;
    int kept = 0, unknown = 0;
    // The frequency the package gives the words it lists without a count: the one most words have.
    QHash<double, int> byFrequency;
    for (auto it = words.begin(); it != words.end(); ++it)
        ++byFrequency[it.value().toArray().at(1).toDouble()];
    double uncounted = 0;
    for (auto it = byFrequency.cbegin(); it != byFrequency.cend(); ++it)
        if (it.value() > byFrequency.value(uncounted))
            uncounted = it.key();
    int particlePairs = 0;
    for (auto it = words.begin(); it != words.end(); ++it) {
        const QJsonArray value = it.value().toArray();
        const QString word = it.key();
        const QList<QStringView> chars = Gbk::characters(word);
        const QStringList readings = value.at(0).toString().split(u' ', Qt::SkipEmptyParts);
        const double frequency = value.at(1).toDouble();
        if (chars.isEmpty() || readings.size() != chars.size() || frequency <= 0)
            continue;
        if (isUncountedParticlePair(word, value.at(0).toString(), frequency, uncounted)) {
            ++particlePairs;
            continue;
        }
        QStringList spelled;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const QString ch = chars[i].toString();
            const QSet<QString> known = readingsOf.value(ch);
            QString r = readings[i];
            if (kToneChangeOnly.contains(ch)) {
                r = table.DefaultReading(ch);
            } else if (!known.contains(r)) {
                QString alpha = r;
                alpha.replace(u'a', u"ɑ"_s);
                if (known.contains(alpha))
                    r = alpha;
                else if (const QString neutral = neutralOf(r, known, syllables); !neutral.isEmpty())
                    r = neutral;
                else
                    r = u"-"_s;
            }
            unknown += r == u"-";
            spelled.append(r);
        }
        const int cost = int(std::lround(-std::log(frequency) * 100));
        lines.append((word + u'\t' + QString::number(cost) + u'\t' + spelled.join(u' ')).toUtf8());
        ++kept;
    }
    // Our reviewed words go in as the most frequent words of all, replacing the package's.
    int reviewed = 0;
    {
        QFile file(QDir(QStringLiteral(MIROKA_SOURCE_DIR))
                       .filePath(u"tools/polyphone/reviewedwords.txt"_s));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                const QStringList parts = line.split(u'\t');
                if (line.startsWith(u'#') || parts.size() != 2)
                    continue;
                lines.append((parts[0] + u"\t0\t"_s + parts[1].trimmed()).toUtf8());
                ++reviewed;
            }
        }
    }

    const QDir tables(PinyinTable::tablesFolder(programDir));
    // A new file in place of the old, never the old one rewritten: a running program reads the
    // list where it lies, and a list cut short under it would end that program.
    QSaveFile file(tables.filePath(WordReader::kWordsFile.toString()));
    if (!file.open(QIODevice::WriteOnly) || file.write(WordReader::OrderedList(lines)) < 0
        || !file.commit()) {
        err << "words: cannot write " << file.fileName() << '\n';
        return 1;
    }

    const QString rulesSource
        = QDir(QStringLiteral(MIROKA_SOURCE_DIR)).filePath(u"tools/polyphone/contextrules.txt"_s);
    const QString rulesTarget = tables.filePath(WordReader::kRulesFile.toString());
    QFile::remove(rulesTarget);
    if (QFile::exists(rulesSource) && !QFile::copy(rulesSource, rulesTarget)) {
        err << "words: cannot copy " << rulesSource << '\n';
        return 1;
    }

    // Read back through the program's loader: what the program will see is what we report.
    WordReader reader;
    reader.load(programDir);
    out << "words: " << kept << " words (" << unknown << " readings unknown to the tables), "
        << reader.wordCount() << " loaded, " << timer.elapsed() << " ms\n";
    out << "words: " << reviewed << " reviewed words, " << particlePairs
        << " uncounted pairs before the particle 得 left out\n";
    return reader.wordCount() >= kept ? 0 : 1;
}

const CommandRegistry::Add wordsCommand({u"words"_s, u"PROGRAM_DIR"_s, runWords});

} // namespace
