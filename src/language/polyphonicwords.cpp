/*
 * Loads two lists of entries that pick a reading for a character with several readings, and
 * answers lookups against them. The user list comes from the first line of a file, split at "$";
 * the built-in list comes from a UTF-8 file with one entry a line. Each entry is parsed into its
 * character and its reading fields. A lookup cuts a window of up to five characters, then prepares
 * it: it finds the character's UTF-16 offset and masks a numeral before it. The lookup asks user
 * entries first, then the word reader, then the built-in entry. ContextReadings runs the same
 * order over a whole text, and Readings fills what is still empty from the table's default
 * reading.
 */
#include "language/polyphonicwords.h"

#include "language/pinyintable.h"
#include "text/gbk.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The generated list is a few tens of kilobytes; anything far larger is not ours.
constexpr qint64 kMaxBuiltinBytes = 8 * 1024 * 1024;

// The reading box's vowel rows: no mark, then tones 1 to 4; columns a, o, e, i, u, ü.
constexpr QStringView kVowelRows[5] = {u"aoeiuü", u"āōēīūǖ", u"áóéíúǘ", u"ǎǒěǐǔǚ", u"àòèìùǜ"};

// Whether a word occurs in the window with one of its occurrences over UTF-16 offset at.
bool coversPlace(QStringView window, QStringView word, qsizetype at)
{
    // An empty word is found everywhere, so it always decides.
    if (word.isEmpty())
        return true;
    // Searching starts at the earliest offset from which the word can still reach at. For example,
    // with at 3 and a two-unit word, the search starts at 2, and a match there covers offsets 2
    // and 3.
    qsizetype pos = window.indexOf(word, qMax<qsizetype>(0, at - word.size() + 1));
    while (pos >= 0 && pos <= at) {
        // An occurrence at pos covers pos up to pos + size - 1, so it covers at exactly when it
        // ends beyond at.
        if (pos + word.size() > at)
            return true;
        pos = window.indexOf(word, pos + 1);
    }
    return false;
}

} // namespace

QString PolyphonicWords::userFilePath(const QString &programDir)
{
    return QDir(programDir).filePath(kUserFile.toString());
}

QString PolyphonicWords::builtinFilePath(const QString &programDir)
{
    return QDir(PinyinTable::tablesFolder(programDir)).filePath(kBuiltinFile.toString());
}

PolyphonicWords::Entry PolyphonicWords::parseEntry(QStringView entry)
{
    Entry parsed;
    // The first character is the key; split index 0 holds that character's field, so the fields
    // start from index 1.
    parsed.character = Gbk::firstCharacter(entry).toString();
    const QList<QStringView> fields = entry.split(u',');
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString field = TextFile::trimSpaces(fields[i]);
        QStringList parts = field.split(u'/');
        Field f;
        // Splitting never yields an empty list, so takeFirst always has an element. The text
        // before the first "/" is the reading and the rest are words; an empty part, as from "//",
        // becomes an empty word that decides at any place.
        f.reading = parts.takeFirst();
        f.words = std::move(parts);
        parsed.fields.append(std::move(f));
    }
    return parsed;
}

QStringList PolyphonicWords::ReadUserList(const QString &programDir)
{
    QStringList entries;
    const QString path = userFilePath(programDir);
    if (!QFileInfo(path).isFile())
        return entries;
    // Only the first line is read, and empty pieces such as those from "$$" are dropped.
    if (const auto line = TextFile::readFirstLine(path)) {
        for (const QString &entry : line->split(u'$'))
            if (!entry.isEmpty())
                entries.append(entry);
    }
    return entries;
}

bool PolyphonicWords::WriteUserList(const QString &programDir, const QStringList &entries)
{
    const QString line = entries.join(u'$');
    // The check runs before the file is touched, so text that cannot be encoded leaves the old
    // file unchanged.
    if (!Gbk::canEncode(line))
        return false;
    const QString path = userFilePath(programDir);
    TextFile::clearReadOnly(path);
    return TextFile::writeLines(path, {line});
}

QString PolyphonicWords::ReadingAfterTyping(const QString &text, bool *toneSet)
{
    if (toneSet)
        *toneSet = false;
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    // "nv" becomes "nü".
    if (last == u'v')
        return text.chopped(1) + u'ü';
    if (last >= u'0' && last <= u'4') {
        // A lone digit has nothing to mark, and the result is empty.
        if (text.size() == 1)
            return {};
        QString reading = text.chopped(1);
        const int tone = last.digitValue();
        // Rows are scanned from tone 4 down to no mark, so a vowel that already carries a mark is
        // found first and gets the new tone. Within a row the first column present wins. For
        // example, "hao3" finds a in row 0 and gives "hǎo", and "hǎo0" finds ǎ in row 3 and gives
        // back "hao". The replace changes every occurrence of that vowel.
        for (int row : {4, 3, 2, 1, 0}) {
            for (qsizetype column = 0; column < kVowelRows[row].size(); ++column) {
                const QChar vowel = kVowelRows[row][column];
                if (reading.contains(vowel)) {
                    reading.replace(vowel, kVowelRows[tone][column]);
                    if (toneSet)
                        *toneSet = true;
                    return reading;
                }
            }
        }
        return text; // no vowel to carry the tone: the digit stays
    }
    // Checks whether the last character is a vowel that already carries a tone mark.
    const bool marked = [&] {
        for (int row = 1; row <= 4; ++row)
            if (kVowelRows[row].contains(last))
                return true;
        return false;
    }();
    if ((last >= u'a' && last <= u'z') || last == u'ü' || marked)
        return text;
    // Any other character, including the digits 5 to 9, is dropped.
    return text.chopped(1);
}

