// A lesson library (hanzi.txt, and the template xuehanzi.jpg in the same form): reading never
// changes the file and keeps at most 100 lessons; a written library reads back to itself.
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

    // Once written, a library reads back to itself, every lesson still listed. (The first write
    // may still drop what the first read left out: the text after a second "$" in a lesson.)
    const QString copy = path(QStringLiteral("lessons/copy.txt"));
    require(writeLessonFile(table, copy), "cannot write the library");
    LessonTable again;
    readLessonFile(again, copy);
    require(again.listedCount() == listed, "the written library lost lessons");
    require(writeLessonFile(again, copy), "cannot write the library again");
    const QByteArray second = bytesOf(copy);
    readLessonFile(again, copy);
    require(writeLessonFile(again, copy), "cannot write the library a third time");
    require(bytesOf(copy) == second, "the written library does not read back to itself");
    return 0;
}
