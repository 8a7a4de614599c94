#include "core/lessontable.h"

#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>

int LessonTable::listedCount() const
{
    int count = 0;
    while (count < kSize && !m_entries[count].title.isEmpty()
           && !m_entries[count].content.isEmpty())
        ++count;
    return count;
}

QStringList LessonTable::listedTitles() const
{
    QStringList titles;
    const int count = listedCount();
    titles.reserve(count);
    for (int i = 0; i < count; ++i)
        titles.append(m_entries[i].title);
    return titles;
}

void LessonTable::removeAt(int index)
{
    if (index < 0 || index >= kSize)
        return;
    for (int i = index; i + 1 < kSize; ++i)
        m_entries[i] = std::move(m_entries[i + 1]);
    m_entries[kSize - 1] = Lesson();
}

void LessonTable::clear()
{
    m_entries.fill(Lesson());
    m_untaken.clear();
}

namespace {

// Lines of the library end at a carriage return (with the line feed after it, if any), never at
// a bare line feed: the editor keeps typed line breaks inside a content as bare line feeds, so
// the general line reader of TextFile, which also ends lines at a bare line feed, cannot be used.
class CrLineReader
{
public:
    explicit CrLineReader(QFile &file) : m_file(file) { }

    // Where the line that next() returned last began in the file.
    qint64 lineStart() const { return m_lineStart; }

    bool next(QByteArray &line)
    {
        line.clear();
        bool any = false;
        bool started = false;
        for (;;) {
            if (m_pos >= m_buffer.size()) {
                m_buffer = m_file.read(kBlock);
                m_pos = 0;
                if (m_buffer.isEmpty())
                    return any;
            }
            // A line feed straight after the carriage return that ended the last line.
            if (m_skipLineFeed) {
                m_skipLineFeed = false;
                if (m_buffer[m_pos] == '\n') {
                    ++m_pos;
                    continue;
                }
            }
            any = true;
            if (!started) {
                started = true;
                m_lineStart = m_file.pos() - m_buffer.size() + m_pos;
            }
            const qsizetype cr = m_buffer.indexOf('\r', m_pos);
            const qsizetype end = cr < 0 ? m_buffer.size() : cr;
            // A stray huge line is cut at the same limit as every other text file.
            const qsizetype room = TextFile::kMaxLineBytes - line.size();
            line.append(m_buffer.constData() + m_pos, qMin(end - m_pos, qMax<qsizetype>(room, 0)));
            m_pos = end;
            if (cr >= 0) {
                ++m_pos;
                m_skipLineFeed = true;
                return true;
            }
        }
    }

private:
    static constexpr qint64 kBlock = 64 * 1024;
    QFile &m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_lineStart = 0;
    bool m_skipLineFeed = false;
};

QString libraryPath(const QString &userFolder)
{
    return QDir(userFolder).filePath(kLessonFileName.toString());
}

} // namespace

void readLessonFile(LessonTable &table, const QString &path)
{
    table.clear();
    QFile file;
    if (!TextFile::openRegular(file, path))
        return;
    CrLineReader reader(file);
    QByteArray bytes;
    int next = 0;
    // A lesson without a title is read into the table but ends the list, and a rewrite writes
    // the list only: from that line on the file is kept as it stands.
    qint64 keepFrom = -1;
    while (reader.next(bytes)) {
        if (bytes.isEmpty())
            continue;
        const QString line = TextFile::trimSpaces(Gbk::decode(bytes));
        const qsizetype dollar = line.indexOf(u'$');
        if (dollar < 0 || next >= LessonTable::kSize) {
            if (keepFrom < 0)
                keepFrom = reader.lineStart();
            break;
        }
        if (dollar == 0 && keepFrom < 0)
            keepFrom = reader.lineStart();
        const qsizetype second = line.indexOf(u'$', dollar + 1);
        table[next].title = line.left(dollar);
        table[next].content = line.mid(dollar + 1, second < 0 ? -1 : second - dollar - 1);
        ++next;
    }
    if (keepFrom >= 0 && file.seek(keepFrom))
        table.setUntakenLines(file.readAll());
}

QStringList lessonFileLines(const LessonTable &table)
{
    QStringList lines;
    for (int i = 0; i < LessonTable::kSize && !table[i].title.isEmpty(); ++i) {
        const QString &content = table[i].content;
        // The reader trims the spaces that end a line: a content ending in one is closed by a
        // second "$", or a content of spaces alone would read back empty and end the list there.
        const bool closed = content.endsWith(u' ');
        lines.append(table[i].title + u'$' + content + (closed ? QStringLiteral("$") : QString()));
    }
    return lines;
}

bool writeLessonFile(const LessonTable &table, const QString &path)
{
    TextFile::clearReadOnly(path);
    return TextFile::writeLinesKeeping(path, lessonFileLines(table), table.untakenLines());
}

void LoadLessons(LessonTable &table, const QString &userFolder)
{
    readLessonFile(table, libraryPath(userFolder));
}

bool SaveLessons(const LessonTable &table, const QString &userFolder)
{
    return writeLessonFile(table, libraryPath(userFolder));
}

QString StripBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\r')
            out.append(c);
    }
    return out;
}