void PolyphonicWords::DropUnknownReadings(const PinyinTable &table)
{
    QList<Entry> kept;
    // A syllable check that fails removes the field. Entries left with no fields are not kept.
    for (Entry &entry : m_user) {
        entry.fields.removeIf(
            [&](const Field &field) { return !table.IsSyllable(field.reading, false); });
        if (!entry.fields.isEmpty())
            kept.append(std::move(entry));
    }
    // Index positions shift once entries are dropped, so the index is rebuilt from the kept list.
    m_user.clear();
    m_userIndex.clear();
    for (Entry &entry : kept) {
        m_userIndex[entry.character].append(m_user.size());
        m_user.append(std::move(entry));
    }
}

void PolyphonicWords::setUserList(const QStringList &entries)
{
    m_user.clear();
    m_userIndex.clear();
    for (const QString &text : entries) {
        Entry entry = parseEntry(text);
        if (entry.character.isEmpty())
            continue;
        // The size before the append is the new entry's position. Every entry for a character is
        // indexed, in list order.
        m_userIndex[entry.character].append(m_user.size());
        m_user.append(std::move(entry));
    }
}

void PolyphonicWords::setBuiltinList(const QStringList &entries)
{
    m_builtin.clear();
    m_builtinIndex.clear();
    for (const QString &text : entries) {
        Entry entry = parseEntry(text);
        if (entry.character.isEmpty())
            continue;
        // Only the first entry of a character is indexed; later entries with the same character
        // are stored but never looked up.
        if (!m_builtinIndex.contains(entry.character))
            m_builtinIndex.insert(entry.character, m_builtin.size());
        m_builtin.append(std::move(entry));
    }
}

bool PolyphonicWords::LoadPolyphonicLists(PinyinTable &table, const QString &programDir)
{
    // The reading table loads first. The result reports only on the table, not on the lists.
    const bool tableLoaded = table.LoadReadingTable(programDir);

    setUserList(ReadUserList(programDir));

    QStringList builtin;
    QFile file(builtinFilePath(programDir));
    // A file that cannot be opened, or is larger than the limit, leaves the built-in list empty.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxBuiltinBytes) {
        const QString text = QString::fromUtf8(file.readAll());
        for (QString line : text.split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (!line.isEmpty())
                builtin.append(line);
        }
    }
    setBuiltinList(builtin);
    m_reader.load(programDir);
    return tableLoaded;
}

PolyphonicWords::Window PolyphonicWords::ContextWindow(QStringView text, int position)
{
    return ContextWindow(Gbk::characters(text), position);
}

PolyphonicWords::Window PolyphonicWords::ContextWindow(const QList<QStringView> &chars,
                                                       int position)
{
    const int n = int(chars.size());
    // A position outside 1..n gives a window with empty text and place 0.
    if (position < 1 || position > n)
        return {};
    // For example, with n = 10 and position 7, start is 5, end is 9 and place is 3. With position
    // 10, start is 8 and the window holds only three characters.
    const int start = n <= 2 || position <= kWindowBefore ? 1 : position - kWindowBefore;
    const int end = qMin(n, start + kWindowLength - 1);
    Window window;
    for (int i = start; i <= end; ++i)
        window.text += chars[i - 1];
    window.place = position - start + 1;
    return window;
}

const PolyphonicWords::Field *PolyphonicWords::decidingField(const Entry &entry, qsizetype first,
                                                             QStringView window, qsizetype at)
{
    // Fields are tried in order, and the first field with any word covering at wins.
    for (qsizetype i = first; i < entry.fields.size(); ++i) {
        const Field &field = entry.fields[i];
        for (const QString &word : field.words) {
            if (coversPlace(window, word, at))
                return &field;
        }
    }
    return nullptr;
}

