/*
 * Builds, opens and queries the SQLite character and word database, and keeps what a word view
 * shows. write() creates a file with the tables zi and ci and the character index ci_zi; open()
 * and openInPlace() both go through connect(), which prepares four reusable queries under a
 * uniquely named connection. The lookups test those query members first and find nothing while
 * they are absent, which is the case after close() or a failed connect. close() drops the queries
 * before the connection and deletes a working copy. WordView stores the words, explanations and
 * caption that FindWords() fills in, and emits changed() after each update.
 */
#include "language/dictionary.h"

#include "language/pinyintable.h"
#include "language/spanfiles.h"
#include "text/gbk.h"
#include "text/textfile.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// VB's Val: the leading number of a text, 0 when it has none.
qint64 leadingValue(QStringView text)
{
    // Skips leading whitespace and reads an optional sign, then digits up to the first non-digit:
    // "  -3x" gives -3, "abc" gives 0.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = qMin<qint64>(value * 10 + (text[i].unicode() - u'0'), 1'000'000'000);
    return negative ? -value : value;
}

bool isOneCharacter(QStringView text)
{
    // True when the first character, as Gbk splits the text, covers all of it, so a character made
    // of a surrogate pair counts as one.
    return !text.isEmpty() && Gbk::firstCharacter(text).size() == text.size();
}

} // namespace

// ---- WordView

WordView::WordView(Kind kind, QObject *parent) : QObject(parent), m_kind(kind)
{
}

void WordView::setCountText(QStringView text)
{
    // Panel "5" gives limit 5 and window "5" gives 4, so each lookup lists 6 or 5 words. Panel "0"
    // keeps 0, while window "0" gives -1, which falls back to 1.
    const qint64 value = leadingValue(text);
    if (m_kind == Kind::Panel)
        m_limit = value < 0 ? 1 : int(value);
    else
        m_limit = value - 1 < 0 ? 1 : int(value - 1);
}

void WordView::clear()
{
    m_words.clear();
    m_explanations.clear();
    m_explanation.clear();
    Q_EMIT changed();
}

void WordView::showFound(const QList<FoundWord> &rows, int total)
{
    m_words.clear();
    m_explanations.clear();
    for (const FoundWord &row : rows) {
        m_words.append(row.word);
        m_explanations.append(row.explanation);
    }
    // Only showFound() sets the caption, so clear() and showNotFound() leave the last count
    // showing. For example, total 12 gives " 找到12个词语".
    m_caption = kFoundBefore.toString() + QString::number(total) + kFoundAfter.toString();
    // value(0) yields an empty explanation when rows is empty.
    m_explanation = m_explanations.value(0);
    Q_EMIT changed();
}

void WordView::showNotFound()
{
    m_words.clear();
    m_explanations.clear();
    m_explanation = kNotFound.toString();
    Q_EMIT changed();
}

QString WordView::click(int row, bool leftButton)
{
    // For a row outside the list the explanation stays unchanged and no changed() is emitted.
    const bool selected = row >= 0 && row < m_words.size();
    if (selected) {
        m_explanation = m_explanations.value(row);
        Q_EMIT changed();
    }
    // A left click with nothing selected speaks nothing. Any other button speaks every listed
    // word, selected or not.
    if (leftButton)
        return selected ? m_words[row] : QString();
    return allWords();
}

QString WordView::inputCharacter(QStringView text)
{
    // "你好" looks up 好; the last character is checked, not the first.
    const QString trimmed = TextFile::trimSpaces(text);
    const QList<QStringView> characters = Gbk::characters(trimmed);
    if (characters.isEmpty())
        return QString();
    const QStringView last = characters.last();
    if (last == u"【" || last == u"】" || !PinyinTable::IsChineseCharacter(last))
        return QString();
    return last.toString();
}

// ---- Dictionary

Dictionary::Dictionary() = default;

Dictionary::~Dictionary()
{
    close();
}

