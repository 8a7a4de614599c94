#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>

class QSqlQuery;

// One row of the character table.
struct CharacterDetails
{
    QString radical; // 部首
    int strokes = 0; // 笔画
    QString traditional; // 繁体
    QString wubi; // 五笔
};

// One row of the word table.
struct FoundWord
{
    QString word; // 词语
    QString explanation; // 解释
};

// What one word view shows: the main window's panel Frame_ci or the dictionary window. The
// windows keep their controls in step with it through changed().
class WordView : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Panel, Window };

    static constexpr QStringView kNotFound = u"没有找到!";
    static constexpr QStringView kFoundBefore = u" 找到";
    static constexpr QStringView kFoundAfter = u"个词语";
    static constexpr QStringView kInitialCount = u"2";

    explicit WordView(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The display limit L: a lookup lists L + 1 words. Both views start at 1.
    int limit() const { return m_limit; }
    // The display count box changed: the panel takes its value (negative gives 1), the window its
    // value minus 1 (below 0 gives 1).
    void setCountText(QStringView text);

    const QStringList &words() const { return m_words; }
    const QStringList &explanations() const { return m_explanations; }
    QString caption() const { return m_caption; } // ciyu
    QString explanation() const { return m_explanation; } // t_ci_jx / Text2
    QString allWords() const { return m_words.join(QString()); }

    // "自动播放词语"
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on) { m_autoPlay = on; }

    // Empties the list and the explanation; the caption stays.
    void clear();
    // Shows the result of a lookup: n words found in all, the first ones given in rows.
    void showFound(const QList<FoundWord> &rows, int total);
    void showNotFound();

    // A click on the list: the explanation of the selected word (row < 0: none selected) is
    // shown. Returns what is to be spoken: the selected word for the left button, all listed
    // words as one text for any other; empty for nothing.
    QString click(int row, bool leftButton);

    // The character a word input box looks up: the last character of the trimmed text. Empty
    // when it is 【, 】 or not a Chinese character: the box is then to be cleared.
    static QString inputCharacter(QStringView text);

Q_SIGNALS:
    void changed();

private:
    Kind m_kind;
    int m_limit = 1;
    QStringList m_words;
    QStringList m_explanations;
    QString m_caption;
    QString m_explanation;
    bool m_autoPlay = false;
};

// The character and word database: SQLite with the tables zi (汉字, 部首, 笔画, 繁体, 五笔) and
// ci (词语, 解释), plus ci_zi, an index of every character to the words that hold it. Opened
// read-only where it lies inside the container "ciyu" and closed at shutdown.
// Every query takes its searched value as a bound parameter. A closed or broken database makes
// every lookup find nothing.
class Dictionary
{
public:
    static constexpr QStringView kContainerName = u"ciyu";
    static constexpr QStringView kWorkingCopyName = u"index.htm";
    // How many words the pickup popup shows.
    static constexpr int kPopupWords = 6;
    // The error box shown when the database cannot be opened.
    static constexpr auto kMissingMessage
        = u"★数据文件不存在，或者被占用，请重新下载！\r\n\r\n"
          u"★如果是数据文件被占用，请关闭打开数据文件的程序在启动本程序！";

    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    struct CharacterRow
    {
        QString character;
        CharacterDetails details;
    };
    // Writes a new database file in the form open() reads: zi and ci in the given order (which
    // becomes their table order) and the character index of ci. The generator and the tests
    // build their databases with it. False, with error set, on failure.
    static bool write(const QString &path, const QList<CharacterRow> &characters,
                      const QList<FoundWord> &words, QString *error = nullptr,
                      qint64 *indexRows = nullptr);

    // Opens a working copy of the database read-only. False, with the dictionary closed, when
    // it is not one.
    bool open(const QString &databaseFile);
    // Opens the database where it lies inside a larger file (the bytes offset ..
    // offset+length-1, as a container holds its payload), read-only and without a copy.
    bool openInPlace(const QString &file, qint64 offset, qint64 length);
    // Closes the connection; a working copy given to open() is deleted, a file read in place
    // stays.
    void close();
    bool isOpen() const;

    // The details query: the row of the character in zi.
    std::optional<CharacterDetails> details(QStringView character) const;

    // The words query: words containing text, shortest first, words of the same length in table
    // order; at most maxRows of them (all when negative). total receives the number found.
    QList<FoundWord> findWords(QStringView text, int maxRows = -1, int *total = nullptr) const;
    // The same rows by a full scan of ci, the query as first written; kept to check the index.
    QList<FoundWord> findWordsByScan(QStringView text, int maxRows = -1) const;

    // The stroke-count query: the characters of zi with that count, joined in table order.
    QString FindStrokeCharacters(int strokes) const;

    // FindWords into a word view: lists the first L + 1 words and their count, or "没有找到!".
    void FindWords(QStringView character, WordView &view) const;
    // FindWords for the pickup popup: the first up to six words, joined without separator.
    QString popupWords(QStringView character) const;

    // ShowCharacterDetails: the four detail labels (部首, 笔画, 繁体, 五笔) for a character and,
    // when words is given (the dictionary is on: the panel in full-screen mode, else the
    // window), its words. A blank or non-Chinese character or one without a row clears them.
    void ShowCharacterDetails(QStringView character, std::array<QString, 4> &labels,
                              WordView *words) const;

private:
    bool connect(const QString &name, const QString &options);
    static bool spanHoldsDatabase(const QString &file, qint64 offset, qint64 length);

    QString m_connection;
    QString m_file;
    std::unique_ptr<QSqlQuery> m_details;
    std::unique_ptr<QSqlQuery> m_words;
    std::unique_ptr<QSqlQuery> m_count;
    std::unique_ptr<QSqlQuery> m_strokes;
};

// The text SpeakFoundWords speaks, or an empty text for nothing: nothing while the pinyin label is
// blank or the dictionary is off; in full-screen mode the panel's words when its "自动播放词语" is
// ticked, otherwise the window's words (window may be null: no window open) when its box is.
QString foundWordsToSpeak(bool pinyinShown, bool dictionaryOn, bool fullScreen,
                          const WordView &panel, const WordView *window);
