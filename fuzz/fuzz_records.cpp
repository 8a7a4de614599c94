// The familiar and new sets (生字表.txt): a load never changes the file; a damaged file is kept
// beside it byte for byte; sets that loaded are written and read back unchanged.
#include "core/characterrecords.h"
#include "fuzzfiles.h"
#include "text/gbk.h"

#include <QDir>
#include <QFile>

namespace {

// Every character with a reading, none a syllable of its own: enough for the sets' rules.
class AnyReading : public ReadingLookup
{
public:
    QString defaultReading(QStringView character) const override
    {
        return character.isEmpty() ? QString() : QStringLiteral("a1");
    }
    bool isSyllable(QStringView) const override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString folder = subfolder(QStringLiteral("records"));
    for (const QString &old : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(old));
    const QString file = QDir(folder).filePath(CharacterRecords::kFileName.toString());
    put(file, data, size);
    const QByteArray before = bytesOf(file);

    CharacterRecords records;
    QString backup;
    const auto outcome = records.LoadRecords(folder, &backup);
    require(bytesOf(file) == before, "loading changed the records file");
    if (outcome == CharacterRecords::LoadOutcome::Damaged)
        require(!backup.isEmpty() && bytesOf(backup) == before,
                "a damaged records file was not kept");

    const AnyReading lookup;
    const QList<QStringView> some = Gbk::characters(records.newCharacters()).mid(0, 8);
    CharacterRecords moved = records;
    for (QStringView c : some) {
        moved.MoveCharacter(c, CharacterRecords::Direction::ToFamiliar);
        moved.ClassifyCharacter(c, lookup);
    }

    if (outcome == CharacterRecords::LoadOutcome::Loaded) {
        const QString other = subfolder(QStringLiteral("records2"));
        require(records.SaveRecords(other), "cannot save the records");
        CharacterRecords again;
        require(again.LoadRecords(other) == CharacterRecords::LoadOutcome::Loaded,
                "saved records do not load");
        require(again.familiar() == records.familiar()
                    && again.newCharacters() == records.newCharacters(),
                "saved records read back different");
    }
    return 0;
}
