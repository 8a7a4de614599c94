#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

// A titled text whose characters the child learns one by one.
struct Lesson
{
    QString title;
    QString content;

    bool operator==(const Lesson &) const = default;
};

// The lesson table of the run: 100 entries, used ones first. Every list of lessons stops before
// the first entry whose title or content is empty, even when later entries hold text.
class LessonTable
{
public:
    static constexpr int kSize = 100;

    Lesson &operator[](int index) { return m_entries[index]; }
    const Lesson &operator[](int index) const { return m_entries[index]; }

    // Entries 0 up to, not including, the first one with an empty title or content.
    int listedCount() const;
    QStringList listedTitles() const;

    // Takes the entry out and moves every later one up a place; the last entry becomes empty.
    void removeAt(int index);
    void clear();

    // The library file's lines from the first one the reader did not take (a line without "$",
    // a 101st lesson), as they stood: a rewrite gives them back after the lessons, so that
    // nothing a parent wrote is lost because this program could not read it.
    const QByteArray &untakenLines() const { return m_untaken; }
    void setUntakenLines(QByteArray bytes) { m_untaken = std::move(bytes); }

private:
    std::array<Lesson, kSize> m_entries;
    QByteArray m_untaken;
};

// The user's library in the user folder, and the template every new user folder starts from.
inline constexpr QStringView kLessonFileName = u"hanzi.txt";
inline constexpr QStringView kTemplateFileName = u"xuehanzi.jpg";

// Replaces the table by the lessons of a library file: one "title$content" per line ended by
// CR LF. A bare line feed belongs to the content. An empty line is skipped; a line without "$"
// or a 101st lesson ends the reading, keeping what was read, and the rest of the file is kept in
// the table as untaken lines. A missing file, or anything but a regular file, leaves it empty.
void readLessonFile(LessonTable &table, const QString &path);

// The lines the library file holds for the table: entries from 0 while their title is not empty.
QStringList lessonFileLines(const LessonTable &table);

// Rewrites a library file atomically, the untaken lines after the lessons; false when it could
// not be written (the old file stays).
bool writeLessonFile(const LessonTable &table, const QString &path);

// Reads the user folder's library into the table.
void LoadLessons(LessonTable &table, const QString &userFolder);

// Writes the table to the user folder's library; false when it could not be written.
bool SaveLessons(const LessonTable &table, const QString &userFolder);

// The text without its spaces and carriage returns; line feeds and everything else stay.
QString StripBlanks(QStringView text);
