// The polyphonic lists: the parents' 多音字.txt (GBK, first line, "$"-separated) and the built-in
// list (UTF-8, one entry a line), both given the input, and the word reader's list, searched where
// it lies when it starts with the generator's first line (inputs with an odd first byte get one)
// and sorted in memory when not; the context readings of the input's own characters then look
// every entry up.
#include "fuzzfiles.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "language/wordreader.h"
#include "text/gbk.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString program = subfolder(QStringLiteral("poly"));
    subfolder(QStringLiteral("poly/tables"));
    const QString user = PolyphonicWords::userFilePath(program);
    put(user, data, size);
    put(PolyphonicWords::builtinFilePath(program), data, size);
    QByteArray wordList(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 0 && (data[0] & 1))
        wordList.prepend("#words\t9\t300\n");
    put(QDir(PinyinTable::tablesFolder(program)).filePath(WordReader::kWordsFile.toString()),
        wordList);
    const QByteArray before = bytesOf(user);

    PinyinTable table;
    PolyphonicWords words;
    words.LoadPolyphonicLists(table, program);
    require(bytesOf(user) == before, "loading changed the polyphonic list");
    for (const auto &entry : words.userList())
        require(!entry.character.isEmpty(), "an entry without a character");

    const QByteArrayView head(reinterpret_cast<const char *>(data), qMin<size_t>(size, 600));
    const QString text = Gbk::decode(head) + QString::fromUtf8(head);
    const QList<QStringView> chars = Gbk::characters(text);
    const QStringList readings = words.ContextReadings(chars);
    require(readings.size() == chars.size(), "not one reading per character");
    for (int i = 1; i <= int(chars.size()); i += 7)
        words.ContextReading(chars[i - 1], PolyphonicWords::ContextWindow(chars, i));
    return 0;
}
