#include "activities/frm_lianxi.h"
#include "activities/frm_shiti1.h"
#include "app/childmemory.h"
#include "app/frm_shezhi.h"
#include "app/formmain.h"
#include "app/learningarea.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/programdata.h"
#include "app/reviewsettingssection.h"
#include "core/runstate.h"
#include "doubles/fakeclock.h"
#include "doubles/fakerandom.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "whenshown.h"
#include "lock/parentallock.h"
#include "lock/parenttab.h"
#include "memory/memorydatabase.h"
#include "testpaths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// A child's days with the spaced review, through the real main window and the windows its menus
// open: what the quiz and the writing window record, and what comes back in 今日复习 a day and
// a week later, in the order FSRS gives.
namespace {

// The quiz's answer labels: 0 the right one, 1 and 2 the wrong ones.
QLabel *answer(frm_ShiTi1 *quiz, int offset)
{
    const int pick = (quiz->round().question().slot - 1 + offset) % 3 + 1;
    return quiz->round().mode() == QuizRound::Mode::Pinyin ? quiz->py_xs[pick] : quiz->zi_xs[pick];
}

struct Review
{
    QString character;
    int rating;
    QString source;
};

} // namespace

class TestReviewSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunState m_state;
    ScriptedPrompter m_prompter;
    FakeClock m_clock {QDateTime(QDate(2024, 5, 6), QTime(9, 0))};
    FakeRandom m_random;
    FakeSoundOutput m_sound;
    std::unique_ptr<formmain> m_main;

    QString userFolder() const { return m_dir.filePath(u"user/乖宝贝"_s); }

    QList<Review> reviews() const
    {
        QList<Review> rows;
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        db.setDatabaseName(MemoryDatabase::fileIn(userFolder()));
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            QSqlQuery q(u"SELECT character, rating, source FROM reviews ORDER BY rowid"_s, db);
            while (q.next())
                rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()});
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"check"_s);
        return rows;
    }

    ChildMemory &memory() { return m_main->memory(); }

    // A picture of the window to look at.
    static void shoot(QWidget *window, const QString &name)
    {
        QDir().mkpath(TestPaths::shotDir());
        window->grab().save(TestPaths::shotDir() + u'/' + name + u".png"_s);
    }
    LearningArea *area() { return m_main->learningArea; }

    // The window W from its menu item, once it shows.
    template<class W> W *opened(QAction *item)
    {
        QPointer<W> window;
        whenShown<W>(this, [&](W *w) { window = w; });
        item->trigger();
        [&] { QTRY_VERIFY(window); }();
        return window;
    }

    // Days later: the main window's check of the day (made quick here) finds the new one.
    void nextDays(int days)
    {
        m_clock.at = m_clock.at.addDays(days);
        QTest::qWait(3 * memory().dayCheck.interval());
    }

