// miroka-tool lessons FILE: the lessons a library file lists (index, title, number of characters
// of the content, tab-separated), as every lesson list of the program shows them.
// miroka-tool classify CHAR: 0, 1 or 2 as the classification of a character answers for a user
// with no familiar and no new characters yet, using the program folder's pinyin tables.

#include "../common/commandregistry.h"
#include "core/characterrecords.h"
#include "core/lessontable.h"
#include "language/pinyintable.h"
#include "text/gbk.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

int lessons(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: lessons FILE\n";
        return 2;
    }
    if (!QFileInfo(args[0]).isFile()) {
        err << "lessons: no such file: " << args[0] << '\n';
        return 1;
    }
    LessonTable table;
    readLessonFile(table, args[0]);
    const int count = table.listedCount();
    for (int i = 0; i < count; ++i)
        out << i << '\t' << table[i].title << '\t' << Gbk::characters(table[i].content).size()
            << '\n';
    return 0;
}

int classify(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: classify CHAR\n";
        return 2;
    }
    // The tool lives in the program folder, beside the tables.
    const QString programDir = QCoreApplication::applicationDirPath();
    PinyinTable table;
    if (!table.LoadReadingTable(programDir) || !table.LoadPinyinTable(programDir)) {
        err << "classify: the pinyin tables in " << PinyinTable::tablesFolder(programDir)
            << " cannot be read\n";
        return 1;
    }
    CharacterRecords records;
    out << int(records.ClassifyCharacter(args[0], TableLookup<PinyinTable>(table))) << '\n';
    return 0;
}

const CommandRegistry::Add kLessons({u"lessons"_s, u"FILE"_s, lessons});
const CommandRegistry::Add kClassify({u"classify"_s, u"CHAR"_s, classify});

} // namespace
