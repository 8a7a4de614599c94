/*
 * Tests the arithmetic window's four tabs: the rhyme grids, the twenty-question practice sheet,
 * the addition figure and the multiplication figure. Each test builds a Drill, which loads
 * readings for the numerals one to ten and 得 into the fixture, then opens the window with either
 * the fixture's scripted random source or a given one. Checks go through grid cell texts and
 * colours, typed answers and their marks, the scores and the syllables the fixture heard. Reading
 * aloud does not block the click that starts it, so those checks wait with QTRY or qWait.
 */
#include "activities/frm_suanshu.h"
#include "platform/seededrandom.h"
#include "quizfixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestFrmSuanshu : public QObject
{
    Q_OBJECT

    struct Drill
    {
        ActivityFixture f;
        std::unique_ptr<frm_suanshu> w;
        // With no random source given, the window draws from the fixture's scripted values, which
        // a test can set with setValues.
        explicit Drill(Random *random = nullptr)
        {
            const QString numerals = u"一二三四五六七八九十得"_s;
            const QStringList readings = {u"yī"_s, u"èr"_s, u"sān"_s, u"sì"_s,  u"wǔ"_s, u"liù"_s,
                                          u"qī"_s, u"bā"_s, u"jiǔ"_s, u"shí"_s, u"dé"_s};
            QList<std::pair<QString, QString>> runs;
            // Numerals and readings pair by index, so both lists must keep the same length of
            // eleven.
            for (int i = 0; i < numerals.size(); ++i)
                runs.append({numerals.at(i), readings.at(i)});
            if (!f.load(runs))
                return;
            w = std::make_unique<frm_suanshu>(f.state, f.speaker, random ? *random : f.random);
            w->show();
        }
        QString text(QTableWidget *grid, int row, int column) const
        {
            const QTableWidgetItem *item = grid->item(row, column);
            return item ? item->text() : QString();
        }
        QColor background(QTableWidget *grid, int row, int column) const
        {
            // Unlike text(), this requires an item at the cell.
            return grid->item(row, column)->background().color();
        }
        int cellsColoured(QTableWidget *grid, const QColor &colour) const
        {
            int n = 0;
            // Only the first nine rows and columns are counted, which covers the 9×9 area these
            // tests read.
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c)
                    n += background(grid, r, c) == colour;
            return n;
        }
        void clickCell(QTableWidget *grid, int row, int column)
        {
            // The click goes to the viewport at the centre of the item's rectangle, as a real
            // mouse click would.
            const QRect at = grid->visualItemRect(grid->item(row, column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
        }
        void type(QLineEdit *box, const QString &text)
        {
            // Selecting everything first makes typed text replace the old answer; for an empty
            // answer, Backspace clears the selection instead.
            box->selectAll();
            if (text.isEmpty())
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                QTest::keyClicks(box, text);
        }
    };

private Q_SLOTS:
    void opensOnTheAdditionTable()
    {
        Drill d;
        QVERIFY(d.w);
        frm_suanshu &w = *d.w;
        QCOMPARE(w.size(), QSize(600, 505));
        QCOMPARE(w.windowTitle(), u"乖宝贝- 算术"_s);
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QStringList tabs;
        for (int i = 0; i < w.SSTab1->count(); ++i)
            tabs.append(w.SSTab1->tabText(i));
        QCOMPARE(tabs, QStringList({u"口诀"_s, u"练习"_s, u"加减"_s, u"乘除"_s}));
        QCOMPARE(w.Frame3->title(), u"加法口诀"_s);
        QCOMPARE(w.Command7->text(), u"播放口诀"_s);
        QVERIFY(w.Check1->isChecked() && w.Check1->isEnabled());
        QCOMPARE(d.text(w.MSHFlexGrid1, 1, 2), u"2+3=5"_s);
        QCOMPARE(w.MSHFlexGrid1->item(1, 2)->foreground().color(), QColor(u"#0000FF"_s));
        QCOMPARE(d.background(w.MSHFlexGrid1, 1, 2), frm_suanshu::normalCellColour());
        // The cell at row 8, column 8 is shaded apart from the normal cells while 20以内加法 is on;
        // unchecking the box leaves no such cells.
        QCOMPARE(d.background(w.MSHFlexGrid1, 8, 8), QColor(u"#FFCCFF"_s));
        QCOMPARE(d.text(w.MSHFlexGrid2, 8, 0), u"1+9=10"_s);
        QCOMPARE(w.MSHFlexGrid1->columnWidth(0), 60);
        const QByteArray shots = qgetenv("MIROKA_SCREENSHOTS");
        if (!shots.isEmpty())
            w.grab().save(QString::fromLocal8Bit(shots) + u"/frm_suanshu_addition.png"_s);
        for (QLabel *l : {w.lab_user1, w.lab_user2, w.lab_user3})
            QCOMPARE(l->text(), u"乖宝贝"_s);
        for (QLabel *l : {w.Lab_jifen, w.Lab_jifen2, w.Lab_jifen3})
            QCOMPARE(l->text(), QString());

        // Without "20以内加法" the upper grid is the triangle of sums up to 10.
        w.Check1->click();
        QCOMPARE(d.text(w.MSHFlexGrid1, 8, 0), u"9+1=10"_s);
        QCOMPARE(d.text(w.MSHFlexGrid1, 8, 1), QString());
        QCOMPARE(d.cellsColoured(w.MSHFlexGrid1, QColor(u"#FFCCFF"_s)), 0);

        w.Command6->click();
        QCOMPARE(w.Frame3->title(), u"乘法口诀"_s);
        QVERIFY(!w.Check1->isEnabled());
        // In the multiplication table the upper grid fills only cells whose row is not above their
        // column, so 3×5 sits at row 2, column 4 and not at row 4, column 2. The lower grid holds
        // it at row 4, column 2.
        QCOMPARE(d.text(w.MSHFlexGrid1, 2, 4), u"3×5=15"_s);
        QCOMPARE(d.text(w.MSHFlexGrid1, 4, 2), QString());
        QCOMPARE(d.text(w.MSHFlexGrid2, 4, 2), u"3×5=15"_s);
        QCOMPARE(w.MSHFlexGrid2->item(4, 2)->font().pointSize(), 10);

        if (!shots.isEmpty()) {
            const QString dir = QString::fromLocal8Bit(shots);
            for (int i = 0; i < 4; ++i) {
                w.SSTab1->setCurrentIndex(i);
                w.grab().save(dir + u"/frm_suanshu_%1.png"_s.arg(i));
            }
        }
    }

    // A cell click speaks the cell: a product as its rhyme, a sum as it stands.
    void cellClicksSpeak()
    {
        Drill d;
        QVERIFY(d.w);
        frm_suanshu &w = *d.w;
        d.clickCell(w.MSHFlexGrid1, 1, 2);
        // The sum is heard term by term: jiā for the plus, and the equals sign passed through as
        // it stands.
        QTRY_COMPARE(d.f.heard(), QStringList({u"èr"_s, u"jiā"_s, u"sān"_s, u"="_s, u"wǔ"_s}));
        // The clicked cell is lit while it is spoken and then returns to the normal colour.
        QTRY_COMPARE(d.background(w.MSHFlexGrid1, 1, 2), frm_suanshu::normalCellColour());
        QTRY_VERIFY(!d.f.speaker.speaking());
        w.Command6->click();
        // Clearing the recorded output calls makes each following check see only the latest cell's
        // syllables.
        d.f.output.calls.clear();
        d.clickCell(w.MSHFlexGrid2, 4, 2); // 3×5=15
        // 3×5=15 is heard without dé, while 1×1=1 below has dé before its product.
        QTRY_COMPARE(d.f.heard(), QStringList({u"sān"_s, u"wǔ"_s, u"shí"_s, u"wǔ"_s}));
        QTRY_VERIFY(!d.f.speaker.speaking());
        d.f.output.calls.clear();
        d.clickCell(w.MSHFlexGrid1, 0, 0); // 1×1=1
        QTRY_COMPARE(d.f.heard(), QStringList({u"yī"_s, u"yī"_s, u"dé"_s, u"yī"_s}));
        QTRY_VERIFY(!d.f.speaker.speaking());
        d.f.output.calls.clear();
        // Row 4, column 2 of the upper grid is empty in the multiplication table, so the click
        // speaks nothing.
        d.clickCell(w.MSHFlexGrid1, 4, 2); // empty
        QTest::qWait(100);
        QVERIFY(d.f.heard().isEmpty());
    }

    // The multiplication table read aloud in rhyme order, one lit pair of cells at a time, and
    // stopped by "停止播放".
    void readingAloudStops()
    {
        Drill d;
        QVERIFY(d.w);
        frm_suanshu &w = *d.w;
        w.Command6->click();
        w.Command7->click(); // the reading starts; the click returns at once
        QCOMPARE(w.Command7->text(), u"停止播放"_s);
        QTest::qWait(500);
        // While reading, exactly one cell of each grid is lit: green in the upper grid and red in
        // the lower.
        QCOMPARE(d.cellsColoured(w.MSHFlexGrid1, QColor(u"#00FF00"_s)), 1);
        QCOMPARE(d.cellsColoured(w.MSHFlexGrid2, QColor(u"#FF0000"_s)), 1);
        w.Command7->click();
        QCOMPARE(w.Command7->text(), u"播放口诀"_s);
        QVERIFY(w.stopFlag());
        QTRY_VERIFY(!d.f.speaker.speaking());
        QTest::qWait(300); // nothing more is read once stopped
        const QStringList heard = d.f.heard();
        // The bounds show that the reading had started and was stopped well before the end of the
        // table.
        QVERIFY(heard.size() >= 8 && heard.size() < 40);
        // These are the first two rhymes, 1×1 and 1×2, in order.
        QCOMPARE(
            heard.mid(0, 8),
            QStringList({u"yī"_s, u"yī"_s, u"dé"_s, u"yī"_s, u"yī"_s, u"èr"_s, u"dé"_s, u"èr"_s}));
        // Stopping returns all 81 cells of both grids to the normal colour.
        QCOMPARE(d.cellsColoured(w.MSHFlexGrid1, frm_suanshu::normalCellColour()), 81);
        QCOMPARE(d.cellsColoured(w.MSHFlexGrid2, frm_suanshu::normalCellColour()), 81);
    }

    void closingStopsTheReading()
    {
        Drill d;
        QVERIFY(d.w);
        d.w->Command7->click();
        QTest::qWait(300);
        // Closing through reject() sets the stop flag, and the speaker then goes quiet.
        d.w->reject();
        QVERIFY(d.w->stopFlag());
        QTRY_VERIFY(!d.f.speaker.speaking());
        const qsizetype heard = d.f.heard().size();
        QTest::qWait(300);
        QCOMPARE(d.f.heard().size(), heard); // nothing more is read once closed
        QVERIFY(heard < 20);
    }

    void practiceMarksAndScores()
    {
        Drill d;
        QVERIFY(d.w);
        frm_suanshu &w = *d.w;
        w.SSTab1->setCurrentIndex(1);
        const auto &set = w.practiceSet();
        QCOMPARE(set.size(), 20);
        QCOMPARE(w.Label1[0]->text(), PracticeSet::text(PracticeSet::Kind::Addition, set[0]));
        // The first nineteen are answered right and the twentieth is left empty.
        for (int i = 0; i < 19; ++i)
            d.type(w.Text1[i], QString::number(set[i].a + set[i].b));
        QCOMPARE(w.Label2[0]->text(), u"√"_s);
        // Nineteen right answers at five points each give 95.
        QCOMPARE(w.Lab_jifen->text(), u"95"_s); // the empty twentieth counts nothing
        // This answer is off by one.
        d.type(w.Text1[19], QString::number(set[19].a + set[19].b + 1));
        QCOMPARE(w.Label2[19]->text(), u"×"_s);
        QVERIFY(w.Label2[19]->styleSheet().contains(u"#ff0000"_s));
        // A click on a box marked "×" empties it; the mark stays.
        QTest::mouseClick(w.Text1[19], Qt::LeftButton);
        QCOMPARE(w.Text1[19]->text(), QString());
        QCOMPARE(w.Label2[19]->text(), u"×"_s);
        // Erasing a right answer keeps its mark; a letter is erased at once.
        d.type(w.Text1[0], QString());
        QCOMPARE(w.Label2[0]->text(), u"√"_s);
        d.type(w.Text1[0], u"a"_s);
        QCOMPARE(w.Text1[0]->text(), QString());
        // The erased first answer keeps its √, so the score is still nineteen right.
        QCOMPARE(w.Lab_jifen->text(), u"95"_s);

        d.f.random.setValues({0.11, 0.3}); // 12 ÷ 4: zeros would never make a division
        w.Opt_LianXi[3]->click();
        QCOMPARE(w.Lab_jifen->text(), QString()); // the score was the old set's
        QCOMPARE(w.Num10_20[1]->text(), u"100内除法"_s);
        QVERIFY(w.Label1[0]->text().contains(u"÷"_s));
        QCOMPARE(w.Label2[0]->text(), QString());
        QCOMPARE(w.Text1[0]->text(), QString());
        w.Command1->click();
        QCOMPARE(w.Lab_jifen->text(), QString());
        w.Opt_LianXi[1]->click();
        // Choosing subtraction relabels the second range button; clicking it checks it and
        // unchecks the first, while the subtraction option stays chosen.
        w.Num10_20[1]->click();
        QCOMPARE(w.Num10_20[1]->text(), u"20以内减法"_s);
        QVERIFY(w.Num10_20[1]->isChecked() && !w.Num10_20[0]->isChecked());
        QVERIFY(w.Opt_LianXi[1]->isChecked());
    }

    // The window's first set is the companion's set for the same seed.
    void seededWindowMatchesTheCompanion()
    {
        // Two sources with the same seed give the same sequence, one for the window and one for
        // building the expected set.
        SeededRandom windowRandom(99), toolRandom(99);
        Drill d(&windowRandom);
        QVERIFY(d.w);
        const auto expected = PracticeSet::Make(PracticeSet::Kind::Addition, 10, toolRandom);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(d.w->Label1[i]->text(),
                     PracticeSet::text(PracticeSet::Kind::Addition, expected[i]));
    }

    void additionFigure()
    {
        Drill d;
        QVERIFY(d.w);
        frm_suanshu &w = *d.w;
        w.SSTab1->setCurrentIndex(2);
        QCOMPARE(w.Text_s->text(), u"10"_s);
        QVERIFY(w.Option1->isChecked());
        QCOMPARE(w.Num_s0->text(), u"10"_s); // fixed sum: 1 + 9 first
        QCOMPARE(w.Num_s1->text(), u"1"_s);
        QCOMPARE(w.Num_s2->text(), u"9"_s);
        QCOMPARE(w.Lab_ss0->text(), u"10"_s);
        // The label after the first box completes the subtraction 10－9＝1.
        QCOMPARE(w.lab_ti_after[0]->text(), u"－9＝1"_s);
        QCOMPARE(w.lab_ti_before[1]->text(), u"1＋9＝"_s);
        const int answers[4] = {10, 10, 1, 9};
        // Four right answers at 25 each give 100. Erasing the fourth counts it as 0, marks it ×,
        // and drops the score to 75.
        for (int i = 0; i < 4; ++i)
            d.type(w.Num_t_s[i], QString::number(answers[i]));
        QCOMPARE(w.Lab_jifen2->text(), u"100"_s);
        d.type(w.Num_t_s[3], QString()); // erased: counts as 0
        QCOMPARE(w.lab_ti_if[3]->text(), u"×"_s);
        QCOMPARE(w.Lab_jifen2->text(), u"75"_s);
        // Each Command3 click raises the first addend by one while the sum stays 10. Nine clicks
        // go from 1 + 9 to 10 + 0, and one more wraps back to 1.
        for (int i = 0; i < 9; ++i)
            w.Command3->click();
        QCOMPARE(w.Lab_jifen2->text(), QString());
        QCOMPARE(w.Num_s1->text(), u"10"_s); // 10 + 0
        QCOMPARE(w.Num_s2->text(), u"0"_s);
        d.type(w.Num_t_s[3], u"5"_s);
        // Typing 5 and then erasing shows that an empty box is judged as 0, which is the right
        // answer here.
        d.type(w.Num_t_s[3], QString()); // the answer is 0: empty is right
        QCOMPARE(w.lab_ti_if[3]->text(), u"√"_s);
        w.Command3->click();
        QCOMPARE(w.Num_s1->text(), u"1"_s);

        // A sum below 1 becomes 1; a text that is not a number becomes 10.
        d.type(w.Text_s, u"0"_s);
        w.Command3->click();
        QCOMPARE(w.Text_s->text(), u"1"_s);
        QCOMPARE(w.Num_s0->text(), u"1"_s);
        d.type(w.Text_s, u"x"_s);
        // The sum box is corrected as soon as the text is typed, before any click.
        QCOMPARE(w.Text_s->text(), u"10"_s);
        // With Option2 both addends are drawn, and the sum shown follows them rather than the sum
        // box.
        w.Option2->click();
        d.f.random.setValues({0.25, 0.5}); // 3 + 6
        w.Command3->click();
        QCOMPARE(w.Num_s0->text(), u"9"_s);
        QCOMPARE(w.Num_s1->text(), u"3"_s);
    }

    void multiplicationFigure()
    {
        Drill d;
        QVERIFY(d.w);
        frm_suanshu &w = *d.w;
        w.SSTab1->setCurrentIndex(3);
        // The third mode is chosen by default and starts at 1 × 1.
        QVERIFY(w.Opt_cc[2]->isChecked());
        QCOMPARE(w.lab_cc0[1]->text(), u"1"_s); // 1 × 1 first
        // One step gives the product 2 with factors 1 and 2, and the division 2÷2＝1.
        w.Command4->click();
        QCOMPARE(w.lab_cc0[1]->text(), u"2"_s);
        QCOMPARE(w.lab_cc1[1]->text(), u"1"_s); // q
        QCOMPARE(w.lab_cc2[1]->text(), u"2"_s); // p
        QCOMPARE(w.lab_t_after[0]->text(), u"÷2＝1"_s);
        d.type(w.t_123[0], u"2"_s);
        d.type(w.t_123[1], u"3"_s);
        QCOMPARE(w.lab_r[0]->text(), u"√"_s);
        QCOMPARE(w.lab_r[1]->text(), u"×"_s);
        // One right box out of four at 25 each gives 25.
        QCOMPARE(w.Lab_jifen3->text(), u"25"_s);
        d.type(w.t_123[1], QString()); // an empty box keeps its mark
        QCOMPARE(w.lab_r[1]->text(), u"×"_s);
        QCOMPARE(w.lab_r[2]->text(), QString());

        w.Opt_cc[0]->click();
        d.type(w.Text2, u"12"_s);
        // With Opt_cc[0] the product comes from Text2 and one draw picks a factor: 0.25 gives 4,
        // so the other is 12 ÷ 4 = 3.
        d.f.random.setValues({0.25}); // q = 4
        w.Command4->click();
        QCOMPARE(w.lab_cc0[1]->text(), u"12"_s);
        QCOMPARE(w.lab_cc1[1]->text(), u"4"_s);
        QCOMPARE(w.lab_cc2[1]->text(), u"3"_s);
        // As with the sum box, a product below 1 becomes 1.
        d.type(w.Text2, u"0"_s);
        w.Command4->click();
        QCOMPARE(w.Text2->text(), u"1"_s);
        QCOMPARE(w.lab_cc0[0]->text(), u"1"_s);
    }
};

QTEST_MAIN(TestFrmSuanshu)
#include "tst_frm_suanshu.moc"
