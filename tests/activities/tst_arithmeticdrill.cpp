/*
 * Tests the arithmetic drill pieces without a window: twenty-question practice sets with their
 * text, results, marks and scores, addition and multiplication bond figures, and the rhyme table's
 * chant and grid cells. Rule checks run many `SeededRandom` seeds and gather every operand, so the
 * draws are shown to reach the whole range. Exact draw order is pinned with `FakeRandom`, whose
 * scripted values are used in turn and whose `draws` counter shows whether a cycle took any draws.
 * Bond objects keep a position between `Next` calls, so each test builds a fresh one or relies on
 * the calls made before.
 */
#include "activities/additionbonds.h"
#include "activities/answermark.h"
#include "activities/multiplicationbonds.h"
#include "activities/practiceset.h"
#include "activities/rhymetable.h"
#include "doubles/fakerandom.h"
#include "platform/seededrandom.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Kind = PracticeSet::Kind;
using Mark = AnswerMark::Mark;

class TestArithmeticDrill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rules of each kind hold for every question of many seeded sets.
    void practiceSetRules_data()
    {
        // Kinds are stored as int, so the data table needs no metatype registered for
        // `PracticeSet::Kind`.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("range");
        QTest::newRow("add 10") << int(Kind::Addition) << 10;
        QTest::newRow("add 20") << int(Kind::Addition) << 20;
        QTest::newRow("sub 10") << int(Kind::Subtraction) << 10;
        QTest::newRow("sub 20") << int(Kind::Subtraction) << 20;
        QTest::newRow("mul") << int(Kind::Multiplication) << 20;
        QTest::newRow("div") << int(Kind::Division) << 10;
    }
    // Every set must hold exactly 20 questions. All operands of the 300 sets are pooled into
    // `firsts` and `seconds`, so the coverage checks after the loop see every draw.
    void practiceSetRules()
    {
        QFETCH(int, kind);
        QFETCH(int, range);
        const Kind k = Kind(kind);
        QSet<int> firsts, seconds;
        for (quint32 seed = 1; seed <= 300; ++seed) {
            SeededRandom random(seed);
            const auto set = PracticeSet::Make(k, range, random);
            QCOMPARE(set.size(), 20);
            for (const auto &q : set) {
                firsts.insert(q.a);
                seconds.insert(q.b);
                switch (k) {
                case Kind::Addition:
                    // For range 10, addition allows a from 1 to 9, since b is at least 1.
                    QVERIFY(q.a >= 1 && q.b >= 1 && q.a + q.b <= range);
                    break;
                case Kind::Subtraction:
                    QVERIFY(q.a > q.b && q.b >= 1 && q.a <= range);
                    break;
                case Kind::Multiplication:
                    QVERIFY(q.a >= 1 && q.a <= 10 && q.b >= 1 && q.b <= 10);
                    break;
                case Kind::Division:
                    // The quotient must be at least 2 and the dividend at most 100. A failing
                    // question is printed as its text, such as "12÷4=".
                    QVERIFY2(q.b >= 2 && q.b <= 10 && q.a <= 100 && q.a % q.b == 0
                                 && q.a / q.b >= 2,
                             qPrintable(PracticeSet::text(k, q)));
                    break;
                }
            }
        }
        // The draws reach the whole range.
        if (k == Kind::Addition)
            QCOMPARE(firsts.size(), range - 1);
        // Subtraction needs a > b ≥ 1, so a runs from 2 to N: 9 values for N = 10 and 19 for N =
        // 20.
        if (k == Kind::Subtraction)
            QCOMPARE(firsts.size(), range - 1); // 2 … N
        if (k == Kind::Division)
            QCOMPARE(seconds.size(), 9); // 2 … 10
    }

    void questionTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("add") << int(Kind::Addition) << u"12+4="_s << 16;
        QTest::newRow("sub") << int(Kind::Subtraction) << u"12-4="_s << 8;
        QTest::newRow("mul") << int(Kind::Multiplication) << u"12×4="_s << 48;
        QTest::newRow("div") << int(Kind::Division) << u"12÷4="_s << 3;
    }
    void questionTexts()
    {
        QFETCH(int, kind);
        // `{12, 4}` sets a = 12 and b = 4, so division yields 12 ÷ 4 = 3. The texts use the signs
        // × and ÷ but the ASCII + and -.
        QTEST(PracticeSet::text(Kind(kind), {12, 4}), "text");
        QTEST(PracticeSet::result(Kind(kind), {12, 4}), "result");
    }

    // Subtraction redraws equal operands and puts the larger first; addition redraws sums past N.
    void practiceDrawOrder()
    {
        FakeRandom r {0.25, 0.25, 0.25, 0.75}; // 3, 3 (equal: again), 3, 8
        // The discarded equal pair uses two of the four scripted values. The kept 3 and 8 come
        // back as {8, 3}.
        QCOMPARE(PracticeSet::Make(Kind::Subtraction, 10, r).first(),
                 (PracticeSet::Question {8, 3}));
        FakeRandom s {0.95, 0.5, 0.1, 0.5}; // 10 + 6 (too big: again), 2 + 6
        QCOMPARE(PracticeSet::Make(Kind::Addition, 10, s).first(), (PracticeSet::Question {2, 6}));
    }

    // Columns: the typed text, the right answer, the mark the box had before, the empty-box policy
    // and the mark expected.
    void markingRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("old");
        QTest::addColumn<int>("empty");
        QTest::addColumn<int>("mark");
        const int keeps = int(AnswerMark::EmptyBox::KeepsMark);
        const int zero = int(AnswerMark::EmptyBox::CountsAsZero);
        QTest::newRow("right") << u"8"_s << 8 << int(Mark::None) << keeps << int(Mark::Right);
        QTest::newRow("wrong") << u"7"_s << 8 << int(Mark::Right) << keeps << int(Mark::Wrong);
        // "8.0" is marked right, so the answer is compared as a number, not as text.
        QTest::newRow("as decimal")
            << u"8.0"_s << 8 << int(Mark::None) << keeps << int(Mark::Right);
        QTest::newRow("practice: empty keeps √")
            << QString() << 8 << int(Mark::Right) << keeps << int(Mark::Right);
        QTest::newRow("乘除: empty keeps ×")
            << QString() << 8 << int(Mark::Wrong) << keeps << int(Mark::Wrong);
        QTest::newRow("乘除: empty unmarked")
            << QString() << 8 << int(Mark::None) << keeps << int(Mark::None);
        // Under `CountsAsZero` an empty box is marked as 0: wrong when 8 is expected, right when 0
        // is expected. Under `KeepsMark` it keeps whatever mark it had, even None.
        QTest::newRow("加减: empty is 0")
            << QString() << 8 << int(Mark::Right) << zero << int(Mark::Wrong);
        QTest::newRow("加减: empty is right for 0")
            << QString() << 0 << int(Mark::None) << zero << int(Mark::Right);
    }
    void markingRules()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        QFETCH(int, old);
        QFETCH(int, empty);
        // The mark is cast to int to match the int column.
        QTEST(int(AnswerMark::Marked(typed, expected, Mark(old), AnswerMark::EmptyBox(empty))),
              "mark");
    }

    // Only ASCII digits with an optional sign and point count as numbers. A lone "-", "inf",
    // full-width digits and an empty string do not.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("digits") << u"12"_s << true;
        QTest::newRow("sign") << u"-3"_s << true;
        QTest::newRow("point") << u"1.5"_s << true;
        QTest::newRow("letter") << u"a"_s << false;
        QTest::newRow("sign alone") << u"-"_s << false;
        QTest::newRow("inf") << u"inf"_s << false;
        QTest::newRow("full-width") << u"１２"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QTEST(AnswerMark::IsNumber(text), "number");
    }

    void nineteenRightAndOneEmptyGive95()
    {
        QList<Mark> marks(19, Mark::Right);
        marks.append(Mark::None);
        // None and Wrong add nothing. Changing the last mark between them leaves the score at 95.
        QCOMPARE(AnswerMark::Score(marks, PracticeSet::kPointsPerRight), 95);
        marks.last() = Mark::Wrong;
        QCOMPARE(AnswerMark::Score(marks, PracticeSet::kPointsPerRight), 95);
        // A bond figure has four questions, and four right answers score the full 100.
        QCOMPARE(AnswerMark::Score(QList<Mark>(4, Mark::Right), AdditionBonds::kPointsPerRight),
                 100);
    }

    // S = 10 gives 1 + 9, 2 + 8, …, 10 + 0, then 1 + 9 again; a lowered sum starts over.
    void fixedSumCycles()
    {
        AdditionBonds bonds;
        FakeRandom r;
        for (int round = 0; round < 2; ++round) {
            for (int q = 1; q <= 10; ++q) {
                // In `FixedSum` mode the first part steps from 1 to 10 and the second is 10 minus
                // it, so the tenth figure is 10 + 0.
                const BondFigure f = bonds.Next(AdditionBonds::Mode::FixedSum, 10, r);
                QCOMPARE(f.whole, 10);
                QCOMPARE(f.first, q);
                QCOMPARE(f.second, 10 - q);
            }
        }
        // The fixed-sum cycle takes nothing from the random source.
        QCOMPARE(r.draws, 0);
        for (int i = 0; i < 5; ++i)
            bonds.Next(AdditionBonds::Mode::FixedSum, 10, r); // s = 5
        // Without the restart the next first part would be 6, more than the new sum 4.
        QCOMPARE(bonds.Next(AdditionBonds::Mode::FixedSum, 4, r).first, 1);
    }

    void additionFigureQuestions()
    {
        AdditionBonds bonds;
        FakeRandom r;
        bonds.Next(AdditionBonds::Mode::FixedSum, 10, r);
        bonds.Next(AdditionBonds::Mode::FixedSum, 10, r);
        // The third call of the cycle gives 3 + 7.
        const BondFigure f = bonds.Next(AdditionBonds::Mode::FixedSum, 10, r); // 3 + 7
        // Each question splits its text around the blank into `before` and `after`. Joining them
        // with '?' shows where the answer goes.
        const QStringList texts = {f.questions[0].before + u'?' + f.questions[0].after,
                                   f.questions[1].before + u'?' + f.questions[1].after,
                                   f.questions[2].before + u'?' + f.questions[2].after,
                                   f.questions[3].before + u'?' + f.questions[3].after};
        // The bond texts use the full-width signs ＋, － and ＝. The missing whole (?－7＝3) and the
        // sum both answer 10, and the two differences answer 3 and 7.
        QCOMPARE(texts, QStringList({u"?－7＝3"_s, u"3＋7＝?"_s, u"10－7＝?"_s, u"10－3＝?"_s}));
        QCOMPARE(f.questions[0].answer, 10);
        QCOMPARE(f.questions[1].answer, 10);
        QCOMPARE(f.questions[2].answer, 3);
        QCOMPARE(f.questions[3].answer, 7);
    }

    void randomSumsStayWithinTheLimit()
    {
        for (quint32 seed = 1; seed <= 200; ++seed) {
            SeededRandom random(seed);
            AdditionBonds bonds;
            const BondFigure f = bonds.Next(AdditionBonds::Mode::Random, 10, random);
            // Random mode gives two parts of at least 1 each that add up to a whole no greater
            // than the limit.
            QVERIFY(f.first >= 1 && f.second >= 1 && f.whole == f.first + f.second
                    && f.whole <= 10);
        }
    }

    // Text that is not a number falls back to 10. Anything lower than the mode's minimum is raised
    // to it: 1 for a fixed sum or a product, 2 for a random sum.
    void boxValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fixedSum");
        QTest::addColumn<int>("randomSum");
        QTest::addColumn<int>("product");
        QTest::newRow("12") << u"12"_s << 12 << 12 << 12;
        QTest::newRow("not a number") << u"x"_s << 10 << 10 << 10;
        QTest::newRow("0") << u"0"_s << 1 << 2 << 1;
        QTest::newRow("-5") << u"-5"_s << 1 << 2 << 1;
        QTest::newRow("1") << u"1"_s << 1 << 2 << 1;
    }
    void boxValues()
    {
        QFETCH(QString, text);
        QTEST(AdditionBonds::SumOf(text, AdditionBonds::Mode::FixedSum), "fixedSum");
        QTEST(AdditionBonds::SumOf(text, AdditionBonds::Mode::Random), "randomSum");
        QTEST(MultiplicationBonds::ProductOf(text), "product");
    }

    // The walk runs p = 1 … 9 for q = 1, then q = 2, …, and after 9 × 9 starts at 1 × 1.
    void rhymePracticeWraps()
    {
        // Two rounds of 81 figures each. A fresh `MultiplicationBonds` starts at 1 × 1.
        MultiplicationBonds bonds;
        FakeRandom r;
        for (int round = 0; round < 2; ++round)
            for (int q = 1; q <= 9; ++q)
                for (int p = 1; p <= 9; ++p) {
                    const BondFigure f = bonds.Next(MultiplicationBonds::Mode::Rhymes, 10, r);
                    QCOMPARE(f.first, q);
                    QCOMPARE(f.second, p);
                    // The second factor runs fastest: 1×1, 1×2, …, 1×9, then 2×1.
                    QCOMPARE(f.whole, p * q);
                }
        // "20内乘积" goes on to 20 from where the walk stands.
        for (int p = 10; p <= 20; ++p) {
            const BondFigure f = bonds.Next(MultiplicationBonds::Mode::ProductsTo20, 10, r);
            QCOMPARE(f.first, 9);
            QCOMPARE(f.second, p);
        }
        const BondFigure next = bonds.Next(MultiplicationBonds::Mode::ProductsTo20, 10, r);
        QCOMPARE(next.first, 10);
        QCOMPARE(next.second, 1);
    }

    void fixedProductSplits()
    {
        for (quint32 seed = 1; seed <= 100; ++seed) {
            SeededRandom random(seed);
            MultiplicationBonds bonds;
            // Each seed may pick any factor pair of 12, such as 3 × 4.
            const BondFigure f = bonds.Next(MultiplicationBonds::Mode::FixedProduct, 12, random);
            QCOMPARE(f.whole, 12);
            QCOMPARE(f.first * f.second, 12);
            // Questions 0 and 1 ask for the whole. Question 2 divides by the second part and
            // answers the first; question 3 answers the second.
            QCOMPARE(f.questions[0].answer, 12);
            QCOMPARE(f.questions[1].answer, 12);
            QCOMPARE(f.questions[2].answer, f.first);
            QCOMPARE(f.questions[3].answer, f.second);
            QCOMPARE(f.questions[2].before, u"12÷%1＝"_s.arg(f.second));
        }
        MultiplicationBonds one;
        FakeRandom r;
        // A product of 1 still gives a figure, with whole 1.
        QCOMPARE(one.Next(MultiplicationBonds::Mode::FixedProduct, 1, r).whole, 1);
    }

    // The whole table as a first-grade class chants it.
    void rhymes()
    {
        // Lines with a product below 10 carry 得, as in 一三得三; from 二五一十 on, the product follows the
        // two factors directly.
        const QStringList chant = {
            u"一一得一"_s, //
            u"一二得二"_s,   u"二二得四"_s, //
            u"一三得三"_s,   u"二三得六"_s,   u"三三得九"_s, //
            u"一四得四"_s,   u"二四得八"_s,   u"三四十二"_s,   u"四四十六"_s, //
            u"一五得五"_s,   u"二五一十"_s,   u"三五十五"_s,   u"四五二十"_s, //
            u"五五二十五"_s, //
            u"一六得六"_s,   u"二六十二"_s,   u"三六十八"_s,   u"四六二十四"_s, //
            u"五六三十"_s,   u"六六三十六"_s, //
            u"一七得七"_s,   u"二七十四"_s,   u"三七二十一"_s, u"四七二十八"_s, //
            u"五七三十五"_s, u"六七四十二"_s, u"七七四十九"_s, //
            u"一八得八"_s,   u"二八十六"_s,   u"三八二十四"_s, u"四八三十二"_s, //
            u"五八四十"_s,   u"六八四十八"_s, u"七八五十六"_s, u"八八六十四"_s, //
            u"一九得九"_s,   u"二九十八"_s,   u"三九二十七"_s, u"四九三十六"_s, //
            u"五九四十五"_s, u"六九五十四"_s, u"七九六十三"_s, u"八九七十二"_s, //
            u"九九八十一"_s,
        };
        QStringList written, spoken;
        // Row b runs a from 1 to b, giving the 45 lines in chant order.
        for (int b = 1; b <= 9; ++b)
            for (int a = 1; a <= b; ++a)
                written.append(RhymeTable::Rhyme(a, b));
        QCOMPARE(written, chant);
        for (const auto &step : RhymeTable::ReadingOrder(RhymeTable::Kind::Multiplication, true))
            spoken.append(step.spoken);
        // The speaker gets 得 apart from the numeral before it, so that it reads dé.
        QCOMPARE(spoken.first(), u"一一 得一"_s);
        // With the spaces removed, the spoken steps match the written chant.
        QCOMPARE(spoken.replaceInStrings(u" "_s, QString()), chant);
        // `SpokenText` reads a product back as its chant line, smaller factor first: 5×3 becomes
        // 三五十五. Text that is not a multiplication comes back unchanged.
        QCOMPARE(RhymeTable::SpokenText(u"5×3=15"_s), u"三五十五"_s);
        QCOMPARE(RhymeTable::SpokenText(u"3×2=6"_s), u"二三 得六"_s);
        QCOMPARE(RhymeTable::SpokenText(u"2+3=5"_s), u"2+3=5"_s);
    }

    void tableCells()
    {
        using RT = RhymeTable;
        // The full addition grid has 9 × 9 = 81 cells. Half of it, like the lower grid and the
        // multiplication triangle, has 9 × 10 ÷ 2 = 45.
        QCOMPARE(RT::UpperCells(RT::Kind::Addition, true).size(), 81);
        QCOMPARE(RT::UpperCells(RT::Kind::Addition, false).size(), 45);
        QCOMPARE(RT::LowerCells(RT::Kind::Addition).size(), 45);
        QCOMPARE(RT::UpperCells(RT::Kind::Multiplication, true).size(), 45);
        int pastTen = 0;
        for (const auto &c : RT::UpperCells(RT::Kind::Addition, true)) {
            // Rows and columns are zero-based: the cell at row 0, column 0 holds 1+1.
            QCOMPARE(c.text, RT::AdditionText(c.row + 1, c.column + 1));
            pastTen += c.pastTen;
        }
        // Of the pairs from 1 to 9, 36 add up to more than 10: one with a = 2, up to eight with a
        // = 9.
        QCOMPARE(pastTen, 36);
        // Lower addition grid: row = sum − 2, so row 8 holds the nine pairs of 10.
        QStringList row8;
        for (const auto &c : RT::LowerCells(RT::Kind::Addition))
            if (c.row == 8)
                row8.append(c.text);
        QCOMPARE(row8.size(), 9);
        QCOMPARE(row8.first(), u"1+9=10"_s);
        // Lower multiplication grid: row b holds 1×b … b×b.
        QStringList row2;
        for (const auto &c : RT::LowerCells(RT::Kind::Multiplication))
            if (c.row == 2)
                row2.append(c.text);
        QCOMPARE(row2, QStringList({u"1×3=3"_s, u"2×3=6"_s, u"3×3=9"_s}));

        const auto triangle = RT::ReadingOrder(RT::Kind::Addition, false);
        QCOMPARE(triangle.size(), 45);
        QCOMPARE(triangle.at(1).spoken, u"1+2=3"_s);
        QCOMPARE(triangle.at(9).spoken, u"2+1=3"_s); // row 1 after the nine cells of row 0
        const auto full = RT::ReadingOrder(RT::Kind::Addition, true);
        QCOMPARE(full.size(), 81);
        QCOMPARE(full.at(80).otherRow, -1); // 9 + 9 has no cell below
        // 1 + 9 sums to 10, and 10 − 2 gives row 8.
        QCOMPARE(full.at(8).otherRow, 8); // 1 + 9: row 8, column 0
        QCOMPARE(full.at(8).otherColumn, 0);
    }
};

// Only `QCoreApplication` is needed here, since nothing in these tests shows a widget.
QTEST_GUILESS_MAIN(TestArithmeticDrill)
#include "tst_arithmeticdrill.moc"
