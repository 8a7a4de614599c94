/*
 * Shares one formmain, built in initTestCase over a folder filled by writeReadingFixture, across
 * both menu tests, with the pinyin tables loaded into its ProgramData after construction. Each
 * test installs a whenShown callback before triggering its menu item. The callback reads the
 * window and closes it through its own control, and the test then waits until no modal widget is
 * left. cleanupTestCase allows exit before the main window is destroyed.
 */
#include "../language/readingfixture.h"
#include "activities/frm_shiti1.h"
#include "activities/frm_suanshu.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "app/programdata.h"
#include "core/runstate.h"
#include "doubles/fakeclock.h"
#include "doubles/fakerandom.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "whenshown.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The menu items "试题" and "算术" of the real main window open the real activity windows
// through their registrations, and the windows' own pictures close them again.
class TestActivityMenus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunState m_state;
    ScriptedPrompter m_prompter;
    FakeClock m_clock;
    FakeRandom m_random;
    FakeSoundOutput m_sound;
    std::unique_ptr<formmain> m_main;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(writeReadingFixture(m_dir.path()));
        m_state.users.append({u"乖宝贝"_s, QString()});
        m_state.settings = SettingsRecord::defaults();
        m_state.settings.syllableGap = 0;
        // The quiz's first question is expected to be the character given here.
        m_state.records.setSets(QString(), u"好"_s);
        Services services;
        services.prompter = &m_prompter;
        services.clock = &m_clock;
        services.random = &m_random;
        services.sound = &m_sound;
        m_main = std::make_unique<formmain>(m_state, services, m_dir.path(), QString());
        ProgramData &data = m_main->data();
        // The tables are loaded from the fixture folder only after formmain exists; the pinyin
        // load's result is checked, the polyphonic one's is not.
        data.polyphonic.LoadPolyphonicLists(data.pinyin, m_dir.path());
        QVERIFY(data.pinyin.LoadPinyinTable(m_dir.path()));
    }
    void cleanupTestCase()
    {
        // Exit is allowed before the main window is destroyed.
        m_state.exitAllowed = true;
        m_main.reset();
    }

    void quizOpensFromTheMenu()
    {
        QString opened, question;
        // Everything is read and the window closed from inside the callback, so the test does not
        // depend on when trigger() returns.
        whenShown<frm_ShiTi1>(this, [&](frm_ShiTi1 *quiz) {
            opened = quiz->objectName();
            question = quiz->zi_xs[0]->text();
            QTest::mouseClick(quiz->Image4, Qt::LeftButton);
        });
        m_main->frame()->menu()->M_shiti->trigger();
        // Waits for the callback to run first and then for the modal window to be gone, before
        // checking what it saw.
        QTRY_VERIFY(!opened.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(opened, u"frm_ShiTi1"_s);
        QCOMPARE(question, u"好"_s);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void arithmeticOpensFromTheMenu()
    {
        QString opened, caption;
        whenShown<frm_suanshu>(this, [&](frm_suanshu *drill) {
            opened = drill->objectName();
            caption = drill->windowTitle();
            drill->Command2->click();
        });
        m_main->frame()->menu()->M_suanshu->trigger();
        QTRY_VERIFY(!opened.isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(opened, u"frm_suanshu"_s);
        // The caption is the logged-in user's name followed by "- 算术".
        QCOMPARE(caption, u"乖宝贝- 算术"_s);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestActivityMenus)
#include "tst_activitymenus.moc"
