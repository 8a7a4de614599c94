/*
 * Reads and writes a user's 28-line settings file and supplies the defaults used when the file is
 * absent, short or fails the sanity test. The load gets the lines from TextFile and converts them
 * field by field in file order through the parse helpers. It then checks the raw lines with a
 * sanity test and reports which of five results occurred. writtenLines formats the record back in
 * the same order, so a saved file reads back through the same conversions. The number parsers are
 * shared with other stored files.
 */
#include "settings/usersettings.h"

#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Used by LoadUserSettings for a missing, unreadable, truncated or insane file, but not for a bad
// line.
SettingsRecord SettingsRecord::defaults()
{
    SettingsRecord r;
    r.newCharacterColour = 10040319;
    r.familiarColour = 893468;
    r.readColour = 16711680;
    r.currentColour = 255;
    r.readingBackground = u"0"_s;
    r.practiceBackground = u"0"_s;
    r.quizBackground = u"0"_s;
    r.arithmeticBackground = u"0"_s;
    r.weekdayAnnouncement = true;
    r.dateAnnouncement = false;
    r.hourlyOnly = true;
    r.announcementGreeting = QString();
    r.autoPlaySpeed = 5;
    r.syllableGap = 3.5;
    r.pickupDefault = true;
    r.femaleVoice = false;
    r.defaultLibrary = 0;
    r.timeFunctionsOff = false;
    r.alarmSound = QString();
    r.pickupInterval = 4;
    r.fontSlots = {u"宋体"_s, u"Comic Sans MS"_s, u"Century Gothic"_s,
                   u"宋体"_s, u"楷体_GB2312"_s,   u"黑体"_s};
    r.announcementBeep = true;
    r.skinFile = u"china.she"_s;
    return r;
}

