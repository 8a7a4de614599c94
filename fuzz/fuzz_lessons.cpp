// A lesson library (hanzi.txt, and the template xuehanzi.jpg in the same form): reading never
// changes the file and keeps at most 100 lessons; the table writes a file that reads back to it.
#include "core/lessontable.h"
#include "fuzzfiles.h"
#include "text/gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString file = path(QStringLiteral("lessons/hanzi.txt"));
    put(file, data, size);
    const QByteArray before = bytesOf(file);

    LessonTable table;
    readLessonFile(table, file);
    require(bytesOf(file) == before, "reading changed the library");
    const int listed = table.listedCount();
    require(listed >= 0 && listed <= LessonTable::kSize, "more lessons than the table holds");
    for (int i = 0; i < listed; ++i) {
        // What stepping through a lesson does with its text.
        const QString text = StripBlanks(table[i].content);
        require(Gbk::characters(text).size() <= text.size(), "more characters than code units");
    }

    const QString copy = path(QStringLiteral("lessons/copy.txt"));
    require(writeLessonFile(table, copy), "cannot write the library");
    const QByteArray first = bytesOf(copy);
    LessonTable again;
    readLessonFile(again, copy);
    require(writeLessonFile(again, copy), "cannot write the library again");
    require(bytesOf(copy) == first, "the written library does not read back to itself");
    return 0;
}
