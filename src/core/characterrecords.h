#pragma once

#include <QString>
#include <QStringView>

// What the classification needs to know of a character's reading. PinyinTable answers it
// through TableLookup; tests answer it from a small fixture.
class ReadingLookup
{
public:
    virtual ~ReadingLookup() = default;
    virtual QString defaultReading(QStringView character) const = 0;
    virtual bool isSyllable(QStringView character) const = 0;
};

// Adapts a table with DefaultReading(text) and IsSyllable(text, fromCharacter), such as
// PinyinTable, without this library having to link the one that holds it.
template<class Table> class TableLookup : public ReadingLookup
{
public:
    explicit TableLookup(const Table &table) : m_table(table) { }
    QString defaultReading(QStringView character) const override
    {
        return m_table.DefaultReading(character);
    }
    bool isSyllable(QStringView character) const override
    {
        return m_table.IsSyllable(character, true);
    }

private:
    const Table &m_table;
};

// A user's familiar (熟字) and new (生字) characters, one character per position in the order
// they were added, and their file 生字表.txt: one line "familiar$new".
class CharacterRecords
{
public:
    static constexpr QStringView kFileName = u"生字表.txt";

    enum Class { Familiar = 0, New = 1, NotLearnable = 2 };
    enum class Direction { ToFamiliar, ToNew };

    const QString &familiar() const { return m_familiar; }
    const QString &newCharacters() const { return m_new; }
    void setSets(const QString &familiar, const QString &newCharacters);

    // How the records file read: Damaged when it held more than the one line of sets (or more
    // than two pieces in it), bytes the code page cannot read, or more than a line may hold; also
    // when something stands at its path that cannot be read (a file without read permission, a
    // folder, a pipe). The original of a damaged file is kept beside it (backupPath) before
    // anything can rewrite it; one that cannot be read, or copied, is kept in its place and
    // backupPath names it.
    enum class LoadOutcome { Missing, Loaded, Damaged };

    // Replaces both sets by the first line of the user folder's file; a missing, empty or
    // unreadable file gives two empty sets.
    LoadOutcome LoadRecords(const QString &userFolder, QString *backupPath = nullptr);

    // Writes both sets to the user folder's file; false when it cannot be written (the sets stay
    // as they are, and the caller shows the save error message). A file that is kept in its place
    // (see LoadOutcome), or that cannot be read now, is never written over.
    bool SaveRecords(const QString &userFolder) const;

    // Familiar, new or not learnable; a learnable character that is not familiar joins the new
    // set. A character found in both sets (a hand-edited file) counts as familiar.
    Class ClassifyCharacter(QStringView character, const ReadingLookup &lookup);

    // Takes the character out of the other set (its first occurrence) and appends it to the
    // set of the direction unless it is there already.
    void MoveCharacter(QStringView character, Direction direction);

    // The line the file holds.
    QString recordLine() const;

private:
    QString m_familiar;
    QString m_new;
    bool m_keepFile = false;
};
