/*
 * Checks Dictionary against a small SQLite database that initTestCase writes from the in-memory
 * fixture rows into a temporary folder. Most slots share one m_dictionary opened on a fresh copy
 * of that database. Other slots build their own Dictionary over a different database: one with a
 * word removed, a closed instance, a copy that closing must delete, or the database embedded at an
 * offset inside a larger file. The WordView tests pass found words through FindWords and then read
 * the list, caption, explanation and clicks. The last slot runs against the generated database
 * extracted from the program folder and is skipped when that database is absent.
 */
#include "language/dictionary.h"
#include "speech/assetcontainer.h"
#include "testpaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each row pairs a character with radical, stroke count, traditional form(s) and wubi code, the
// order in which details() hands them back. Row order matters: strokeCharactersInTableOrder
// expects 一 before 乙 and 人 before 丁 exactly as written here.
QList<Dictionary::CharacterRow> fixtureCharacters()
{
    return {
        {u"好"_s, {u"女"_s, 6, u"好"_s, u"vbg"_s}},  {u"发"_s, {u"又"_s, 5, u"發髮"_s, u"ntcy"_s}},
        {u"一"_s, {u"一"_s, 1, u"一"_s, u"ggll"_s}}, {u"乙"_s, {u"乙"_s, 1, u"乙"_s, u"nnll"_s}},
        {u"人"_s, {u"人"_s, 2, u"人"_s, u"wwww"_s}}, {u"丁"_s, {u"一"_s, 2, u"丁"_s, u"sgh"_s}},
        {u"孤"_s, {u"子"_s, 8, u"孤"_s, u"brcy"_s}}, // a character without words
    };
}

// Eleven words with 好 in a table order that is not their length order, and some without it.
QList<FoundWord> fixtureWords()
{
    // Of these fifteen rows, twelve contain 好, the total every 好 lookup below expects. 一发 is the
    // only word with 发, and 丁一 the only one with 丁. 人 is a one-character word.
    return {
        {u"好好学习"_s, u"e1"_s}, {u"你好"_s, u"e2"_s},     {u"人"_s, u"e3"_s},
        {u"好人"_s, u"e4"_s},     {u"好吃懒做"_s, u"e5"_s}, {u"一发"_s, u"e6"_s},
        {u"好一个"_s, u"e7"_s},   {u"最好"_s, u"e8"_s},     {u"好了伤疤忘了疼"_s, u"e9"_s},
        {u"美好"_s, u"e10"_s},    {u"好像"_s, u"e11"_s},    {u"好不好"_s, u"e12"_s},
        {u"丁一"_s, u"e13"_s},    {u"良好"_s, u"e14"_s},    {u"问好"_s, u"e15"_s},
    };
}

// The twelve 好 words as lookups must return them: shorter words first (2, 3, 4, then 7
// characters), and within one length the order the rows have in fixtureWords. For example, 你好 (e2)
// comes before 好人 (e4), which comes before 最好 (e8). Within a length, the sort therefore keeps the
// table order.
const QStringList kHaoOrder
    = {u"你好"_s, u"好人"_s,   u"最好"_s,   u"美好"_s,     u"好像"_s,     u"良好"_s,
       u"问好"_s, u"好一个"_s, u"好不好"_s, u"好好学习"_s, u"好吃懒做"_s, u"好了伤疤忘了疼"_s};

// Drops the explanations, so result lists compare by word and order only.
QStringList wordsOf(const QList<FoundWord> &rows)
{
    QStringList out;
    for (const FoundWord &row : rows)
        out.append(row.word);
    return out;
}

} // namespace

