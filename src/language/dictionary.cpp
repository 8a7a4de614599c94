#include "language/dictionary.h"

#include "language/pinyintable.h"
#include "text/gbk.h"
#include "text/textfile.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// VB's Val: the leading number of a text, 0 when it has none.
qint64 leadingValue(QStringView text)
{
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
    return !text.isEmpty() && Gbk::firstCharacter(text).size() == text.size();
}

} // namespace

// ---- WordView

WordView::WordView(Kind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
{
}

void WordView::setCountText(QStringView text)
{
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
    m_caption = kFoundBefore.toString() + QString::number(total) + kFoundAfter.toString();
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
    const bool selected = row >= 0 && row < m_words.size();
    if (selected) {
        m_explanation = m_explanations.value(row);
        Q_EMIT changed();
    }
    if (leftButton)
        return selected ? m_words[row] : QString();
    return allWords();
}

QString WordView::inputCharacter(QStringView text)
{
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

bool Dictionary::open(const QString &databaseFile)
{
    close();
    if (!QFile::exists(databaseFile))
        return false;
    m_connection = u"miroka-dictionary-"_qs + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, m_connection);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_qs);
        bool ok = db.isValid() && db.open();
        auto prepare = [&](std::unique_ptr<QSqlQuery> &query, const QString &sql) {
            query = std::make_unique<QSqlQuery>(db);
            query->setForwardOnly(true);
            ok = ok && query->prepare(sql);
        };
        prepare(m_details, u"SELECT 部首, 笔画, 繁体, 五笔 FROM zi WHERE 汉字 = ?"_qs);
        prepare(m_words, u"SELECT ci.词语, ci.解释 FROM ci_zi JOIN ci ON ci.rowid = ci_zi.ci "
                         "WHERE ci_zi.zi = ? ORDER BY ci_zi.len, ci_zi.ci LIMIT ?"_qs);
        prepare(m_count, u"SELECT count(*) FROM ci_zi WHERE zi = ?"_qs);
        prepare(m_strokes, u"SELECT 汉字 FROM zi WHERE 笔画 = ? ORDER BY rowid"_qs);
        m_file = databaseFile;
        if (!ok) {
            close();
            return false;
        }
    }
    return true;
}

void Dictionary::close()
{
    m_details.reset();
    m_words.reset();
    m_count.reset();
    m_strokes.reset();
    if (!m_connection.isEmpty()) {
        {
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
    return m_details != nullptr;
}

std::optional<CharacterDetails> Dictionary::details(QStringView character) const
{
    if (!m_details || character.isEmpty())
        return std::nullopt;
    m_details->bindValue(0, character.toString());
    std::optional<CharacterDetails> row;
    if (m_details->exec() && m_details->next()) {
        row = CharacterDetails{m_details->value(0).toString(), m_details->value(1).toInt(),
                               m_details->value(2).toString(), m_details->value(3).toString()};
    }
    m_details->finish();
    return row;
}

QList<FoundWord> Dictionary::findWords(QStringView text, int maxRows, int *total) const
{
    if (total)
        *total = 0;
    if (!m_words || text.isEmpty())
        return {};
    if (!isOneCharacter(text)) {
        const QList<FoundWord> all = findWordsByScan(text);
        if (total)
            *total = int(all.size());
        return maxRows < 0 ? all : all.mid(0, maxRows);
    }
    QList<FoundWord> rows;
    m_words->bindValue(0, text.toString());
    m_words->bindValue(1, maxRows < 0 ? -1 : maxRows);
    if (m_words->exec()) {
        while (m_words->next())
            rows.append({m_words->value(0).toString(), m_words->value(1).toString()});
    }
    m_words->finish();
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
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    QList<FoundWord> rows;
    if (query.prepare(u"SELECT 词语, 解释 FROM ci WHERE instr(词语, ?) > 0 "
                      "ORDER BY length(词语), rowid LIMIT ?"_qs)) {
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
        while (m_strokes->next())
            characters += m_strokes->value(0).toString();
    }
    m_strokes->finish();
    return characters;
}

void Dictionary::FindWords(QStringView character, WordView &view) const
{
    int total = 0;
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
    if (!pinyinShown || !dictionaryOn)
        return QString();
    if (fullScreen && panel.autoPlay())
        return panel.allWords();
    if (window && window->autoPlay())
        return window->allWords();
    return QString();
}
