// What a parent hears: the readings the speaker gives everyday texts, checked on the data
// scripts/data.sh generated into the program folder (skipped where it is not generated).

#include "doubles/fakesoundoutput.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"
#include "text/gbk.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class QuietContext : public SpeechContext
{
public:
    bool shuttingDown() const override { return false; }
    SoundOwner soundOwner() const override { return SoundOwner::None; }
    bool speechBusy() const override { return m_busy; }
    void setSpeechBusy(bool busy) override { m_busy = busy; }
    bool femaleVoice() const override { return false; }
    double syllableGap() const override { return 0; }
    void classifyCharacter(QStringView) override { }

private:
    bool m_busy = false;
};

} // namespace

class TestReadingExamples : public QObject
{
    Q_OBJECT
    const QString m_program = TestPaths::programDir();
    PinyinTable m_table;
    PolyphonicWords m_words;
    QuietContext m_context;
    FakeSoundOutput m_output;

    QString readingAt(const QString &text, int position)
    {
        SoundStore store(m_program, m_output);
        Speaker speaker(m_context, m_table, m_words, store);
        return speaker.ReadingAt(text, position);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(QDir(PinyinTable::tablesFolder(m_program)).filePath(u"words.txt"_s)))
            QSKIP("the data is not generated (scripts/data.sh)");
        // As the main window loads them: the lists, then the syllables, then the parents'
        // readings checked against those.
        QVERIFY(m_words.LoadPolyphonicLists(m_table, m_program));
        QVERIFY(m_table.LoadPinyinTable(m_program));
        m_words.DropUnknownReadings(m_table);
    }

    // The character at the 1-based position of each text, as the speaker reads it.
    void inText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("reading");
        const auto row = [](const char16_t *text, int position, const char16_t *reading) {
            QTest::addRow("%s %d", qPrintable(QString::fromUtf16(text)), position)
                << QString::fromUtf16(text) << position << QString::fromUtf16(reading);
        };
        row(u"为什么", 1, u"wèi");
        row(u"为什么", 2, u"shén");
        row(u"为什么", 3, u"me");
        row(u"妈妈", 1, u"mā");
        row(u"妈妈", 2, u"mɑ");
        row(u"爸爸", 1, u"bà");
        row(u"爸爸", 2, u"bɑ");
        row(u"慢慢地走", 3, u"de");
        row(u"数一数", 1, u"shǔ");
        row(u"数一数", 3, u"shǔ");
        row(u"长江很长", 1, u"cháng");
        row(u"长江很长", 4, u"cháng");
        row(u"一行白鹭上青天", 2, u"háng");
        row(u"院长", 2, u"zhǎng");
        row(u"查看", 1, u"chá");
        row(u"照片", 2, u"piàn");
        row(u"肚子", 1, u"dù");
        row(u"通红", 1, u"tōng");
        row(u"上去", 1, u"shàng");
        row(u"下载", 2, u"zài");
        row(u"小兔子", 3, u"zi");
        row(u"姐姐", 1, u"jiě");
        row(u"姐姐", 2, u"jie");
        row(u"弹钢琴", 1, u"tán");
        row(u"还钱", 1, u"huán");
        row(u"我得走了", 2, u"děi");
        row(u"递交了结案报告", 3, u"le");
        row(u"银行不行", 2, u"háng");
        row(u"银行不行", 4, u"xíng");
        row(u"三只羊", 2, u"zhī");
        // A learned rule: the word list reads this 上 in the neutral tone.
        row(u"实际上", 3, u"shàng");
    }
    void inText()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, reading);
        QCOMPARE(readingAt(text, position), reading);
    }

    // The main window reads a lesson's character by its five-character window.
    void inWindow_data() { inText_data(); }
    void inWindow()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, reading);
        const QString ch = Gbk::characters(text).value(position - 1).toString();
        QString got = m_words.ContextReading(ch, PolyphonicWords::ContextWindow(text, position));
        if (got.isEmpty())
            got = m_table.DefaultReading(ch);
        QCOMPARE(got, reading);
    }

    // A character shown alone is read as a child is first taught it, and the built-in list's
    // field 1 is that same reading.
    void alone_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("reading");
        const char16_t *const pairs[][2] = {
            {u"地", u"dì"},  {u"长", u"cháng"}, {u"子", u"zǐ"},   {u"尽", u"jìn"},  {u"得", u"dé"},
            {u"了", u"le"},  {u"的", u"de"},    {u"着", u"zhe"},  {u"么", u"me"},   {u"为", u"wèi"},
            {u"傀", u"kuǐ"}, {u"仆", u"pú"},    {u"椎", u"zhuī"}, {u"〇", u"líng"},
        };
        for (const auto &p : pairs)
            QTest::newRow(qPrintable(QString::fromUtf16(p[0])))
                << QString::fromUtf16(p[0]) << QString::fromUtf16(p[1]);
    }
    void alone()
    {
        QFETCH(QString, character);
        QFETCH(QString, reading);
        QCOMPARE(m_table.DefaultReading(character), reading);
        QCOMPARE(readingAt(character, 1), reading);
    }
    void builtinFieldOneIsTheDefault()
    {
        for (const PolyphonicWords::Entry &e : m_words.builtinList())
            QVERIFY2(e.fields.value(0).reading == m_table.DefaultReading(e.character),
                     qPrintable(e.character + u' ' + e.fields.value(0).reading));
    }

    // Full-width digits have no reading of their own and are passed over in silence.
    void fullWidthDigitsAreSilent()
    {
        SoundStore store(m_program, m_output);
        Speaker speaker(m_context, m_table, m_words, store);
        QCOMPARE(speaker.SpeechPlan(u"１２３"_s), QStringList());
        QCOMPARE(speaker.SpeechPlan(u"第１课"_s), (QStringList {u"dì"_s, u"kè"_s}));
    }

    // Every character of more than one reading in the template lessons, as reviewed by hand.
    void templateLessons()
    {
        QFile lessons(QDir(m_program).filePath(u"xuehanzi.jpg"_s));
        if (!lessons.open(QIODevice::ReadOnly))
            QSKIP("no generated template (scripts/data.sh)");
        QHash<QString, QString> content;
        for (const QByteArray &line : lessons.readAll().split('\n')) {
            const QString text = Gbk::decode(line).trimmed();
            const qsizetype dollar = text.indexOf(u'$');
            if (dollar > 0)
                content.insert(text.left(dollar), text.mid(dollar + 1));
        }
        QFile reviewed(QDir(TestPaths::sourceDir())
                           .filePath(u"tests/language/data/templatereadings.txt"_s));
        QVERIFY(reviewed.open(QIODevice::ReadOnly));
        int checked = 0;
        QStringList wrong;
        for (const QString &line : QString::fromUtf8(reviewed.readAll()).split(u'\n')) {
            const QStringList f = line.split(u'\t');
            if (line.startsWith(u'#') || f.size() != 4)
                continue;
            QVERIFY2(content.contains(f[0]), qPrintable(f[0]));
            const QString text = content.value(f[0]);
            const int position = f[1].toInt();
            QCOMPARE(Gbk::characters(text).value(position - 1).toString(), f[2]);
            const QString got = readingAt(text, position);
            if (got != f[3])
                wrong.append(f[0] + u' ' + f[2] + u' ' + got + u" ≠ "_s + f[3]);
            ++checked;
        }
        QVERIFY(checked > 200);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
    }

    // The parents' list still wins over every built-in step.
    void parentsEntryWins()
    {
        PolyphonicWords words = m_words;
        words.setUserList({u"长,zhǎng/长江"_s});
        QCOMPARE(words.ContextReadings(Gbk::characters(u"长江很长")).value(0), u"zhǎng"_s);
        QCOMPARE(words.ContextReading(u"长", PolyphonicWords::ContextWindow(u"长江很长", 1)),
                 u"zhǎng"_s);
    }
};

QTEST_GUILESS_MAIN(TestReadingExamples)
#include "tst_readingexamples.moc"
