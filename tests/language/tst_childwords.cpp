// The words a child is shown and hears for a character (dictionary window, word list, pickup
// popup), checked on the database scripts/data.sh generated (skipped where it is not).

#include "language/dictionary.h"
#include "speech/assetcontainer.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestChildWords : public QObject
{
    Q_OBJECT
    QTemporaryDir m_temp;
    Dictionary m_dictionary;

    // Returns only the word text of the first count matches, in the order findWords gives them;
    // the default of six keeps every check below on the head of the list.
    QStringList firstWords(const QString &character, int count = 6)
    {
        QStringList words;
        for (const FoundWord &w : m_dictionary.findWords(character, count))
            words.append(w.word);
        return words;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString container = QDir(TestPaths::programDir())
                                      .filePath(Dictionary::kContainerName.toString());
        if (!QFile::exists(container))
            QSKIP("the database is not generated (scripts/data.sh)");
        // Extraction must succeed before open is tried; a failed QVERIFY here ends initTestCase,
        // and with it the whole run, so no test reads an unopened dictionary.
        QVERIFY(AssetContainer::ExtractContainer(container, m_temp.path(), u"ciyu.db"_s,
                                                 AssetContainer::kDefaultKey));
        QVERIFY(m_dictionary.open(m_temp.filePath(u"ciyu.db"_s)));
    }

    // No word a child sees first holds a vulgar or insulting part.
    void noBlockedWordsFirst_data()
    {
        QTest::addColumn<QString>("character");
        // Each character becomes its own data row named after itself, so a failure report names
        // the character whose first words broke the rule.
        for (const char16_t *c : {u"狗", u"妈", u"屎", u"蛋", u"猪", u"鸡", u"操", u"日", u"死",
                                  u"傻", u"笨", u"滚", u"贱", u"奶", u"娘", u"他", u"你", u"王",
                                  u"八", u"杂", u"种", u"骚", u"鸟", u"干", u"逼", u"屁"})
            QTest::newRow(qPrintable(QString::fromUtf16(c))) << QString::fromUtf16(c);
    }
    void noBlockedWordsFirst()
    {
        QFETCH(QString, character);
        static const QStringList blocked = {
            u"狗屁"_s, u"狗屎"_s, u"妈的"_s, u"他妈"_s, u"你妈"_s, u"狗日"_s, u"王八蛋"_s, u"混蛋"_s,
            u"傻逼"_s, u"傻B"_s, u"贱人"_s, u"滚蛋"_s, u"杂种"_s, u"婊"_s, u"鸡巴"_s, u"奶子"_s,
            u"娘的"_s, u"骚货"_s, u"蠢货"_s, u"狗娘"_s, u"操你"_s, u"日你"_s, u"屌"_s, u"肏"_s,
            u"做爱"_s, u"吃屎"_s, u"笨蛋"_s, u"畜生"_s, u"去死"_s, u"鸟人"_s,
        };
        // Each of the first six words is tested against every blocked part as a substring, so a
        // longer word that holds a blocked part also fails, and the failing word is printed.
        for (const QString &word : firstWords(character))
            for (const QString &part : blocked)
                QVERIFY2(!word.contains(part), qPrintable(word));
    }

    // An everyday character starts with an everyday word.
    void everydayWordsFirst_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QStringList>("firsts");
        QTest::newRow("狗") << u"狗"_s << QStringList {u"小狗"_s};
        QTest::newRow("水") << u"水"_s << QStringList {u"喝水"_s, u"水果"_s};
        QTest::newRow("手") << u"手"_s << QStringList {u"小手"_s, u"洗手"_s};
        QTest::newRow("妈") << u"妈"_s << QStringList {u"妈妈"_s};
        QTest::newRow("猫") << u"猫"_s << QStringList {u"小猫"_s};
    }
    void everydayWordsFirst()
    {
        QFETCH(QString, character);
        QFETCH(QStringList, firsts);
        const QStringList words = firstWords(character);
        QVERIFY(!words.isEmpty());
        // Only the very first word has to be one of the listed everyday words; listing more than
        // one lets either acceptable word pass.
        QVERIFY2(firsts.contains(words.first()), qPrintable(words.join(u' ')));
    }

    // Shortest first stays the order; an explanation is Chinese or nothing.
    void shortestFirstAndChineseExplanations()
    {
        // Asks for up to 200 words for one common character and needs more than 50 back, so the
        // order check runs over a long list.
        const QList<FoundWord> words = m_dictionary.findWords(u"水", 200);
        QVERIFY(words.size() > 50);
        // Neighbours are compared by UTF-16 length only, so words of equal length may come in any
        // order.
        for (qsizetype i = 1; i < words.size(); ++i)
            QVERIFY(words[i - 1].word.size() <= words[i].word.size());
        for (const FoundWord &w : words) {
            // Counts only ASCII letters. An explanation passes when such letters are fewer than
            // half its characters, or when it is empty; for example, three ASCII letters before
            // one Chinese character give 6 < 4, which fails.
            const qsizetype latin = std::count_if(w.explanation.begin(), w.explanation.end(),
                                                  [](QChar c) { return c.isLetter() && c < u'\x80'; });
            QVERIFY2(latin * 2 < w.explanation.size() || w.explanation.isEmpty(),
                     qPrintable(w.word + u' ' + w.explanation));
        }
    }
};

QTEST_GUILESS_MAIN(TestChildWords)
#include "tst_childwords.moc"