// m_dir holds every database file the tests write and removes them at the end. m_dictionary is
// opened once, in initTestCase.
class TestDictionary : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    Dictionary m_dictionary;

    // QFile::copy will not overwrite an existing file, so any earlier copy is removed first. Tests
    // that delete or alter their working copy therefore never touch fixture.sqlite itself.
    QString freshCopy(const QString &name)
    {
        const QString copy = m_dir.filePath(name);
        QFile::remove(copy);
        QFile::copy(m_dir.filePath(u"fixture.sqlite"_s), copy);
        return copy;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // On failure the error text Dictionary::write filled in is printed with the failed check.
        QVERIFY2(Dictionary::write(m_dir.filePath(u"fixture.sqlite"_s), fixtureCharacters(),
                                   fixtureWords(), &error),
                 qPrintable(error));
        // The shared dictionary opens a copy, not fixture.sqlite. The fixture bytes stay untouched
        // for freshCopy and readsTheDatabaseInPlace.
        QVERIFY(m_dictionary.open(freshCopy(u"index.htm"_s)));
    }

    void details()
    {
        const auto hao = m_dictionary.details(u"好");
        QVERIFY(hao);
        QCOMPARE(hao->radical, u"女"_s);
        QCOMPARE(hao->strokes, 6);
        QCOMPARE(hao->traditional, u"好"_s);
        QCOMPARE(hao->wubi, u"vbg"_s);
        // The traditional field can hold more than one character, here 發髮 for 发.
        QCOMPARE(m_dictionary.details(u"发")->traditional, u"發髮"_s);
        // 我 has no row, and the empty text matches none, so both give an empty result rather than
        // a default row.
        QVERIFY(!m_dictionary.details(u"我"));
        QVERIFY(!m_dictionary.details(u""));
    }

    void wordsContainingTheCharacterShortestFirst()
    {
        // Starting at -1 proves that findWords writes the total even when it is not the expected
        // number.
        int total = -1;
        // A limit of -1 lists every match.
        QCOMPARE(wordsOf(m_dictionary.findWords(u"好", -1, &total)), kHaoOrder);
        QCOMPARE(total, 12);
        // A limit of 3 shortens the list, but the total still counts all 12 matches.
        QCOMPARE(wordsOf(m_dictionary.findWords(u"好", 3, &total)), kHaoOrder.mid(0, 3));
        QCOMPARE(total, 12);
        // With limit 1 and no total pointer, the single row is 你好, whose explanation is e2.
        QCOMPARE(m_dictionary.findWords(u"好", 1).value(0).explanation, u"e2"_s);
        // 孤 has a character row but no words, so the total is reset to 0.
        QVERIFY(m_dictionary.findWords(u"孤", -1, &total).isEmpty());
        QCOMPARE(total, 0);
    }

    // 好 matches many words; 人 is a whole one-character word; 一 sits at the start, middle and end
    // of words; 了 occurs twice in one word; 孤 matches none; 学习 is a two-character text.
    void indexAnswersAsTheScan_data()
    {
        QTest::addColumn<QString>("text");
        for (const QString &c :
             {u"好"_s, u"一"_s, u"人"_s, u"丁"_s, u"发"_s, u"了"_s, u"孤"_s, u"学习"_s})
            QTest::newRow(c.toUtf8().constData()) << c;
    }
    // The indexed lookup must return the same words in the same order as findWordsByScan, for
    // every row.
    void indexAnswersAsTheScan()
    {
        QFETCH(QString, text);
        QCOMPARE(wordsOf(m_dictionary.findWords(text)),
                 wordsOf(m_dictionary.findWordsByScan(text)));
    }

    // A quote, the two LIKE wildcards and two injection attempts. An unescaped % or _ in a LIKE
    // pattern would match every word.
    void searchedTextNeverChangesTheQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << u"'"_s;
        QTest::newRow("like wildcard") << u"%"_s;
        QTest::newRow("one-character wildcard") << u"_"_s;
        QTest::newRow("injection") << u"好' OR '1'='1"_s;
        QTest::newRow("statement") << u"'; DROP TABLE ci; --"_s;
    }
    void searchedTextNeverChangesTheQuery()
    {
        QFETCH(QString, text);
        // None of these texts is in the table, so any hit would mean the text changed the query.
        QVERIFY(m_dictionary.findWords(text).isEmpty());
        QVERIFY(!m_dictionary.details(text));
        // Still finding all 12 afterwards shows no statement in the searched text was run.
        QCOMPARE(m_dictionary.findWords(u"好").size(), 12);
    }

    void strokeCharactersInTableOrder()
    {
        // The result is the matching characters joined in table order, with no separator.
        QCOMPARE(m_dictionary.FindStrokeCharacters(1), u"一乙"_s);
        QCOMPARE(m_dictionary.FindStrokeCharacters(2), u"人丁"_s);
        // No character has 30 strokes, which gives an empty string.
        QCOMPARE(m_dictionary.FindStrokeCharacters(30), QString());
    }

    void displayLimits_data()
    {
        QTest::addColumn<bool>("window");
        // The count column is the text of the count box. A null string means setCountText is never
        // called, so the view keeps its starting limit.
        QTest::addColumn<QString>("count"); // empty: never edited
        QTest::addColumn<int>("listed");
        QTest::newRow("panel at start") << false << QString() << 2;
        // A panel lists one more word than the typed count, so 5 lists 6 and 0 lists 1. A negative
        // count falls back to the starting 2, and non-numeric text counts as 0, which lists 1.
        QTest::newRow("panel 5") << false << u"5"_s << 6;
        QTest::newRow("panel 0") << false << u"0"_s << 1;
        QTest::newRow("panel negative") << false << u"-4"_s << 2;
        QTest::newRow("panel not a number") << false << u"abc"_s << 1;
        // Whatever the count, no more than the 12 found words are listed.
        QTest::newRow("panel more than found") << false << u"50"_s << 12;
        QTest::newRow("window at start") << true << QString() << 2;
        // A window lists exactly the typed count. 0 falls back to 2, and 3个 is read as 3.
        QTest::newRow("window 5") << true << u"5"_s << 5;
        QTest::newRow("window 1") << true << u"1"_s << 1;
        QTest::newRow("window 0") << true << u"0"_s << 2;
        QTest::newRow("window 3 and text") << true << u"3个"_s << 3;
    }
    void displayLimits()
    {
        QFETCH(bool, window);
        QFETCH(QString, count);
        QFETCH(int, listed);
        WordView view(window ? WordView::Kind::Window : WordView::Kind::Panel);
        if (!count.isNull())
            view.setCountText(count);
        // The spy is made after setCountText, so only the lookup's own change is counted, and it
        // must be exactly one.
        QSignalSpy changed(&view, &WordView::changed);
        m_dictionary.FindWords(u"好", view);
        QCOMPARE(view.words(), kHaoOrder.mid(0, listed));
        QCOMPARE(view.explanations().size(), listed);
        // The count is all words found, not the ones listed.
        QCOMPARE(view.caption(), u" 找到12个词语"_s);
        // The explanation shown is the first listed word's, which is 你好's e2.
        QCOMPARE(view.explanation(), u"e2"_s);
        QCOMPARE(changed.size(), 1);
    }

    void elevenWordsAtTheStartLimit()
    {
        // A separate database with the seven-character word removed leaves eleven 好 words. The
        // unedited panel must still list its starting 2, while the caption reports 11.
        Dictionary eleven;
        QList<FoundWord> words = fixtureWords();
        words.removeIf([](const FoundWord &w) { return w.word == u"好了伤疤忘了疼"_s; });
        const QString path = m_dir.filePath(u"eleven.sqlite"_s);
        // write is called without an error pointer here.
        QVERIFY(Dictionary::write(path, fixtureCharacters(), words));
        QVERIFY(eleven.open(path));
        WordView panel(WordView::Kind::Panel);
        eleven.FindWords(u"好", panel);
        QCOMPARE(panel.words().size(), 2);
        QCOMPARE(panel.caption(), u" 找到11个词语"_s);
    }

    void notFoundKeepsTheCaption()
    {
        WordView view(WordView::Kind::Window);
        m_dictionary.FindWords(u"好", view);
        // 孤 finds nothing. The list empties and the not-found text replaces the explanation, but
        // the caption from the earlier 好 lookup stays.
        m_dictionary.FindWords(u"孤", view);
        QVERIFY(view.words().isEmpty());
        QCOMPARE(view.explanation(), u"没有找到!"_s);
        QCOMPARE(view.caption(), u" 找到12个词语"_s);
    }

    void popupWords()
    {
        // popupWords joins the first six words in lookup order with no separator.
        QCOMPARE(m_dictionary.popupWords(u"好"), kHaoOrder.mid(0, 6).join(QString()));
        QCOMPARE(m_dictionary.popupWords(u"丁"), u"丁一"_s);
        QCOMPARE(m_dictionary.popupWords(u"孤"), QString());
    }

    void showCharacterDetails()
    {
        // The labels receive radical, strokes as decimal text, traditional and wubi, in that
        // order.
        std::array<QString, 4> labels;
        WordView words(WordView::Kind::Window);
        // Dictionary off: only the details.
        m_dictionary.ShowCharacterDetails(u"好", labels, nullptr);
        QCOMPARE(labels, (std::array<QString, 4> {u"女"_s, u"6"_s, u"好"_s, u"vbg"_s}));
        // Dictionary on: the words too.
        m_dictionary.ShowCharacterDetails(u"发", labels, &words);
        QCOMPARE(labels[2], u"發髮"_s);
        // 发 is in only one word, 一发.
        QCOMPARE(words.words(), QStringList {u"一发"_s});
        // A character without a row, or not a Chinese character: everything cleared.
        for (QStringView c : {u"我", u"a", u"，", u""}) {
            m_dictionary.ShowCharacterDetails(u"好", labels, &words);
            m_dictionary.ShowCharacterDetails(c, labels, &words);
            QCOMPARE(labels, (std::array<QString, 4> {}));
            QVERIFY(words.words().isEmpty());
            QVERIFY(words.explanation().isEmpty());
        }
    }

    void listClicks()
    {
        WordView view(WordView::Kind::Window);
        // A count of 3 in a window lists 你好, 好人 and 最好.
        view.setCountText(u"3");
        m_dictionary.FindWords(u"好", view);
        // A click with true returns the word at that row and shows its explanation. Row 1 is 好人,
        // so e4.
        QCOMPARE(view.click(1, true), u"好人"_s);
        QCOMPARE(view.explanation(), u"e4"_s);
        // Row -1 is no row: nothing is returned.
        QCOMPARE(view.click(-1, true), QString());
        // Any other button: all listed words as one text, and the selected one's explanation.
        QCOMPARE(view.click(2, false), u"你好好人最好"_s);
        // Row 2 is 最好, whose explanation is e8.
        QCOMPARE(view.explanation(), u"e8"_s);
        // With false, the whole joined list is returned even when no row is given.
        QCOMPARE(view.click(-1, false), u"你好好人最好"_s);
    }

    void wordInput_data()
    {
        QTest::addColumn<QString>("typed");
        // inputCharacter reduces the typed text to the one character to look up. As the rows show,
        // the last character counts, surrounding spaces are trimmed, and a final bracket, Latin
        // letter or punctuation mark gives the empty string.
        QTest::addColumn<QString>("lookedUp"); // empty: the box is cleared
        QTest::newRow("one character") << u"好"_s << u"好"_s;
        QTest::newRow("two characters: the second") << u"你好"_s << u"好"_s;
        QTest::newRow("spaces around") << u" 好 "_s << u"好"_s;
        QTest::newRow("open bracket") << u"【"_s << QString();
        QTest::newRow("close bracket after a character") << u"好】"_s << QString();
        QTest::newRow("letter") << u"a"_s << QString();
        QTest::newRow("punctuation") << u"好。"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void wordInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, lookedUp);
        QCOMPARE(WordView::inputCharacter(typed), lookedUp);
    }

    void speakFoundWords()
    {
        WordView panel(WordView::Kind::Panel), window(WordView::Kind::Window);
        // With its starting limit, the panel lists 你好 and 好人. The window lists 丁一, the only word
        // with 丁.
        m_dictionary.FindWords(u"好", panel);
        m_dictionary.FindWords(u"丁", window);
        panel.setAutoPlay(true);
        window.setAutoPlay(true);
        // In the rows below, the first two flags must both be true to speak anything. The third
        // flag picks the panel (true) or the window (false), and the chosen view must have
        // auto-play set.
        QCOMPARE(foundWordsToSpeak(true, true, true, panel, &window), u"你好好人"_s);
        QCOMPARE(foundWordsToSpeak(true, true, false, panel, &window), u"丁一"_s);
        QCOMPARE(foundWordsToSpeak(false, true, false, panel, &window), QString());
        QCOMPARE(foundWordsToSpeak(true, false, true, panel, &window), QString());
        panel.setAutoPlay(false);
        // With the panel's auto-play off, nothing is spoken even though no window is given.
        QCOMPARE(foundWordsToSpeak(true, true, true, panel, nullptr), QString());
        window.setAutoPlay(false);
        QCOMPARE(foundWordsToSpeak(true, true, false, panel, &window), QString());
    }

    void closedOrBrokenDatabaseFindsNothing()
    {
        // A Dictionary that was never opened answers every query empty, and FindWords shows the
        // not-found text.
        Dictionary closed;
        QVERIFY(!closed.isOpen());
        QVERIFY(closed.findWords(u"好").isEmpty());
        QVERIFY(!closed.details(u"好"));
        QCOMPARE(closed.FindStrokeCharacters(1), QString());
        WordView view(WordView::Kind::Panel);
        closed.FindWords(u"好", view);
        QCOMPARE(view.explanation(), u"没有找到!"_s);

        const QString notADatabase = m_dir.filePath(u"garbage"_s);
        QFile f(notADatabase);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' is no SQLite file, so opening it must fail.
        f.write(QByteArray(8192, 'x'));
        f.close();
        // A failed open, of garbage or of a missing path, leaves the object closed.
        QVERIFY(!closed.open(notADatabase));
        QVERIFY(!closed.open(m_dir.filePath(u"missing"_s)));
        QVERIFY(!closed.isOpen());
    }

    void closeDeletesTheWorkingCopy()
    {
        Dictionary dictionary;
        // A fresh copy, so deleting it leaves fixture.sqlite for the other tests.
        const QString copy = freshCopy(u"copy.htm"_s);
        QVERIFY(dictionary.open(copy));
        QVERIFY(dictionary.findWords(u"好").size() == 12);
        dictionary.close();
        // close removes the file that open was given, as well as closing it.
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!dictionary.isOpen());
        QVERIFY(dictionary.findWords(u"好").isEmpty());
    }

    // The database read where it lies inside a larger file: only the exact span opens, and the
    // file is neither changed nor deleted by the reading.
    void readsTheDatabaseInPlace_data()
    {
        // The shifts are added to the true offset and length of the database inside the container.
        // Only zero for both must open.
        QTest::addColumn<qint64>("offsetShift");
        QTest::addColumn<qint64>("lengthShift");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the exact span") << 0LL << 0LL << true;
        QTest::newRow("span running past the end") << 0LL << 200LL << false;
        QTest::newRow("span starting in the junk") << -1LL << 0LL << false;
        QTest::newRow("span cut short") << 0LL << -4096LL << false;
        QTest::newRow("start past the end") << 1'000'000'000LL << 0LL << false;
    }
    void readsTheDatabaseInPlace()
    {
        QFETCH(qint64, offsetShift);
        QFETCH(qint64, lengthShift);
        QFETCH(bool, opens);
        QFile fixture(m_dir.filePath(u"fixture.sqlite"_s));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray database = fixture.readAll();
        // Junk before and after, as a container holds its payload; a path to percent-encode.
        const QByteArray before(777, '\xA5'), after(100, '|');
        const QString file = m_dir.filePath(u"容器 #1?%.bin"_s);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(before + database + after);
        }
        // The modification time is kept, to show afterwards that opening and querying wrote
        // nothing to the container.
        const QDateTime written = QFileInfo(file).lastModified();
        Dictionary inPlace;
        QCOMPARE(
            inPlace.openInPlace(file, before.size() + offsetShift, database.size() + lengthShift),
            opens);
        QCOMPARE(inPlace.isOpen(), opens);
        if (opens) {
            QCOMPARE(wordsOf(inPlace.findWords(u"好")), kHaoOrder);
            QCOMPARE(inPlace.details(u"发")->traditional, u"發髮"_s);
            QCOMPARE(inPlace.FindStrokeCharacters(1), u"一乙"_s);
        } else {
            QVERIFY(inPlace.findWords(u"好").isEmpty());
        }
        inPlace.close();
        QVERIFY(QFile::exists(file));
        QCOMPARE(QFileInfo(file).lastModified(), written);
        QFile again(file);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // The container still holds exactly the bytes written above.
        QCOMPARE(again.readAll(), before + database + after);
        // SQLite leaves -journal or -wal files beside a database it writes to, so none may appear
        // in the folder.
        QVERIFY(QDir(m_dir.path()).entryList({u"*-journal"_s, u"*-wal"_s}).isEmpty());
    }

    void generatedDatabase()
    {
        // The database the generator made from the packages, when the program folder has it.
        const QString container = QDir(TestPaths::programDir()).filePath(u"ciyu"_s);
        // The generated container is built by a separate script and is not part of the repository,
        // so the test is skipped without it.
        if (!QFile::exists(container))
            QSKIP("no database in the program folder (run scripts/data.sh)");
        QTemporaryDir work;
        // Extracts the container into a temporary folder under the name index.htm, using the
        // default key.
        QVERIFY(AssetContainer::ExtractContainer(container, work.path(), u"index.htm"_s,
                                                 AssetContainer::kDefaultKey));
        Dictionary real;
        QVERIFY(real.open(QDir(work.path()).filePath(u"index.htm"_s)));
        const auto hao = real.details(u"好");
        QVERIFY(hao);
        QCOMPARE(hao->radical, u"女"_s);
        QCOMPARE(hao->strokes, 6);
        QCOMPARE(hao->wubi, u"vbg"_s);
        QCOMPARE(real.details(u"细")->radical, u"纟"_s);
        QCOMPARE(real.details(u"细")->traditional, u"細"_s);
        QCOMPARE(real.details(u"永")->strokes, 5);
        // One-stroke characters start with the common ones.
        QVERIFY(real.FindStrokeCharacters(1).startsWith(u"一乙"_s));
        // For each character, the first 20 indexed words must equal the first 20 from the scan,
        // and word lengths must never decrease along the list.
        for (QStringView c : {u"好", u"永", u"的", u"鼎", u"孩"}) {
            int total = 0;
            const QList<FoundWord> first = real.findWords(c, 20, &total);
            QVERIFY(total > 0);
            QCOMPARE(wordsOf(first), wordsOf(real.findWordsByScan(c, 20)));
            for (qsizetype i = 1; i < first.size(); ++i)
                QVERIFY(first[i - 1].word.size() <= first[i].word.size());
        }
    }
};

// QTEST_GUILESS_MAIN runs under a QCoreApplication, so nothing in these tests may create widgets.
QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_dictionary.moc"
