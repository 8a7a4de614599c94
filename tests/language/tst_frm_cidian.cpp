/*
 * Tests frm_cidian, the dictionary window, over a one-character database with eight 好 words that
 * initTestCase writes. The static helpers dockPosition, pictureLeft and switchColour are checked
 * with plain rectangles and numbers. The other slots each build a frm_cidian over the shared
 * m_dictionary, show it, and drive its public child widgets directly: typing into the input box,
 * setting the count box, clicking list rows. They then read the list, explanation and caption, or
 * the signals the window emits. followsTheMainWindow also moves a real main window and waits for
 * the dictionary window to follow.
 */
#include "language/frm_cidian.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFrmCidian : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    Dictionary m_dictionary;

    // Each explanation is 释 followed by its word, so a test can tell whose explanation is shown.
    // In lookup order the list is 好人, 你好, 好像, 良好, 美好, 问好, 好一个, 好好学习.
    static QList<FoundWord> words()
    {
        QList<FoundWord> rows;
        const QStringList list = {u"好人"_s, u"你好"_s, u"好像"_s,   u"良好"_s,
                                  u"美好"_s, u"问好"_s, u"好一个"_s, u"好好学习"_s};
        for (const QString &w : list)
            rows.append({w, u"释"_s + w});
        return rows;
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        // What typing does, a character at a time (QTest types ASCII keys only).
        box->clear();
        QString typed;
        // Each step builds on the box's current text. If the window clears the box part-way, later
        // characters start over from empty, as they would when typed.
        for (QChar c : text) {
            typed = box->text() + c;
            box->setText(typed);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString built = m_program.filePath(u"built.sqlite"_s);
        // Only 好 has a character row. The eight words supply all the list content.
        QVERIFY(Dictionary::write(built, {{u"好"_s, {u"女"_s, 6, u"好"_s, u"vbg"_s}}}, words()));
        QVERIFY(m_dictionary.open(built));
    }

    void dockPosition_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("expected");
        const QRect big(0, 0, 1280, 1024), small(0, 0, 800, 600);
        // The width of the dock window, the same as the size dockPosition is given below.
        const int w = 260;
        // Screen 0..1279: the window goes right when more than its width is free there.
        QTest::newRow("room on the right") << big << QRect(100, 50, 600, 400) << QPoint(700, 50);
        // Main starts at 420 and ends at 1019, leaving exactly 260 free pixels on the right. Being
        // not more than the width, the window goes left, to 420 - 260 = 160.
        QTest::newRow("exactly its width free: left")
            << big << QRect(1279 - w - 600 + 1, 80, 600, 400) << QPoint(1279 - w - 600 + 1 - w, 80);
        // Main starts one pixel further left, leaving 261 free pixels, so the window goes right,
        // to 1019.
        QTest::newRow("one pixel more: right")
            << big << QRect(1279 - w - 600, 80, 600, 400) << QPoint(1279 - w, 80);
        QTest::newRow("main at the right edge") << big << QRect(680, 0, 600, 400) << QPoint(420, 0);
        // Beside main, the window would reach y 900 + 480, past the screen, so it is raised to
        // 1024 - 480 = 544.
        QTest::newRow("main low on the screen: pushed up to show its bottom")
            << big << QRect(100, 900, 600, 100) << QPoint(700, 1024 - 480);
        // 800 x 600: no room on either side; the window stays whole on the screen, over the
        // main window.
        QTest::newRow("800x600, main filling the screen")
            << small << QRect(0, 0, 800, 600) << QPoint(0, 0);
        // Only 80 free pixels on each side. The window is clamped to x 0 and keeps main's top, 60.
        QTest::newRow("800x600, main centred") << small << QRect(80, 60, 640, 480) << QPoint(0, 60);
        // Left of main fits (300 - 260 = 40). The bottom would pass 600, so the top becomes 600 -
        // 480 = 120.
        QTest::newRow("800x600, main pushed right")
            << small << QRect(300, 200, 640, 480) << QPoint(40, 120);
        QTest::newRow("800x600, room on the left")
            << small << QRect(270, 10, 500, 400) << QPoint(10, 10);
        // The screen's origin is at x 1280, so positions are clamped to that screen, not to x 0.
        QTest::newRow("screen beside another one")
            << QRect(1280, 0, 800, 600) << QRect(1280, 0, 800, 600) << QPoint(1280, 0);
    }
    void dockPosition()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, main);
        QFETCH(QPoint, expected);
        const QSize size(260, 480);
        const QPoint at = frm_cidian::dockPosition(main, screen, size);
        QCOMPARE(at, expected);
        // Whatever the row, the whole window must lie inside the screen.
        QVERIFY(screen.contains(QRect(at, size)));
    }

    void fullScreenLayoutAndColours()
    {
        // These values are checked as fixed numbers.
        QCOMPARE(frm_cidian::pictureLeft(460, 300, true), 20);
        QCOMPARE(frm_cidian::pictureLeft(460, 300, false), 170);
        QCOMPARE(frm_cidian::switchColour(true), QColor(u"#00FFFF"_s));
        QCOMPARE(frm_cidian::switchColour(false), QColor(Qt::white));
    }

    void followsTheMainWindow()
    {
        QWidget main;
        main.setWindowTitle(u"formmain"_s);
        main.resize(300, 200);
        main.move(40, 30);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        frm_cidian window(m_dictionary);
        window.openBeside(&main, u"Miroka"_s);
        QVERIFY(window.isVisible());
        QVERIFY(window.isDocked());
        QCOMPARE(window.windowTitle(), u"Miroka-汉语词典"_s);
        const QRect screen = main.screen()->availableGeometry();
        // Recomputed at each check from the current frames, since main moves and resizes between
        // checks.
        auto expected = [&] {
            return frm_cidian::dockPosition(main.frameGeometry(), screen,
                                            window.frameGeometry().size());
        };
        // QTRY_COMPARE polls because the window follows main through window-system move events
        // that arrive later.
        QTRY_COMPARE(window.pos(), expected());
        // The window sits right after main's right edge, because the main window starts with room
        // on that side.
        QCOMPARE(window.pos().x(), main.frameGeometry().right() + 1);
        // Moving the main window moves the dictionary with it, to the left when the right is full.
        main.move(screen.right() - main.frameGeometry().width() - 10, 60);
        QTRY_COMPARE(window.pos(), expected());
        QCOMPARE(window.pos().x(), main.frameGeometry().left() - window.frameGeometry().width());
        QCOMPARE(window.pos().y(), main.frameGeometry().top());
        // A wider main window back on the left: the dictionary follows its new right edge.
        main.move(20, 40);
        main.resize(500, 200);
        QTRY_COMPARE(window.pos(), expected());
        QCOMPARE(window.pos().x(), main.frameGeometry().right() + 1);
        // Closed, it no longer follows.
        window.closeFromSwitch();
        const QPoint left = window.pos();
        main.move(60, 80);
        // Gives any pending move a chance to arrive before showing that the closed window stayed
        // where it was.
        QTest::qWait(50);
        QCOMPARE(window.pos(), left);
    }

    void closingByItselfClearsTheSwitch()
    {
        QWidget main;
        frm_cidian window(m_dictionary);
        // closedByUser must fire only when the window itself is closed, not when closeFromSwitch
        // hides it.
        QSignalSpy closed(&window, &frm_cidian::closedByUser);
        window.openBeside(&main, u"Miroka"_s);
        window.closeFromSwitch();
        QVERIFY(!window.isVisible());
        QCOMPARE(closed.size(), 0);
        window.openBeside(&main, u"Miroka"_s);
        window.close();
        QCOMPARE(closed.size(), 1);
        // After being closed by the user, the window no longer counts as docked.
        QVERIFY(!window.isDocked());
    }

    void looksUpTypedCharacters()
    {
        frm_cidian window(m_dictionary);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The count box starts at 2, the starting limit.
        QCOMPARE(window.Text3->text(), u"2"_s);
        QCOMPARE(window.Text2->height(), window.List1->height());
        typeInto(window.Text1, u"好"_s);
        // Two rows for 好, matching the count of 2.
        QCOMPARE(window.List1->count(), 2);
        window.Text3->setText(u"5"_s);
        typeInto(window.Text1, u"你好"_s); // the last character is looked up
        // With the count at 5, typing 你好 looks up only 好, which fills five rows.
        QCOMPARE(window.List1->count(), 5);
        QCOMPARE(window.List1->item(0)->text(), u"好人"_s);
        QCOMPARE(window.List1->item(4)->text(), u"美好"_s);
        // The caption counts all eight words found, not the five listed.
        QCOMPARE(window.ciyu->text(), u" 找到8个词语"_s);
        QCOMPARE(window.Text2->toPlainText(), u"释好人"_s);
        // Not found: the explanation says so, the list empties, the caption stays.
        typeInto(window.Text1, u"孤"_s);
        QCOMPARE(window.List1->count(), 0);
        QCOMPARE(window.Text2->toPlainText(), u"没有找到!"_s);
        QCOMPARE(window.ciyu->text(), u" 找到8个词语"_s);
        // A bracket or a letter empties the input box.
        typeInto(window.Text1, u"【"_s);
        QCOMPARE(window.Text1->text(), QString());
        typeInto(window.Text1, u"x"_s);
        QCOMPARE(window.Text1->text(), QString());

        // When the variable is set, a screenshot of the window after a 好 lookup is saved into that
        // folder.
        const QString shots = qEnvironmentVariable("MIROKA_SHOT_DIR");
        if (!shots.isEmpty()) {
            typeInto(window.Text1, u"好"_s);
            window.grab().save(QDir(shots).filePath(u"frm_cidian.png"_s));
        }
    }

    void listClicksSpeak()
    {
        frm_cidian window(m_dictionary);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Text3->setText(u"3"_s);
        typeInto(window.Text1, u"好"_s);
        QCOMPARE(window.List1->count(), 3);
        QSignalSpy speak(&window, &frm_cidian::speakRequested);
        const QPoint second = window.List1->visualItemRect(window.List1->item(1)).center();
        // Row 1 is 你好, because with a count of 3 the list shows 好人, 你好 and 好像.
        QTest::mouseClick(window.List1->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(speak.size(), 1);
        QCOMPARE(speak.takeFirst().at(0).toString(), u"你好"_s);
        QCOMPARE(window.Text2->toPlainText(), u"释你好"_s);
        // A right click speaks all three listed words joined into one text.
        QTest::mouseClick(window.List1->viewport(), Qt::RightButton, {}, second);
        QCOMPARE(speak.size(), 1);
        QCOMPARE(speak.takeFirst().at(0).toString(), u"好人你好好像"_s);
    }

    void autoPlayBox()
    {
        frm_cidian window(m_dictionary);
        QCOMPARE(window.zidong_ci->text(), u"自动播放词语"_s);
        // Auto-play starts off, and the box is the only switch tested for it.
        QVERIFY(!window.view().autoPlay());
        window.zidong_ci->setChecked(true);
        QVERIFY(window.view().autoPlay());
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestFrmCidian)
#include "tst_frm_cidian.moc"
