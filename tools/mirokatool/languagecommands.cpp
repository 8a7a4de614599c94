// miroka-tool reading / readings / syllable / chinese: the pinyin tables from the command line.

#include "../common/commandregistry.h"
#include "language/pinyintable.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The tables of the program folder this tool lives in; nullptr (with a message) when missing.
const PinyinTable *loadedTables(QTextStream &err)
{
    // Both statics are initialised on the first call only: the tables load once per process, and a
    // failed load is never retried, so every later call prints the message again and returns
    // nullptr.
    static PinyinTable tables;
    static const bool loaded = tables.LoadReadingTable(QCoreApplication::applicationDirPath())
        && tables.LoadPinyinTable(QCoreApplication::applicationDirPath());
    if (!loaded) {
        err << "the pinyin tables are missing in "
            << PinyinTable::tablesFolder(QCoreApplication::applicationDirPath())
            << " (run scripts/data.sh)\n";
        return nullptr;
    }
    return &tables;
}

// Usage errors return 2 in every command here, while missing tables return 1, so callers can tell
// the two apart.
bool oneArgument(const QStringList &args, QTextStream &err)
{
    if (args.size() == 1)
        return true;
    err << "expected one argument\n";
    return false;
}

int runReading(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!oneArgument(args, err))
        return 2;
    const PinyinTable *tables = loadedTables(err);
    if (!tables)
        return 1;
    // The whole argument goes to DefaultReading, so TEXT may be longer than one character.
    out << tables->DefaultReading(args.first()) << '\n';
    return 0;
}

int runReadings(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!oneArgument(args, err))
        return 2;
    const PinyinTable *tables = loadedTables(err);
    if (!tables)
        return 1;
    // All readings of the character are printed on one line, separated by spaces.
    out << tables->AllReadings(args.first()).join(u' ') << '\n';
    return 0;
}

int runSyllable(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    // --char may stand before or after the text; removeOne drops only its first occurrence, so a
    // second --char is left behind and fails the one-argument check.
    const bool fromCharacter = rest.removeOne(u"--char"_s);
    if (!oneArgument(rest, err))
        return 2;
    const PinyinTable *tables = loadedTables(err);
    if (!tables)
        return 1;
    out << (tables->IsSyllable(rest.first(), fromCharacter) ? "true" : "false") << '\n';
    return 0;
}

int runChinese(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!oneArgument(args, err))
        return 2;
    // This needs no tables, so it answers even where loadedTables would fail.
    out << (PinyinTable::IsChineseCharacter(args.first()) ? "true" : "false") << '\n';
    return 0;
}

const CommandRegistry::Add readingCommand({u"reading"_s, u"TEXT"_s, runReading});
const CommandRegistry::Add readingsCommand({u"readings"_s, u"CHAR"_s, runReadings});
const CommandRegistry::Add syllableCommand({u"syllable"_s, u"[--char] TEXT"_s, runSyllable});
const CommandRegistry::Add chineseCommand({u"chinese"_s, u"TEXT"_s, runChinese});

} // namespace