bool Dictionary::write(const QString &path, const QList<CharacterRow> &characters,
                       const QList<FoundWord> &words, QString *error, qint64 *indexRows)
{
    // Any old file is removed so the build starts empty, and indexRows counts from zero even on
    // failure.
    QFile::remove(path);
    if (indexRows)
        *indexRows = 0;
    // A fresh connection name per build keeps it apart from any connection an open Dictionary
    // holds.
    const QString connection
        = u"miroka-dictionary-build-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        // Once a step fails, later statements are skipped and failure keeps the first error text.
        auto run = [&](const QString &sql) {
            if (!failure.isEmpty())
                return false;
            if (!q.exec(sql))
                failure = sql + u": "_s + q.lastError().text();
            return failure.isEmpty();
        };
        // A failed open sets failure, so every run() and prepare below is skipped.
        if (!db.open())
            failure = u"cannot create "_s + path;
        // A throw-away file built in one go: no journal, no syncing until the end.
        run(u"PRAGMA journal_mode = OFF"_s);
        run(u"PRAGMA synchronous = OFF"_s);
        run(u"CREATE TABLE zi (汉字 TEXT PRIMARY KEY, 部首 TEXT, 笔画 INTEGER, 繁体 TEXT, "
            "五笔 TEXT)"_s);
        run(u"CREATE TABLE ci (词语 TEXT NOT NULL, 解释 TEXT)"_s);
        // The words query orders by length, then table order: so does this key.
        run(u"CREATE TABLE ci_zi (zi TEXT NOT NULL, len INTEGER NOT NULL, ci INTEGER NOT NULL, "
            "PRIMARY KEY (zi, len, ci)) WITHOUT ROWID"_s);
        // All inserts go into one transaction, committed after the stroke index is built.
        if (failure.isEmpty() && !db.transaction())
            failure = db.lastError().text();
        QSqlQuery zi(db), ci(db), index(db);
        if (failure.isEmpty()
            && !(zi.prepare(u"INSERT INTO zi VALUES (?, ?, ?, ?, ?)"_s)
                 && ci.prepare(u"INSERT INTO ci (rowid, 词语, 解释) VALUES (?, ?, ?)"_s)
                 && index.prepare(u"INSERT INTO ci_zi VALUES (?, ?, ?)"_s)))
            failure = db.lastError().text();
        for (qsizetype i = 0; failure.isEmpty() && i < characters.size(); ++i) {
            const CharacterRow &row = characters[i];
            zi.bindValue(0, row.character);
            zi.bindValue(1, row.details.radical);
            zi.bindValue(2, row.details.strokes);
            zi.bindValue(3, row.details.traditional);
            zi.bindValue(4, row.details.wubi);
            if (!zi.exec())
                failure = row.character + u": "_s + zi.lastError().text();
        }
        for (qsizetype i = 0; failure.isEmpty() && i < words.size(); ++i) {
            // rowid is the word's position plus one, so ci_zi.ci, and the words query's ORDER BY
            // ci, follow the order of the given list.
            const qint64 rowid = i + 1;
            ci.bindValue(0, rowid);
            ci.bindValue(1, words[i].word);
            ci.bindValue(2, words[i].explanation);
            if (!ci.exec()) {
                failure = words[i].word + u": "_s + ci.lastError().text();
                break;
            }
            const QList<QStringView> letters = Gbk::characters(words[i].word);
            // A character repeated in one word is indexed once; a second row would repeat the key
            // (zi, len, ci). "谢谢" gives one row for 谢 with len 2.
            QSet<QStringView> seen;
            for (QStringView c : letters) {
                if (seen.contains(c))
                    continue;
                seen.insert(c);
                index.bindValue(0, c.toString());
                // SQLite's length() counts characters too.
                index.bindValue(1, int(letters.size()));
                index.bindValue(2, rowid);
                if (!index.exec()) {
                    failure = words[i].word + u": "_s + index.lastError().text();
                    break;
                }
                if (indexRows)
                    ++*indexRows;
            }
        }
        // The stroke index is built after the inserts, inside the transaction.
        run(u"CREATE INDEX zi_bihua ON zi (笔画)"_s);
        if (failure.isEmpty() && !db.commit())
            failure = db.lastError().text();
        // VACUUM runs after the commit because it cannot run inside a transaction; it is skipped
        // after any failure.
        run(u"VACUUM"_s);
        // Queries are released before close() so the connection is no longer in use when removed.
        zi = QSqlQuery();
        ci = QSqlQuery();
        index = QSqlQuery();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // A failed build leaves no partial file behind.
    if (!failure.isEmpty()) {
        QFile::remove(path);
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

bool Dictionary::open(const QString &databaseFile)
{
    // Any earlier connection is closed first, deleting its working copy.
    close();
    if (!QFile::exists(databaseFile))
        return false;
    if (!connect(databaseFile, u"QSQLITE_OPEN_READONLY"_s))
        return false;
    // m_file is set only on success, so close() deletes the copy later; after a failure the file
    // stays.
    m_file = databaseFile;
    return true;
}

// True when the span holds a whole database by its own header: the magic text, and a page
// size times page count that fills the span exactly (a cut or padded span is refused at once,
// not at the first query that reaches the missing pages).
bool Dictionary::spanHoldsDatabase(const QString &file, qint64 offset, qint64 length)
{
    QFile in(file);
    // The span must start at or after 0, hold at least the 100-byte header and lie wholly inside
    // the file.
    if (offset < 0 || length < 100 || !in.open(QIODevice::ReadOnly) || offset > in.size() - length
        || !in.seek(offset))
        return false;
    const QByteArray header = in.read(100);
    if (header.size() != 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return false;
    auto byte = [&](int i) { return qint64(uchar(header[i])); };
    // The page size is big-endian in header bytes 16–17, and 1 stands for 65536; the page count is
    // in bytes 28–31. For example, 4096 × 25 pages requires a length of exactly 102400.
    qint64 pageSize = byte(16) << 8 | byte(17);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = byte(28) << 24 | byte(29) << 16 | byte(30) << 8 | byte(31);
    return pageSize >= 512 && pages > 0 && pageSize * pages == length;
}

bool Dictionary::openInPlace(const QString &file, qint64 offset, qint64 length)
{
    close();
    if (!spanHoldsDatabase(file, offset, length) || !SpanFiles::registerWithSqlite())
        return false;
    // m_file stays empty here, so close() never deletes the containing file.
    return connect(SpanFiles::uri(file, offset, length),
                   u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
}

bool Dictionary::connect(const QString &name, const QString &options)
{
    m_connection = u"miroka-dictionary-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        db.setDatabaseName(name);
        db.setConnectOptions(options);
        // ok chains through every prepare: after the first failure the later queries are still
        // created but left unprepared, and the whole connect fails.
        bool ok = db.isValid() && db.open();
        auto prepare = [&](std::unique_ptr<QSqlQuery> &query, const QString &sql) {
            query = std::make_unique<QSqlQuery>(db);
            // Forward-only, since each result is read once from first row to last.
            query->setForwardOnly(true);
            ok = ok && query->prepare(sql);
        };
        prepare(m_details, u"SELECT 部首, 笔画, 繁体, 五笔 FROM zi WHERE 汉字 = ?"_s);
        // This runs over the ci_zi key (zi, len, ci), which write() lays out in this order.
        prepare(m_words,
                u"SELECT ci.词语, ci.解释 FROM ci_zi JOIN ci ON ci.rowid = ci_zi.ci "
                "WHERE ci_zi.zi = ? ORDER BY ci_zi.len, ci_zi.ci LIMIT ?"_s);
        prepare(m_count, u"SELECT count(*) FROM ci_zi WHERE zi = ?"_s);
        prepare(m_strokes, u"SELECT 汉字 FROM zi WHERE 笔画 = ? ORDER BY rowid"_s);
        // On success the local db handle ends with the scope while the prepared queries stay in
        // the members.
        if (ok)
            return true;
    }
    // Closed only once the local handle is gone, or Qt warns that the connection is in use.
    close();
    return false;
}

void Dictionary::close()
{
    // The queries must go before the connection they run on is closed and removed.
    m_details.reset();
    m_words.reset();
    m_count.reset();
    m_strokes.reset();
    if (!m_connection.isEmpty()) {
        {
            // database() with open false only fetches the handle to close it.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }
    if (!m_file.isEmpty()) {
        QFile::remove(m_file);
        m_file.clear();
    }
}

bool Dictionary::isOpen() const
{
    // m_details is non-null only between a successful connect() and the next close().
    return m_details != nullptr;
}

std::optional<CharacterDetails> Dictionary::details(QStringView character) const
{
    if (!m_details || character.isEmpty())
        return std::nullopt;
    m_details->bindValue(0, character.toString());
    std::optional<CharacterDetails> row;
    if (m_details->exec() && m_details->next()) {
        row = CharacterDetails {m_details->value(0).toString(), m_details->value(1).toInt(),
                                m_details->value(2).toString(), m_details->value(3).toString()};
    }
    // finish() releases the result so the same prepared query can be run again for the next
    // character.
    m_details->finish();
    return row;
}

QList<FoundWord> Dictionary::findWords(QStringView text, int maxRows, int *total) const
{
    if (total)
        *total = 0;
    if (!m_words || text.isEmpty())
        return {};
    // ci_zi indexes single characters only, so longer text falls back to the full scan. total is
    // then the full match count before the maxRows cut.
    if (!isOneCharacter(text)) {
        const QList<FoundWord> all = findWordsByScan(text);
        if (total)
            *total = int(all.size());
        return maxRows < 0 ? all : all.mid(0, maxRows);
    }
    QList<FoundWord> rows;
    m_words->bindValue(0, text.toString());
    // SQLite treats LIMIT -1 as no limit.
    m_words->bindValue(1, maxRows < 0 ? -1 : maxRows);
    if (m_words->exec()) {
        while (m_words->next())
            rows.append({m_words->value(0).toString(), m_words->value(1).toString()});
    }
    m_words->finish();
    // The count query counts index rows for the character, one per word that holds it, independent
    // of maxRows.
    if (total) {
        m_count->bindValue(0, text.toString());
        if (m_count->exec() && m_count->next())
            *total = m_count->value(0).toInt();
        m_count->finish();
    }
    return rows;
}

QList<FoundWord> Dictionary::findWordsByScan(QStringView text, int maxRows) const
{
    if (!m_words || text.isEmpty())
        return {};
    // A new query is prepared on the open connection each call; it is not one of the kept members.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QList<FoundWord> rows;
    if (query.prepare(u"SELECT 词语, 解释 FROM ci WHERE instr(词语, ?) > 0 "
                      "ORDER BY length(词语), rowid LIMIT ?"_s)) {
        query.bindValue(0, text.toString());
        query.bindValue(1, maxRows < 0 ? -1 : maxRows);
        if (query.exec()) {
            while (query.next())
                rows.append({query.value(0).toString(), query.value(1).toString()});
        }
    }
    return rows;
}

QString Dictionary::FindStrokeCharacters(int strokes) const
{
    if (!m_strokes)
        return QString();
    QString characters;
    m_strokes->bindValue(0, strokes);
    if (m_strokes->exec()) {
        // The characters are joined with no separator.
        while (m_strokes->next())
            characters += m_strokes->value(0).toString();
    }
    m_strokes->finish();
    return characters;
}

void Dictionary::FindWords(QStringView character, WordView &view) const
{
    int total = 0;
    // Asks for limit + 1 rows: the starting limit 1 lists 2 words.
    const QList<FoundWord> rows = findWords(character, view.limit() + 1, &total);
    if (rows.isEmpty())
        view.showNotFound();
    else
        view.showFound(rows, total);
}

QString Dictionary::popupWords(QStringView character) const
{
    QString joined;
    for (const FoundWord &row : findWords(character, kPopupWords))
        joined += row.word;
    return joined;
}

void Dictionary::ShowCharacterDetails(QStringView character, std::array<QString, 4> &labels,
                                      WordView *words) const
{
    auto clearAll = [&] {
        labels.fill(QString());
        if (words)
            words->clear();
    };
    // An empty or non-Chinese character clears the four labels and the words without a query.
    if (character.isEmpty() || !PinyinTable::IsChineseCharacter(character)) {
        clearAll();
        return;
    }
    const auto row = details(character);
    if (!row) {
        clearAll();
        return;
    }
    labels = {row->radical, QString::number(row->strokes), row->traditional, row->wubi};
    if (words)
        FindWords(character, *words);
}

QString foundWordsToSpeak(bool pinyinShown, bool dictionaryOn, bool fullScreen,
                          const WordView &panel, const WordView *window)
{
    // Full-screen mode tries the panel first, but when the panel's autoplay is off the window's
    // words can still be spoken.
    if (!pinyinShown || !dictionaryOn)
        return QString();
    if (fullScreen && panel.autoPlay())
        return panel.allWords();
    if (window && window->autoPlay())
        return window->allWords();
    return QString();
}
