// miroka-gen tables PROGRAM_DIR [--unihan DIR]
// Builds the reading table, the pinyin table, the syllable list and the letter and digit tables
// from Unihan (Debian unicode-data) into PROGRAM_DIR/tables/, reads them back through the
// program's own loader and prints a short data report.

#include "../common/commandregistry.h"
#include "../common/npmcache.h"
#include "language/pinyintable.h"
#include "language/tablebuilder.h"
#include "text/gbk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The readings @pinyin-pro/data gives characters on their own (json/complete.json, entries of
// one character), which follow how often a reading is used: 地 dì, 了 le, 傀 kuǐ. Empty, with a
// note, when the package is missing: the tables then keep Unihan's order.
QHash<char32_t, QString> preferredReadings(QTextStream &err)
{
    QHash<char32_t, QString> out;
    QFile json(
        QDir(npmPackageFolder(u"@pinyin-pro/data-1.3.1"_s)).filePath(u"json/complete.json"_s));
    if (!json.open(QIODevice::ReadOnly)) {
        err << "tables: @pinyin-pro/data is missing; defaults follow Unihan\n";
        return out;
    }
    const QJsonObject words = QJsonDocument::fromJson(json.readAll()).object();
    for (auto it = words.begin(); it != words.end(); ++it) {
        const QList<uint> cps = it.key().toUcs4();
        if (cps.size() != 1)
            continue;
        const QString reading = it.value().toArray().at(0).toString();
        if (!reading.isEmpty() && !reading.contains(u' '))
            out.insert(cps[0], reading);
    }
    return out;
}

// The readings our reviewed words give their characters (tools/polyphone/reviewedwords.txt), so
// that a reading the dictionary's list leaves out but a lesson needs (返景 fǎn yǐng) is one the
// tables hold.
QHash<char32_t, QStringList> reviewedReadings()
{
    QHash<char32_t, QStringList> out;
    QFile file(
        QDir(QStringLiteral(MIROKA_SOURCE_DIR)).filePath(u"tools/polyphone/reviewedwords.txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList parts = line.split(u'\t');
        if (line.startsWith(u'#') || parts.size() != 2)
            continue;
        const QList<uint> cps = parts[0].toUcs4();
        const QStringList readings = parts[1].trimmed().split(u' ', Qt::SkipEmptyParts);
        if (readings.size() != cps.size())
            continue;
        for (qsizetype i = 0; i < cps.size(); ++i)
            if (!out[cps[i]].contains(readings[i]))
                out[cps[i]].append(readings[i]);
    }
    return out;
}

int runTables(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QElapsedTimer timer;
    timer.start();
    QString programDir;
    QString unihanDir = u"/usr/share/unicode"_s;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--unihan" && i + 1 < args.size())
            unihanDir = args[++i];
        else if (programDir.isEmpty())
            programDir = args[i];
        else {
            err << "tables: unexpected argument " << args[i] << '\n';
            return 2;
        }
    }
    if (programDir.isEmpty()) {
        err << "tables: the program folder is missing\n";
        return 2;
    }

    // The readings are required; the frequencies only order the characters of an entry.
    TableBuilder builder;
    const QDir source(unihanDir);
    for (const QString &name : {u"Unihan_Readings.txt"_s, u"Unihan_DictionaryLikeData.txt"_s}) {
        std::optional<QString> text;
        for (const QString &candidate : {QString(name + u".bz2"_s), name}) {
            if (QFileInfo::exists(source.filePath(candidate))) {
                text = TableBuilder::readUnihanFile(source.filePath(candidate));
                break;
            }
        }
        if (!text && name == u"Unihan_Readings.txt") {
            err << "tables: cannot read " << source.filePath(name) << "(.bz2)\n";
            return 1;
        }
        if (text)
            builder.addUnihanText(*text);
    }
    // The reading a character is given alone, weighed by use, from @pinyin-pro/data.
    builder.setPreferredReadings(preferredReadings(err));
    builder.setReadingsInUse(reviewedReadings());
    if (!builder.build()) {
        err << "tables: no readings found in " << unihanDir << '\n';
        return 1;
    }
    if (!builder.write(programDir)) {
        err << "tables: cannot write " << PinyinTable::tablesFolder(programDir) << '\n';
        return 1;
    }

    // Read back through the program's loader: what the program will see is what we report.
    PinyinTable tables;
    if (!tables.LoadReadingTable(programDir) || !tables.LoadPinyinTable(programDir)) {
        err << "tables: the written tables do not load\n";
        return 1;
    }
    int withoutReading = 0, withoutEntry = 0;
    QSet<QString> pinyinReadings(tables.syllables().begin(), tables.syllables().end());
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QString ch = Gbk::decode(QByteArrayView(bytes, 2));
            if (ch.size() != 1 || ch[0] == QChar::ReplacementCharacter)
                continue;
            const QString reading = tables.DefaultReading(ch);
            if (reading.isEmpty())
                ++withoutReading;
            else if (!pinyinReadings.contains(reading))
                ++withoutEntry;
        }
    }

    const TableBuilder::Report &r = builder.report();
    qint64 bytes = 0;
    const QDir folder(PinyinTable::tablesFolder(programDir));
    for (const QFileInfo &f : folder.entryInfoList(QDir::Files))
        bytes += f.size();
    out << "tables: reading table " << r.readingCharacters << " characters in " << r.readingRuns
        << " runs, " << tables.wholeReadingTable().size() << " text units\n";
    out << "tables: pinyin table " << r.pinyinEntries << " readings, " << r.pinyinCharacters
        << " characters; GB2312 " << r.gb2312Covered << " of " << r.gb2312Total << " covered; "
        << r.droppedReadings << " readings left out (not a syllable or not GBK)\n";
    out << "tables: GB2312 default readings: " << withoutReading << " missing, " << withoutEntry
        << " without a pinyin-table entry; " << r.unplacedCharacters << " characters unplaced\n";
    out << "tables: " << bytes << " bytes in " << folder.path() << ", " << timer.elapsed()
        << " ms\n";
    return 0;
}

const CommandRegistry::Add tablesCommand({u"tables"_s, u"PROGRAM_DIR [--unihan DIR]"_s, runTables});

} // namespace
