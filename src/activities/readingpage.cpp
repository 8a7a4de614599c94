/*
 * Turns a lesson text into pages of kCells cells and walks a page one cell per tick. setText
 * splits the text into code-point views and clears the cells. layOut then fills a page from an
 * offset with each character, its colour from the CharacterRecords class, and its reading in
 * context. tick marks the current and the previous cell and tells the window what to do next, and
 * toggle flips a cell between new and familiar in the records too. m_chars views into m_text,
 * which is why copying is deleted.
 */
#include "activities/readingpage.h"

#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "text/gbk.h"

using namespace Qt::StringLiterals;

namespace {

// The context of a character in the reading window: the first three characters of the lesson
// for its first two characters, else the five around it. Words further away do not count.
constexpr int kStartWindow = 3;

// NotLearnable, and any value not listed, falls through to Plain.
ReadingPage::Look lookOf(CharacterRecords::Class kind)
{
    switch (kind) {
    case CharacterRecords::New:
        return ReadingPage::Look::New;
    case CharacterRecords::Familiar:
        return ReadingPage::Look::Familiar;
    case CharacterRecords::NotLearnable:
        break;
    }
    return ReadingPage::Look::Plain;
}

} // namespace

ReadingPage::ReadingPage(const PinyinTable &table, const PolyphonicWords &words,
                         CharacterRecords &records, const ReadingLookup &lookup)
    : m_table(table), m_words(words), m_records(records), m_lookup(lookup)
{
}

void ReadingPage::setText(const QString &text)
{
    m_text = text;
    m_chars = Gbk::characters(m_text);
    m_offset = 0;
    m_p = 0;
    m_lastTextCell = -1;
    m_cells.fill(Cell());
}

QString ReadingPage::pageIndicator() const
{
    return QString::number(pageNumber()) + u'/' + QString::number(pageCount());
}

// n is the 1-based position of the character in the lesson.
QString ReadingPage::readingOf(int n) const
{
    const QStringView ch = m_chars[n - 1];
    PolyphonicWords::Window window;
    // For n of 1 or 2 the window is the lesson's first three characters, for example n=2 gives
    // characters 1 to 3 with place 2. The end is clipped to the lesson length, so a two-character
    // lesson gives a window of two.
    const int start = n < kStartWindow ? 1 : n - PolyphonicWords::kWindowBefore;
    const int size = n < kStartWindow ? kStartWindow : PolyphonicWords::kWindowLength;
    const int end = qMin(length(), start + size - 1);
    for (int i = start; i <= end; ++i)
        window.text += m_chars[i - 1];
    window.place = n - start + 1;
    QString reading = m_words.ContextReading(ch, window);
    // A Latin letter is read by its capital like any other character; only "," has no reading.
    if (reading.isEmpty() && ch != QStringView(u","))
        reading = m_table.DefaultReading(ch);
    return reading;
}

void ReadingPage::layOut(int offset)
{
    m_offset = offset;
    m_p = 0;
    // The whole page is taken as text until a position past the lesson shows up.
    m_lastTextCell = kCells - 1;
    for (int k = 0; k < kCells; ++k) {
        Cell &cell = m_cells[k];
        const int n = m_offset + k + 1;
        if (n > length()) {
            // Beyond the end of the lesson: the rest of the page stays empty.
            for (int rest = k; rest < kCells; ++rest)
                m_cells[rest] = Cell();
            // For example, a 110-character lesson laid out at offset 105 stops at k=5 (n=111),
            // clears cells 5 to 104, and leaves last text cell 4.
            m_lastTextCell = k - 1;
            return;
        }
        cell.character = m_chars[n - 1].toString();
        cell.look = lookOf(m_records.ClassifyCharacter(cell.character, m_lookup));
        cell.reading = readingOf(n);
    }
}

ReadingPage::Tick ReadingPage::tick(bool alternateVoices, bool turnPages)
{
    Tick t;
    // Past the last cell the walk wraps m_p to 0 and returns an Idle tick with cell -1.
    if (m_p >= kCells) {
        m_p = 0;
        return t;
    }
    t.cell = m_p;
    t.reading = m_cells[m_p].reading;
    t.switchVoice = alternateVoices && t.reading.isEmpty();
    m_cells[m_p].look = Look::Current;
    if (m_p > 0)
        m_cells[m_p - 1].look = Look::Read;

    // The cell holds the lesson's last character (offset 105, m_p 4, length 110 gives 109 ≥ 109).
    // m_p is not advanced.
    if (m_offset + m_p >= length() - 1) {
        t.after = After::LessonEnd;
        return t;
    }
    // A page turn is asked only at the last cell, only when turnPages is set, and only when text
    // goes on past this page; m_p is not advanced.
    if (m_p == kCells - 1 && turnPages && length() > m_offset + kCells) {
        t.after = After::TurnPage;
        return t;
    }
    // PageEnd and Next both advance m_p, so after the last text cell a further tick reads on into
    // cleared cells or wraps.
    t.after = m_p == m_lastTextCell ? After::PageEnd : After::Next;
    ++m_p;
    return t;
}

std::optional<CharacterRecords::Direction> ReadingPage::toggle(int k)
{
    if (k < 0 || k >= kCells)
        return std::nullopt;
    Cell &cell = m_cells[k];
    CharacterRecords::Direction direction;
    // Only New and Familiar cells flip; every other look returns nothing and leaves the records as
    // they are.
    if (cell.look == Look::New) {
        cell.look = Look::Familiar;
        direction = CharacterRecords::Direction::ToFamiliar;
    } else if (cell.look == Look::Familiar) {
        cell.look = Look::New;
        direction = CharacterRecords::Direction::ToNew;
    } else {
        return std::nullopt;
    }
    m_records.MoveCharacter(cell.character, direction);
    return direction;
}

std::optional<int> ReadingPage::jumpPage(QStringView input, int pageCount)
{
    if (input.isEmpty())
        return std::nullopt;
    for (QChar c : input)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // More digits than the largest page number has: too large, and too long to convert.
    QStringView digits = input;
    // Leading zeros are stripped but one digit is always kept: "00012" becomes 12, and "000"
    // becomes 0, which the range test then rejects.
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    if (digits.size() > 5)
        return std::nullopt;
    const int page = digits.toInt();
    if (page < 1 || page > pageCount || page > kMaxJumpPage)
        return std::nullopt;
    return page;
}

QString ReadingPage::shortTitle(QStringView title)
{
    const QList<QStringView> chars = Gbk::characters(title);
    // Length is counted in characters from Gbk::characters, so a title of exactly kMaxShortTitle
    // characters is kept whole.
    if (chars.size() <= kMaxShortTitle)
        return title.toString();
    QString shown;
    for (int i = 0; i < kMaxShortTitle; ++i)
        shown += chars[i];
    return shown + u"…"_s;
}

int ReadingPage::speedFromSetting(int setting)
{
    // A setting of 1 gives 0, raised to 1; a setting of 20 gives 19, capped at 15.
    return qBound(1, setting - 1, kMaxSpeed);
}
