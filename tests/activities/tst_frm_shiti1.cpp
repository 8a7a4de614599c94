/*
 * Tests the pinyin and character quiz window against an ActivityFixture whose scripted random
 * values fix where the answers fall. Each test builds a Quiz, which loads three readings, sets the
 * familiar and new sets, and waits until the first question's choices show. Clicks go through
 * click(), which waits again, because a question's choices appear only after its syllable has
 * played. Checks read the question and choice labels, the right or wrong mark, the prompter's
 * messages and the syllables the fixture heard.
 */
#include "activities/frm_shiti1.h"
#include "quizfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFrmShiTi1 : public QObject
{
    Q_OBJECT

    // The quiz over 好人 (new) and 大 (familiar); the draws put the right reading first and
    // rén, dà beside it.
    struct Quiz
    {
        ActivityFixture f;
        std::unique_ptr<frm_ShiTi1> w;
        explicit Quiz(const QString &newSet = u"好人"_s)
        {
            // If loading fails, w stays null and each test's QVERIFY(q.w) fails instead of
            // dereferencing it.
            if (!f.load({{u"好"_s, u"hǎo"_s}, {u"人"_s, u"rén"_s}, {u"大"_s, u"dà"_s}}))
                return;
            f.state.records.setSets(u"大"_s, newSet);
            // The window's draws consume these values in order, so every Quiz opens on the same
            // layout.
            f.random.setValues({0.0, 0.0, 0.0, 0.5, 0.9});
            w = std::make_unique<frm_ShiTi1>(f.state, f.table, f.store, f.speaker, f.prompter,
                                             f.random);
            w->show();
            settle();
        }
        // The choices of a question show once its syllable has played.
        void settle() const
        {
            // qWaitFor processes events while polling and gives up after its default timeout; a
            // null window counts as settled so that a failed load does not stall.
            if (!QTest::qWaitFor([this] { return !w || !w->choicesPending(); }))
                qWarning("the question's choices never showed");
        }
        void click(QLabel *label)
        {
            QTest::mouseClick(label, Qt::LeftButton);
            settle();
        }
        QStringList texts(const std::array<QLabel *, 4> &labels) const
        {
            QStringList t;
            for (QLabel *l : labels)
                t.append(l->text());
            return t;
        }
    };

private Q_SLOTS:
    // The window's own full-screen mode switches the display and gives it back; leaving gives it
    // back unless the full-screen desk keeps it.
    void fullScreenPicturesSwitchTheDisplay_data()
    {
        QTest::addColumn<bool>("desk");
        QTest::newRow("normal mode") << false;
        QTest::newRow("on the desk") << true;
    }
    void fullScreenPicturesSwitchTheDisplay()
    {
        QFETCH(bool, desk);
        Quiz q;
        QVERIFY(q.w);
        frm_ShiTi1 &w = *q.w;
        // The spies are attached before any click so that every request is counted.
        QSignalSpy toFull(&w, &frm_ShiTi1::fullScreenDisplayRequested);
        QSignalSpy restore(&w, &frm_ShiTi1::displayRestoreRequested);
        q.click(w.Image2);
        QCOMPARE(toFull.size(), 1);
        QVERIFY(w.Image3->isVisible() && !w.Image2->isVisible());
        q.click(w.Image3);
        QCOMPARE(restore.size(), 1);
        QVERIFY(w.Image2->isVisible() && !w.Image3->isVisible());
        // With desk true, the run state says the full-screen desk is in use, so leaving through
        // Image4 emits no second restore.
        q.f.state.fullScreen = desk;
        q.click(w.Image4);
        QCOMPARE(restore.size(), desk ? 1 : 2);
        QVERIFY(!w.isVisible());
    }

    void opensOnTheNewSetInPinyinPractice()
    {
        Quiz q;
        QVERIFY(q.w);
        frm_ShiTi1 &w = *q.w;
        QCOMPARE(w.size(), QSize(801, 601));
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.Label1->text(), u"练一练"_s);
        QCOMPARE(w.lab_user->text(), u"乖宝贝- 试题"_s);
        QVERIFY(w.Option1[0]->isChecked());
        QVERIFY(w.Command1->isEnabled() && w.Command2->isEnabled());
        QVERIFY(w.zi_xs[0]->isVisible() && !w.py_xs[0]->isVisible());
        QCOMPARE(w.zi_xs[0]->text(), u"好"_s);
        QCOMPARE(w.py_xs[0]->text(), u"hǎo"_s);
        // py_xs[0] repeats the question's reading, and the three choices follow it: hǎo first,
        // then rén and dà.
        QCOMPARE(q.texts(w.py_xs), QStringList({u"hǎo"_s, u"hǎo"_s, u"rén"_s, u"dà"_s}));
        QVERIFY(w.py_xs[1]->isVisible() && !w.zi_xs[1]->isVisible());
        // In pinyin practice the character labels after the question stay empty.
        QCOMPARE(q.texts(w.zi_xs).mid(1), QStringList({QString(), QString(), QString()}));
        QCOMPARE(w.duicuo->text(), QString());
        // Opening plays the first question's syllable exactly once.
        QCOMPARE(q.f.heard(), QStringList({u"hǎo"_s}));
        // The question label plays the syllable again.
        q.click(w.zi_xs[0]);
        QCOMPARE(q.f.heard(), QStringList({u"hǎo"_s, u"hǎo"_s}));

        const QByteArray shots = qgetenv("MIROKA_SCREENSHOTS");
        if (!shots.isEmpty())
            w.grab().save(QString::fromLocal8Bit(shots) + u"/frm_shiti1.png"_s);
    }

    void wrongAnswersRepeatUntilTheRightOne()
    {
        Quiz q;
        QVERIFY(q.w);
        frm_ShiTi1 &w = *q.w;
        // A wrong pick plays nothing: rén is heard only later, as the next question's syllable.
        for (int i = 0; i < 3; ++i) {
            q.click(w.py_xs[2]); // rén
            QCOMPARE(w.duicuo->text(), u"×"_s);
            QCOMPARE(w.zi_xs[0]->text(), u"好"_s);
        }
        // The first choice slot holds the right reading hǎo.
        q.click(w.py_xs[1]);
        QCOMPARE(w.duicuo->text(), QString()); // the tick went with the next question
        QCOMPARE(w.zi_xs[0]->text(), u"人"_s);
        QCOMPARE(q.f.heard(), QStringList({u"hǎo"_s, u"rén"_s}));
    }

    void theEndOfTheList()
    {
        // With a new set of one character, the first right answer ends the list.
        Quiz q(u"好"_s);
        QVERIFY(q.w);
        frm_ShiTi1 &w = *q.w;
        q.click(w.py_xs[1]);
        QCOMPARE(q.f.prompter.texts(), QStringList({u"已完成所有作业"_s}));
        QCOMPARE(q.texts(w.py_xs), QStringList(4, u"完成"_s));
        QCOMPARE(q.texts(w.zi_xs), QStringList(4, u"完成"_s));
        QCOMPARE(w.duicuo->text(), u"√"_s);
        // Clicks after the end do nothing.
        q.click(w.py_xs[2]);
        q.click(w.zi_xs[0]);
        QCOMPARE(w.duicuo->text(), u"√"_s);
        QCOMPARE(q.f.heard(), QStringList({u"hǎo"_s}));
    }

    void anEmptyListIsDoneAtOnce_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("empty") << QString();
        // A list of punctuation and a character with no loaded reading yields no questions, just
        // like an empty list.
        QTest::newRow("no readings") << u"，龘"_s;
    }
    void anEmptyListIsDoneAtOnce()
    {
        QFETCH(QString, list);
        Quiz q(list);
        QVERIFY(q.w);
        QCOMPARE(q.f.prompter.texts(), QStringList({u"已完成所有作业"_s}));
        QCOMPARE(q.texts(q.w->py_xs) + q.texts(q.w->zi_xs), QStringList(8, u"完成"_s));
        QVERIFY(q.f.heard().isEmpty());
    }

    void characterPracticeAndTheListSwitches()
    {
        Quiz q;
        QVERIFY(q.w);
        frm_ShiTi1 &w = *q.w;
        q.click(w.py_xs[1]); // 好 right: on to 人
        w.Option1[1]->click();
        q.settle();
        QVERIFY(w.py_xs[0]->isVisible() && !w.zi_xs[0]->isVisible());
        QVERIFY(w.zi_xs[1]->isVisible() && !w.py_xs[1]->isVisible());
        QCOMPARE(w.py_xs[0]->text(), u"hǎo"_s); // back at the first character
        QCOMPARE(q.texts(w.py_xs).mid(1), QStringList({QString(), QString(), QString()}));
        // In character practice the right choice's slot is not fixed, so the test asks the round
        // for it.
        const int slot = w.round().question().slot;
        q.click(w.zi_xs[slot]);
        QCOMPARE(w.py_xs[0]->text(), u"rén"_s);
        w.Option1[1]->click(); // already chosen: nothing starts again
        QCOMPARE(w.py_xs[0]->text(), u"rén"_s);
        w.Option1[0]->click(); // pinyin practice goes on at 人
        QCOMPARE(w.zi_xs[0]->text(), u"人"_s);

        // Command2 switches to the familiar set and Command1 back to the new one; each button
        // disables itself while its set is in use.
        w.Command2->click();
        QVERIFY(w.Command1->isEnabled() && !w.Command2->isEnabled());
        QCOMPARE(w.zi_xs[0]->text(), u"大"_s);
        w.Command1->click();
        QVERIFY(!w.Command1->isEnabled() && w.Command2->isEnabled());
        QCOMPARE(w.zi_xs[0]->text(), u"好"_s);
        // The quiz changes neither set.
        QCOMPARE(q.f.state.records.newCharacters(), u"好人"_s);
        QCOMPARE(q.f.state.records.familiar(), u"大"_s);
    }
};

QTEST_MAIN(TestFrmShiTi1)
#include "tst_frm_shiti1.moc"
