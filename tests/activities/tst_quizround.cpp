#include "activities/quizdraw.h"
#include "activities/quizround.h"
#include "quizfixture.h"
#include "text/gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString below(const QString &character, int k)
{
    return QuizDraw::characterAtCode(Gbk::codeOf(character.toUcs4().value(0)) - k);
}

} // namespace

class TestQuizRound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With the full 1301-entry table: the slot, and the wrong readings drawn from the first 1299
    // entries, drawn once more (untested) where the entry holds the question character.
    void pinyinDrawIsExact()
    {
        ActivityFixture f;
        QStringList extra;
        for (int k = 4; k < 1301; ++k)
            extra.append(k == 1295 ? u"e1295:一好"_s : u"e%1:一"_s.arg(k));
        QVERIFY(f.load(
            {{u"好"_s, u"hǎo"_s}, {u"人"_s, u"rén"_s}, {u"大"_s, u"dà"_s}, {u"行"_s, u"xíng"_s}},
            extra));
        QCOMPARE(f.table.entryCount(), 1301);
        // slot, d1, d2; slot 1: entry 1295 holds 好, so j = whole part of (6 × 0.9) = 5; slot 3:
        // entry 0 holds 好, j = whole part of (1 × 0.99) = 0, the right reading again.
        f.random.setValues({0.5, 0.0, 0.0, 1295.5 / 1299, 0.9, 0.0, 0.99});
        QuizRound round(f.table, f.random);
        round.setList(u"好"_s);
        QVERIFY(round.SetNextQuestion());
        const auto &q = round.question();
        QCOMPARE(q.slot, 2);
        QCOMPARE(q.reading, u"hǎo"_s);
        QCOMPARE(q.choices[0], u"e5"_s);
        QCOMPARE(q.choices[1], u"hǎo"_s);
        QCOMPARE(q.choices[2], u"hǎo"_s);
        QCOMPARE(f.random.draws, 7);
        // The label in slot 3 shows the right reading too: it counts as right.
        QCOMPARE(round.answer(q.choices[2]), QuizRound::Outcome::Right);
        QVERIFY(round.finished());
    }

    void slotAndDistancesSpanTheirRanges_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("0") << 0.0 << 1 << 5 << 10;
        QTest::newRow("0.34") << 0.34 << 2 << 8 << 13;
        QTest::newRow("0.999") << 0.999 << 3 << 14 << 19;
    }
    void slotAndDistancesSpanTheirRanges()
    {
        QFETCH(double, r);
        ActivityFixture f;
        QVERIFY(f.load({{u"好"_s, u"hǎo"_s}}));
        f.random.setValues({r});
        QuizDraw draw(f.table, f.random);
        QTEST(draw.drawSlot(), "slot");
        QTEST(draw.drawFirstDistance(), "first");
        QTEST(draw.drawSecondDistance(), "second");
    }

    // Character practice: the wrong characters lie 5 to 19 codes below the question character
    // and move further down to the first one with a short reading; the slots keep their order.
    void characterDraw_data()
    {
        QTest::addColumn<QList<int>>("withReading"); // codes below m that have a reading
        QTest::addColumn<QList<int>>("sevenLetters"); // ... whose reading has 7 letters
        QTest::addColumn<int>("chosen"); // codes below m of the distractor, -1 none found
        QTest::newRow("m has a reading") << QList<int> {0, 1} << QList<int> {} << 0;
        QTest::newRow("first below with one") << QList<int> {3, 5} << QList<int> {} << 3;
        QTest::newRow("seven letters do at m") << QList<int> {0} << QList<int> {0} << 0;
        QTest::newRow("seven letters do not below") << QList<int> {2, 4} << QList<int> {2} << 4;
        QTest::newRow("none: m − 100") << QList<int> {101} << QList<int> {} << 100;
    }
    void characterDraw()
    {
        QFETCH(QList<int>, withReading);
        QFETCH(QList<int>, sevenLetters);
        QFETCH(int, chosen);
        ActivityFixture f;
        const QString question = u"好"_s;
        const int d1 = 5; // r = 0 below
        const QString m = below(question, d1);
        QList<std::pair<QString, QString>> runs {{question, u"hǎo"_s}};
        for (int k : withReading)
            runs.append({below(m, k), sevenLetters.contains(k) ? u"abcdefg"_s : u"xī"_s});
        QVERIFY(f.load(runs));
        f.random.setValues({0.0}); // slot 1, d1 = 5, d2 = 10
        QuizRound round(f.table, f.random);
        round.setMode(QuizRound::Mode::Characters);
        round.setList(question);
        QVERIFY(round.SetNextQuestion());
        const auto &q = round.question();
        QCOMPARE(q.slot, 1);
        QCOMPARE(q.choices[0], question);
        QCOMPARE(q.choices[1], below(m, chosen));
    }

    void characterSlotsKeepTheirOrder_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<QList<int>>("order"); // 0 the question, 1 first, 2 second distractor
        QTest::newRow("s = 1") << 0.0 << QList<int> {0, 1, 2};
        QTest::newRow("s = 2") << 0.5 << QList<int> {1, 0, 2};
        QTest::newRow("s = 3") << 0.9 << QList<int> {1, 2, 0};
    }
    void characterSlotsKeepTheirOrder()
    {
        QFETCH(double, r);
        QFETCH(QList<int>, order);
        ActivityFixture f;
        const QString question = u"好"_s;
        f.random.setValues({r, 0.0, 0.0}); // d1 = 5, d2 = 10
        const QString first = below(question, 5), second = below(question, 10);
        QVERIFY(f.load({{question, u"hǎo"_s}, {first, u"yī"_s}, {second, u"èr"_s}}));
        QuizRound round(f.table, f.random);
        round.setMode(QuizRound::Mode::Characters);
        round.setList(question);
        QVERIFY(round.SetNextQuestion());
        const QString expected[3] = {question, first, second};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(round.question().choices[i], expected[order[i]]);
    }

    // An empty list and a list of characters without a usable reading are done at once; a
    // skipped character still costs its three draws.
    void listsWithoutQuestions_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("draws");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("no readings") << u"，龘"_s << 6;
        QTest::newRow("reading too long") << u"乫"_s << 3;
    }
    void listsWithoutQuestions()
    {
        QFETCH(QString, list);
        ActivityFixture f;
        QVERIFY(f.load({{u"好"_s, u"hǎo"_s}, {u"乫"_s, u"hɑ ri ko"_s}}));
        QuizRound round(f.table, f.random);
        round.setList(list);
        QVERIFY(!round.SetNextQuestion());
        QVERIFY(round.finished());
        QTEST(f.random.draws, "draws");
        QCOMPARE(round.answer(u"hǎo"_s), QuizRound::Outcome::Ignored);
    }

    void skipsToTheNextCharacterWithAReading()
    {
        ActivityFixture f;
        QVERIFY(f.load({{u"好"_s, u"hǎo"_s}, {u"人"_s, u"rén"_s}}));
        QuizRound round(f.table, f.random);
        round.setList(u"，好龘人"_s);
        QVERIFY(round.SetNextQuestion());
        QCOMPARE(round.position(), 2);
        QCOMPARE(round.question().character, u"好"_s);
        QCOMPARE(round.answer(u"hǎo"_s), QuizRound::Outcome::Right);
        QVERIFY(round.SetNextQuestion());
        QCOMPARE(round.position(), 4);
        QCOMPARE(round.question().character, u"人"_s);
    }

    // Character practice starts again at the first character; pinyin practice goes on.
    void modeSwitchPositions()
    {
        ActivityFixture f;
        QVERIFY(f.load({{u"好"_s, u"hǎo"_s}, {u"人"_s, u"rén"_s}, {u"大"_s, u"dà"_s}}));
        QuizRound round(f.table, f.random);
        round.setList(u"好人大"_s);
        QVERIFY(round.SetNextQuestion());
        QCOMPARE(round.answer(u"hǎo"_s), QuizRound::Outcome::Right);
        QVERIFY(round.SetNextQuestion());
        QCOMPARE(round.answer(u"rén"_s), QuizRound::Outcome::Right);
        QCOMPARE(round.position(), 3);
        round.setMode(QuizRound::Mode::Characters);
        QCOMPARE(round.position(), 1);
        QVERIFY(round.SetNextQuestion());
        QCOMPARE(round.answer(u"好"_s), QuizRound::Outcome::Right);
        round.setMode(QuizRound::Mode::Pinyin);
        QCOMPARE(round.position(), 2);
        round.setList(u"大"_s);
        QCOMPARE(round.position(), 1);
    }

    void wrongAnswersCanBeRepeated()
    {
        ActivityFixture f;
        QVERIFY(f.load({{u"好"_s, u"hǎo"_s}, {u"人"_s, u"rén"_s}}));
        QuizRound round(f.table, f.random);
        round.setList(u"好人"_s);
        QVERIFY(round.SetNextQuestion());
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(round.answer(u"rén"_s), QuizRound::Outcome::Wrong);
            QCOMPARE(round.position(), 1);
        }
        QCOMPARE(round.answer(u"hǎo"_s), QuizRound::Outcome::Right);
        QCOMPARE(round.position(), 2);
    }
};

QTEST_GUILESS_MAIN(TestQuizRound)
#include "tst_quizround.moc"