bool PolyphonicWords::prepare(QStringView ch, const Window &window, QString *text, qsizetype *at)
{
    const QList<QStringView> chars = Gbk::characters(window.text);
    // A missing character, or a window of one character, gives no context, so there is no lookup.
    if (ch.isEmpty() || chars.size() <= 1)
        return false;
    // Where the character stands; without a place, where it first occurs.
    int place = window.place;
    // A place that does not hold ch falls back to ch's first occurrence. If ch is absent, at stays
    // -1, and no occurrence can end past it.
    if (place < 1 || place > chars.size() || chars[place - 1] != ch) {
        place = 0;
        for (int i = 0; i < chars.size(); ++i) {
            if (chars[i] == ch) {
                place = i + 1;
                break;
            }
        }
    }
    *at = -1;
    *text = window.text;
    // The views point into window.text, so the pointer difference is the character's UTF-16
    // offset.
    if (place > 0) {
        *at = chars[place - 1].data() - window.text.constData();
        // A numeral right before the character makes it a measure word: 三只 matches "*只".
        if (place > 1 && chars[place - 2].size() == 1 && kNumerals.contains(chars[place - 2][0]))
            text->replace(chars[place - 2][0], u'*');
    }
    return true;
}

QString PolyphonicWords::userReading(const QString &key, const QString &text, qsizetype at) const
{
    const auto user = m_userIndex.constFind(key);
    if (user == m_userIndex.cend())
        return {};
    // Each user entry for the character is tried in list order, and all of its fields count.
    for (qsizetype index : *user) {
        if (const Field *field = decidingField(m_user[index], 0, text, at))
            return field->reading;
    }
    return {};
}

QString PolyphonicWords::builtinReading(const QString &key, const QString &text, qsizetype at) const
{
    const auto builtin = m_builtinIndex.constFind(key);
    if (builtin == m_builtinIndex.cend())
        return {};
    const Entry &entry = m_builtin[*builtin];
    // The search starts at field 1 because field 0 is the entry's default. For example,
    // "行,xíng,háng/银行" gives háng only where 银行 covers the place.
    if (const Field *field = decidingField(entry, 1, text, at))
        return field->reading;
    // An entry with fields always answers, with its first reading when no word decides.
    return entry.fields.isEmpty() ? QString() : entry.fields.first().reading;
}

QString PolyphonicWords::ContextReading(QStringView character, const Window &window) const
{
    // Only the first character of the argument is looked up.
    const QStringView ch = Gbk::firstCharacter(character);
    QString text;
    qsizetype at = -1;
    if (!prepare(ch, window, &text, &at))
        return {};
    const QString key = ch.toString();
    if (QString reading = userReading(key, text, at); !reading.isEmpty())
        return reading;
    // The word reader runs only when the character was placed. It sees the window's characters,
    // and the index is found by matching the offset, which is the same in the prepared copy.
    if (at >= 0 && !m_reader.isEmpty()) {
        const QList<QStringView> chars = Gbk::characters(window.text);
        const qsizetype index
            = std::find_if(chars.begin(), chars.end(),
                           [&](QStringView c) { return c.data() - window.text.constData() == at; })
            - chars.begin();
        if (index < chars.size()) {
            // value returns an empty string when the reader's list is shorter than the index.
            if (QString reading = m_reader.Readings(chars).value(index); !reading.isEmpty())
                return reading;
        }
    }
    return builtinReading(key, text, at);
}

QStringList PolyphonicWords::ContextReadings(const QList<QStringView> &chars) const
{
    // The reader sees the whole text once. Padding to chars.size() makes every later index valid.
    QStringList out = m_reader.Readings(chars);
    out.resize(chars.size());
    // A single character has no context, which matches prepare's rule.
    if (chars.size() <= 1) {
        out.fill(QString());
        return out;
    }
    for (int p = 1; p <= chars.size(); ++p) {
        // Most characters have their reading already and no parent's entry: nothing to build.
        if (m_userIndex.isEmpty() && !out[p - 1].isEmpty())
            continue;
        const QString key = chars[p - 1].toString();
        const bool user = m_userIndex.contains(key);
        if (!user && !out[p - 1].isEmpty())
            continue;
        // A character with neither a user entry nor a built-in entry keeps whatever the reader
        // gave, possibly empty.
        if (!user && !m_builtinIndex.contains(key))
            continue;
        QString text;
        qsizetype at = -1;
        if (!prepare(chars[p - 1], ContextWindow(chars, p), &text, &at))
            continue;
        if (user) {
            if (QString reading = userReading(key, text, at); !reading.isEmpty()) {
                out[p - 1] = reading;
                continue;
            }
        }
        // The built-in entry only fills gaps: a reader answer stands, and a user answer has
        // already replaced both.
        if (out[p - 1].isEmpty())
            out[p - 1] = builtinReading(key, text, at);
    }
    return out;
}

QStringList PolyphonicWords::Readings(const QList<QStringView> &chars,
                                      const PinyinTable &table) const
{
    QStringList readings = ContextReadings(chars);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        // The table's default fills what the context left empty.
        if (readings[i].isEmpty())
            readings[i] = table.DefaultReading(chars[i]);
    }
    return readings;
}