namespace UserSettings {

namespace {

// Only U+0020 is removed, and from everywhere in the text: " 1 2 " becomes "12", while a tab stays
// and makes the number fail.
QString withoutSpaces(QStringView text)
{
    QString out;
    for (QChar c : text)
        if (c != u' ')
            out += c;
    return out;
}

// Numbers are stored with a space before a non-negative value and one after every value.
QString writtenNumber(qint64 value)
{
    // For example, 5 is written as " 5 " and -3 as "-3 ". The parsers drop these spaces again on
    // reading.
    return (value < 0 ? QString() : u" "_s) + QString::number(value) + u' ';
}

QString writtenDecimal(double value)
{
    // Fifteen significant digits with 'g' format: 3.5 is written as " 3.5 ".
    return (value < 0 ? QString() : u" "_s) + QString::number(value, 'g', 15) + u' ';
}

QString writtenBool(bool value)
{
    // parseBool reads these words back in any letter case.
    return value ? u"True"_s : u"False"_s;
}

// Empty text (or only spaces) gives no value. toLongLong rejects fractions such as "1.5" and
// values beyond qint64, so these give none either.
std::optional<qint64> parseWhole(QStringView text)
{
    const QString digits = withoutSpaces(text);
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<qint32> parseWhole32(QStringView text)
{
    const auto v = parseWhole(text);
    // Out of range gives no value rather than a wrapped one; parseWhole16 below rejects "40000"
    // the same way.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*v);
}

std::optional<qint16> parseWhole16(QStringView text)
{
    const auto v = parseWhole(text);
    if (!v || *v < std::numeric_limits<qint16>::min() || *v > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(*v);
}

// The words True and False in any letter case are accepted first.
std::optional<bool> parseBool(QStringView text)
{
    const QString word = withoutSpaces(text);
    if (word.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Otherwise any number is taken as a flag: "-1" and "2" give true, "0" and "0.0" give false,
    // and "yes" gives no value.
    const double number = word.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0;
}

// The number at the start of the text, 0 when there is none: spaces first, a sign, digits, a
// fraction and an exponent, stopping at the first character that does not fit.
double leadingNumber(QStringView text)
{
    // Examples: "3.5abc" gives 3.5, "  -2e3x" gives -2000, "1e" gives 1 (an exponent without
    // digits is left off), and "abc" or "." gives 0.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // Only ASCII digits count; a full-width digit ends the number.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i, ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        if (j > expStart)
            end = j;
    }
    bool ok = false;
    // The slice starts at the sign. A result that overflows, such as "1e999", is not finite and
    // gives 0.
    const double value = text.sliced(start, end - start).toString().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString filePath(const QString &userFolder, const QString &userName)
{
    // For example, folder "/u/anna" and name "anna" give "/u/anna/anna.dat".
    return QFileInfo(userFolder + u'/' + userName + u".dat"_s).filePath();
}

namespace {

// Converts the lines into the record in file order; false at the first line that does not
// convert, leaving that field and all later ones as they were.
bool convert(const QStringList &l, SettingsRecord &r)
{
    // Each helper takes a 1-based line number. On failure it leaves the field untouched and
    // returns false, which stops the && chain below.
    auto colour = [&](int line, qint32 &field) {
        const auto v = parseWhole32(l[line - 1]);
        if (v)
            field = *v;
        return bool(v);
    };
    auto whole16 = [&](int line, qint16 &field) {
        const auto v = parseWhole16(l[line - 1]);
        if (v)
            field = *v;
        return bool(v);
    };
    auto flag = [&](int line, bool &field) {
        const auto v = parseBool(l[line - 1]);
        if (v)
            field = *v;
        return bool(v);
    };
    auto text = [&](int line, QString &field) {
        // Text lines cannot fail and keep their spaces.
        field = l[line - 1];
        return true;
    };
    auto speed = [&](int line, qint16 &field) {
        // Never fails on a non-number: "fast" reads as 0 and is accepted. "7 fast" gives 7. Only a
        // value outside qint16 after rounding (current rounding mode) is rejected.
        const double rounded = std::nearbyint(leadingNumber(l[line - 1]));
        if (rounded < std::numeric_limits<qint16>::min()
            || rounded > std::numeric_limits<qint16>::max())
            return false;
        field = qint16(rounded);
        return true;
    };

    bool ok = colour(1, r.newCharacterColour) && colour(2, r.familiarColour)
        && colour(3, r.readColour) && colour(4, r.currentColour) && text(5, r.readingBackground)
        && text(6, r.practiceBackground) && text(7, r.quizBackground)
        && text(8, r.arithmeticBackground) && flag(9, r.weekdayAnnouncement)
        && flag(10, r.dateAnnouncement) && flag(11, r.hourlyOnly)
        && text(12, r.announcementGreeting) && speed(13, r.autoPlaySpeed);
    if (!ok)
        return false;
    // The gap is a pause taken after every spoken syllable: a hand-edited 100000 would hold the
    // program for hours, so the loaded value is bound to the range the settings window offers.
    r.syllableGap = std::clamp(leadingNumber(l[13]), kMinSyllableGap, kMaxSyllableGap);
    ok = flag(15, r.pickupDefault) && flag(16, r.femaleVoice) && whole16(17, r.defaultLibrary)
        && flag(18, r.timeFunctionsOff) && text(19, r.alarmSound) && whole16(20, r.pickupInterval);
    if (!ok)
        return false;
    for (int slot = 0; slot < SettingsRecord::kFontSlots; ++slot)
        r.fontSlots[slot] = l[20 + slot];
    if (!flag(27, r.announcementBeep))
        return false;
    r.skinFile = TextFile::trimSpaces(l[27]);
    return true;
}

bool sane(const QStringList &l)
{
    const bool pinyinFontsEmpty = l[20].isEmpty() && l[21].isEmpty() && l[22].isEmpty();
    const bool characterFontsEmpty = l[23].isEmpty() && l[24].isEmpty() && l[25].isEmpty();
    return !pinyinFontsEmpty && !characterFontsEmpty && withoutSpaces(l[0]) != u"0"
        && withoutSpaces(l[1]) != u"0";
}

} // namespace

// The checks run in order: file missing, file unreadable, fewer than 28 lines, a line that does
// not convert, then the sanity test. Only BadLine leaves the record partly converted rather than
// set to defaults. Fields after the bad line keep whatever the caller passed in, so a fresh record
// leaves them zero, false and empty.
LoadResult LoadUserSettings(SettingsRecord &record, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        record = SettingsRecord::defaults();
        return LoadResult::Missing;
    }
    // Text lines are kept as they stand (a greeting " 小朋友 " keeps its spaces); the number
    // and true/false lines ignore their spaces as they are converted.
    const auto lines = TextFile::readLines(path, SettingsRecord::kLineCount, TextFile::Trim::Keep);
    if (!lines) {
        // Present but unreadable: treated as absent, and left alone for whoever can repair it.
        record = SettingsRecord::defaults();
        return LoadResult::Missing;
    }
    if (lines->size() < SettingsRecord::kLineCount) {
        // Once this file is gone, the next load takes the Missing path and falls back to defaults
        // silently.
        QFile::remove(path);
        record = SettingsRecord::defaults();
        return LoadResult::Truncated;
    }
    if (!convert(*lines, record))
        return LoadResult::BadLine;
    if (!sane(*lines)) {
        record = SettingsRecord::defaults();
        return LoadResult::Insane;
    }
    return LoadResult::Loaded;
}

QStringList writtenLines(const SettingsRecord &r, const QString &skin)
{
    QStringList l;
    l << writtenNumber(r.newCharacterColour) << writtenNumber(r.familiarColour)
      << writtenNumber(r.readColour) << writtenNumber(r.currentColour) << r.readingBackground
      << r.practiceBackground << r.quizBackground << r.arithmeticBackground
      << writtenBool(r.weekdayAnnouncement) << writtenBool(r.dateAnnouncement)
      << writtenBool(r.hourlyOnly) << r.announcementGreeting << writtenNumber(r.autoPlaySpeed)
      << writtenDecimal(r.syllableGap) << writtenBool(r.pickupDefault) << writtenBool(r.femaleVoice)
      << writtenNumber(r.defaultLibrary) << writtenBool(r.timeFunctionsOff) << r.alarmSound
      << writtenNumber(r.pickupInterval);
    for (const QString &font : r.fontSlots)
        l << font;
    l << writtenBool(r.announcementBeep) << skin;
    return l;
}

// The result is writeLines' own; the window turns false into its save error.
bool SaveUserSettings(const SettingsRecord &record, const QString &path, const QString &skin)
{
    // TextFile clears the read-only attribute itself and replaces the file atomically.
    return TextFile::writeLines(path, writtenLines(record, skin));
}

} // namespace UserSettings