private Q_SLOTS:
    // One grade a question: the second wrong answer, or leaving after a wrong one, is Again.
    void quizGrades_data()
    {
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("grade"); // 0: none yet
        QTest::newRow("right at once") << 0 << true << int(Rating::Good);
        QTest::newRow("right after one wrong") << 1 << true << int(Rating::Hard);
        QTest::newRow("second wrong") << 2 << false << int(Rating::Again);
        QTest::newRow("left after a wrong") << 1 << false << int(Rating::Again);
        QTest::newRow("left unanswered") << 0 << false << 0;
    }
    void quizGrades()
    {
        QFETCH(int, wrong);
        QFETCH(bool, right);
        QFETCH(int, grade);
        const auto rating = ChildMemory::quizRating(wrong, right);
        QCOMPARE(rating ? int(*rating) : 0, grade);
    }

    // A memory file that is not one is kept aside, the parent is told where, and a new one
    // records; the records file is another file and stays as it was.
    void aDamagedFileIsSetAsideWithAMessage()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"user/Tom"_s);
        QDir().mkpath(folder);
        QFile junk(MemoryDatabase::fileIn(folder));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
        junk.close();
        ScriptedPrompter prompter;
        FakeClock clock;
        ChildMemory memory(clock);
        memory.open(folder, &prompter);
        QVERIFY(memory.isOpen());
        QCOMPARE(prompter.boxes.size(), 1);
        QVERIFY(prompter.boxes[0].text.startsWith(u"复习记录文件已损坏"_s));
        QVERIFY(prompter.boxes[0].text.contains(u".bak"_s));
        memory.heard(u"天"_s);
        QVERIFY(memory.store()->memoryOf(u"天"_s));
        // Only characters are remembered: marks and letters are not.
        for (const QString &c : {u"，"_s, u"a"_s, u"1"_s, QString()})
            memory.heard(c);
        QCOMPARE(memory.store()->characters().size(), 1);
    }

    void initTestCase()
    {
        QDir().mkpath(userFolder());
        QFile lessons(QDir(userFolder()).filePath(u"hanzi.txt"_s));
        QVERIFY(lessons.open(QIODevice::WriteOnly));
        lessons.write("1$\xcc\xec\xb5\xd8\xc8\xcb\r\n2$\xc9\xcf\xcf\xc2\r\n"); // 天地人, 上下
        lessons.close();
        m_state.users.append({u"乖宝贝"_s, QString()});
        m_state.userFolder = userFolder();
        m_state.settings = SettingsRecord::defaults();
        m_state.settings.syllableGap = 0;
        Services services;
        services.prompter = &m_prompter;
        services.clock = &m_clock;
        services.random = &m_random;
        services.sound = &m_sound;
        m_main = std::make_unique<formmain>(m_state, services,
                                            TestPaths::programDir(), QString());
        m_main->load();
        if (m_main->data().pinyin.DefaultReading(u"山"_s).isEmpty())
            QSKIP("needs the generated tables (scripts/data.sh)");
        QTRY_VERIFY(memory().isOpen());
        memory().dayCheck.setInterval(20);
        // The child's new characters, as a records file would have given them.
        m_state.records.setSets(QString(), u"山大小人"_s);
        QVERIFY(QFileInfo::exists(MemoryDatabase::fileIn(userFolder())));
    }
    void cleanupTestCase()
    {
        if (!m_main)
            return;
        m_state.exitAllowed = true;
        m_main->close();
        m_main.reset();
    }

    void nothingIsDueAtFirst()
    {
        QVERIFY(area()->Lab_fuxi->isHidden());
        QCOMPARE(area()->reviewRows(), 0);
        QVERIFY(area()->Com_ziku->findText(LearningArea::kReviewTitle.toString()) < 0);
    }

    // Day one: "我学会了" in the writing window, then the quiz right, wrong then right, and
    // wrong twice.
    void aDayOfWorkIsRecorded()
    {
        frm_lianxi *practice = opened<frm_lianxi>(m_main->frame()->menu()->M_lianxi);
        QVERIFY(practice);
        QTRY_COMPARE(practice->Label7->text(), u"山"_s);
        practice->Command6->click();
        practice->close();
        QTRY_VERIFY(!QApplication::activeModalWidget());

        {
            frm_ShiTi1 *quiz = opened<frm_ShiTi1>(m_main->frame()->menu()->M_shiti);
            QVERIFY(quiz);
            QTRY_VERIFY(!quiz->choicesPending());
            QCOMPARE(quiz->round().question().character, u"大"_s);
            QTest::mouseClick(answer(quiz, 0), Qt::LeftButton);
            QTRY_VERIFY(!quiz->choicesPending());
            QCOMPARE(quiz->round().question().character, u"小"_s);
            QTest::mouseClick(answer(quiz, 1), Qt::LeftButton);
            QTest::mouseClick(answer(quiz, 0), Qt::LeftButton);
            QTRY_VERIFY(!quiz->choicesPending());
            QCOMPARE(quiz->round().question().character, u"人"_s);
            QTest::mouseClick(answer(quiz, 1), Qt::LeftButton);
            QTest::mouseClick(answer(quiz, 2), Qt::LeftButton);
            QTest::mouseClick(answer(quiz, 0), Qt::LeftButton);
            QTest::mouseClick(quiz->Image4, Qt::LeftButton);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }

        const QList<Review> rows = reviews();
        QCOMPARE(rows.size(), 4);
        const QList<std::tuple<QString, int, QString>> expected = {
            {u"山"_s, 4, u"writing"_s}, // 我学会了: Easy
            {u"大"_s, 3, u"quiz"_s}, // right at once: Good
            {u"小"_s, 2, u"quiz"_s}, // right after a wrong answer: Hard
            {u"人"_s, 1, u"quiz"_s}, // two wrong answers: Again, once
        };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows[i].character, std::get<0>(expected[i]));
            QCOMPARE(rows[i].rating, std::get<1>(expected[i]));
            QCOMPARE(rows[i].source, std::get<2>(expected[i]));
        }
        // FSRS-6's first stabilities with the default weights: Again 0.212, Hard 1.29,
        // Good 2.31, Easy 8.30 days, so 1, 1, 2 and 8 days at a retention of 0.9.
        const QDate today = m_clock.at.date();
        const QList<std::pair<QString, int>> dueIn
            = {{u"人"_s, 1}, {u"小"_s, 1}, {u"大"_s, 2}, {u"山"_s, 8}};
        for (const auto &[character, days] : dueIn) {
            const auto known = memory().store()->memoryOf(character);
            QVERIFY(known);
            QCOMPARE(known->due, today.addDays(days));
        }
        // Nothing is due today: the lesson list is as it was.
        QCOMPARE(area()->reviewRows(), 0);
    }

    // The next day the two missed characters head the list, the least stable first, and the
    // quiz's 复习 asks them; once answered, the review leaves the list.
    void theMissedComeBackTheNextDay()
    {
        nextDays(1);
        QTRY_COMPARE(area()->reviewRows(), 1);
        QCOMPARE(area()->Com_ziku->itemText(0), u"今日复习"_s);
        QVERIFY(area()->Lab_fuxi->isVisible() || !m_main->isVisible());
        QCOMPARE(area()->Lab_fuxi->text(), u"今日复习 2"_s);
        QTest::mouseClick(area()->Lab_fuxi, Qt::LeftButton);
        QCOMPARE(area()->Com_ziku->currentIndex(), 0);
        QCOMPARE(area()->lessonText(), u"人小"_s);

        QStringList asked;
        frm_ShiTi1 *quiz = opened<frm_ShiTi1>(m_main->frame()->menu()->M_shiti);
        QVERIFY(quiz);
        QVERIFY(quiz->Command3->isVisible());
        quiz->Command3->click();
        QTRY_VERIFY(!quiz->choicesPending());
        shoot(quiz, u"review-quiz"_s);
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY(!quiz->choicesPending());
            asked.append(quiz->round().question().character);
            QTest::mouseClick(answer(quiz, 0), Qt::LeftButton);
        }
        QTest::mouseClick(quiz->Image4, Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(asked, QStringList({u"人"_s, u"小"_s}));
        QCOMPARE(reviews().size(), 6);
        QCOMPARE(area()->reviewRows(), 0);
        QVERIFY(area()->Lab_fuxi->isHidden());
    }

    // A week after the second day everything is due: the most overdue first, the character
    // made Easy on the first day last, due this very day.
    void aWeekLaterEverythingComesBackInOrder()
    {
        nextDays(7);
        const QDate today = m_clock.at.date();
        QList<std::pair<QDate, QString>> due;
        for (const QString &c : {u"山"_s, u"大"_s, u"小"_s, u"人"_s}) {
            const auto known = memory().store()->memoryOf(c);
            QVERIFY(known);
            due.append({known->due, c});
        }
        QString byDue;
        std::stable_sort(due.begin(), due.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[day, c] : due)
            if (day <= today)
                byDue += c;
        QCOMPARE(due.last().first, today);
        QVERIFY(byDue.endsWith(u"山"_s));
        QVERIFY(byDue.startsWith(u"大"_s)); // due the third day, the most overdue
        QCOMPARE(memory().todayCharacters(), byDue);
        QCOMPARE(area()->Lab_fuxi->text(), u"今日复习 %1"_s.arg(byDue.size()));
        area()->Com_ziku->setCurrentIndex(0);
        area()->SelectLesson(0);
        QCOMPARE(area()->lessonText(), byDue);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        shoot(m_main.get(), u"review-main"_s);
    }

    // The lessons keep their places under the review: the default lesson is found by its own
    // index, and choosing a lesson row reads that lesson.
    void lessonsKeepTheirIndexesUnderTheReview()
    {
        QCOMPARE(area()->reviewRows(), 1);
        const int lessons = area()->Com_ziku->count() - 1;
        QVERIFY(lessons > 0);
        QCOMPARE(area()->Com_ziku->itemText(1), u"1"_s);
        QCOMPARE(area()->Com_ziku->itemText(2), u"2"_s);
        area()->SelectLesson(2);
        QCOMPARE(area()->lessonText(), u"上下"_s);
        // Stepping a lesson lets the child meet its characters: due from tomorrow.
        area()->SelectLesson(1);
        area()->nextClicked();
        QTRY_VERIFY(memory().store()->memoryOf(u"天"_s).has_value());
        QCOMPARE(memory().store()->memoryOf(u"天"_s)->due, m_clock.at.date().addDays(1));
    }

    // The parent sets the review behind the code in 家长设置 and saves: the file keeps the
    // choice, and the child's list follows at once.
    void theParentSetsTheDaysReview()
    {
        const int before = memory().dueCount();
        QVERIFY(before > 1);
        m_prompter.inputs = {m_main->lock().code.factoryCode()};
        frm_shezhi *settings = opened<frm_shezhi>(m_main->frame()->menu()->M_setup);
        QVERIFY(settings);
        auto *parent = settings->findChild<ParentTab *>();
        QVERIFY(parent);
        settings->SSTab1->setCurrentWidget(parent);
        auto *section = settings->findChild<ReviewSettingsSection *>();
        QVERIFY(section);
        QVERIFY(!section->isVisible()); // behind the code
        parent->Text_yz->setText(m_main->lock().code.factoryCode());
        parent->Command18->click();
        QVERIFY(section->isVisible());
        QCOMPARE(section->Spin_baowo->value(), 90);
        QCOMPARE(section->Spin_meitian->value(), 20);
        shoot(settings, u"review-parent-tab"_s);
        section->Spin_baowo->setValue(85);
        section->Spin_meitian->setValue(1);
        settings->OKButton->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());

        const ReviewSettings saved
            = ReviewSettings::load(ReviewSettings::fileIn(m_dir.filePath(u"user"_s)));
        QCOMPARE(saved.retention, 0.85);
        QCOMPARE(saved.dailyLimit, 1);
        QCOMPARE(memory().store()->scheduler().desiredRetention(), 0.85);
        QCOMPARE(area()->Lab_fuxi->text(), u"今日复习 1"_s);
    }
};

QTEST_MAIN(TestReviewSession)
#include "tst_reviewsession.moc"
