#pragma once

#include "core/characterrecords.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

class PinyinTable;
class PolyphonicWords;

// The rules of the reading window Frm_yuedu: a lesson text cut into pages of 7 × 15 cells, each
// cell a character with the reading it has in its context, and the reading walk over a page one
// cell per tick. The window shows what this decides and owns the timer.
class ReadingPage
{
public:
    static constexpr int kRows = 7;
    static constexpr int kColumns = 15;
    static constexpr int kCells = kRows * kColumns;
    static constexpr int kFirstIntervalMs = 400; // the first tick after a page is laid out
    static constexpr int kMsPerSpeed = 100;
    static constexpr int kMaxSpeed = 15;
    static constexpr int kMaxJumpPage = 99999;
    static constexpr int kMaxShortTitle = 8;

    // How a cell is coloured: as laid out (by its set), being read, or read already.
    enum class Look { Cleared, New, Familiar, Plain, Current, Read };

    struct Cell
    {
        QString character;
        QString reading;
        Look look = Look::Cleared;
    };

    // What a tick asks of the window after showing its cell.
    enum class After {
        Idle, // the page was read past its end: nothing read, stop the timer
        Next, // keep reading
        PageEnd, // the page's last text cell: stop the timer and wait for a page turn
        TurnPage, // turn to the next page, which starts reading again
        LessonEnd, // the lesson's last character: start it again or go to the next lesson
    };

    struct Tick
    {
        int cell = -1; // the cell read, -1 when none
        QString reading; // what to play, empty for a cell without pinyin
        bool switchVoice = false; // "对读": a cell without pinyin swaps the voice
        After after = After::Idle;
    };

    ReadingPage(const PinyinTable &table, const PolyphonicWords &words, CharacterRecords &records,
                const ReadingLookup &lookup);
    ReadingPage(const ReadingPage &) = delete; // the characters are views into the text
    ReadingPage &operator=(const ReadingPage &) = delete;

    // A new lesson text, on its first page; the cells are laid out by layOut.
    void setText(const QString &text);
    const QString &text() const { return m_text; }

    // Fills the 105 cells of the page starting at the offset (a multiple of 105): characters,
    // readings and their colours by set. Classifying puts every learnable character that is not
    // familiar into the new set. Reading starts again at the first cell.
    void layOut(int offset);

    int length() const { return int(m_chars.size()); }
    int pageCount() const { return (length() + kCells - 1) / kCells; }
    int offset() const { return m_offset; }
    int pageNumber() const { return m_offset / kCells + 1; }
    // Lab_ye: "4/55".
    QString pageIndicator() const;
    bool onFirstPage() const { return m_offset < kCells; }
    bool onLastPage() const { return m_offset + kCells >= pageCount() * kCells; }
    int lastPageOffset() const { return qMax(0, pageCount() - 1) * kCells; }

    // The cell the next tick reads (105 once a full page has been read).
    int current() const { return m_p; }
    // The page's last cell that holds text; -1 on a page without text.
    int lastTextCell() const { return m_lastTextCell; }
    // The lesson has been read to its end.
    bool readToEnd() const { return m_offset + m_p >= length(); }

    const Cell &cell(int k) const { return m_cells[k]; }

    // One tick of the reading timer (after the window has checked the speech-busy flag).
    Tick tick(bool alternateVoices, bool turnPages);

    // A double click on a character: a new character becomes familiar and a familiar one new,
    // in the cell and in the sets; a cell being read or read already, or a plain one, stays.
    std::optional<CharacterRecords::Direction> toggle(int k);

    // The page a jump box input names, or nothing when the input is not a page of the lesson:
    // not only digits, below 1, above the page count or above 99999.
    static std::optional<int> jumpPage(QStringView input, int pageCount);
    // Lab_biaoti: titles of 9 characters or more are cut to 8 and "…".
    static QString shortTitle(QStringView title);
    // The speed the auto-play speed setting preselects: one less than the setting, at least 1
    // (a setting of 1 would leave no speed at all), at most 15.
    static int speedFromSetting(int setting);

private:
    QString readingOf(int n) const;

    const PinyinTable &m_table;
    const PolyphonicWords &m_words;
    CharacterRecords &m_records;
    const ReadingLookup &m_lookup;

    QString m_text;
    QList<QStringView> m_chars; // views into m_text, one code point each
    int m_offset = 0;
    int m_p = 0;
    int m_lastTextCell = -1;
    std::array<Cell, kCells> m_cells;
};
