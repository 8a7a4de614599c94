#include "activities/frm_suanshu.h"
#include "activities/practiceset.h"
#include "app/childmemory.h"
#include "app/formmain.h"
#include "app/mainframe.h"
#include "app/mainmenu.h"
#include "core/runstate.h"
#include "doubles/fakeclock.h"
#include "doubles/fakerandom.h"
#include "doubles/fakesoundoutput.h"
#include "doubles/scriptedprompter.h"
#include "memory/memorydatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The session log as the real main window writes it: the login (the child's memory opened),
// the arithmetic window from its menu item with a finished set of sums, the full-screen desk,
// and the end of the run.
class TestSessionRecorder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunState m_state;
    ScriptedPrompter m_prompter;
    FakeClock m_clock;
    FakeRandom m_random;
    FakeSoundOutput m_sound;

    QStringList rows(const QString &sql)
    {
        MemoryDatabase db;
        db.open(MemoryDatabase::fileIn(m_state.userFolder), MemoryDatabase::Access::ReadOnly);
        QSqlQuery q(db.connection());
        QStringList found;
        if (!q.exec(sql))
            return {u"error"_s};
        const qint64 start = QDateTime(QDate(2024, 5, 1), QTime(8, 0)).toMSecsSinceEpoch();
        while (q.next()) {
            QStringList fields;
            for (int i = 0; q.value(i).isValid(); ++i)
                // Times as minutes after the start, anything else as it is.
                fields << (q.value(i).isNull() ? u"-"_s
                               : q.value(i).toLongLong() < 1000000000000
                               ? q.value(i).toString()
                               : QString::number((q.value(i).toLongLong() - start) / 60000));
            found << fields.join(u' ');
        }
        return found;
    }

private Q_SLOTS:
    void aRunIsLogged()
    {
        m_clock.at = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
        m_state.users.append({u"乖宝贝"_s, QString()});
        m_state.userFolder = m_dir.filePath(u"user/乖宝贝"_s);
        QVERIFY(QDir().mkpath(m_state.userFolder));
        m_state.settings = SettingsRecord::defaults();
        Services services;
        services.prompter = &m_prompter;
        services.clock = &m_clock;
        services.random = &m_random;
        services.sound = &m_sound;
        auto main = std::make_unique<formmain>(m_state, services, m_dir.path(), QString());

        main->memory().open(m_state.userFolder); // the end of the login's load
        m_clock.advance(5 * 60000);
        main->frame()->menu()->M_suanshu->trigger();
        auto *drill = qobject_cast<frm_suanshu *>(QApplication::activeModalWidget());
        QVERIFY(drill);
        m_clock.advance(3 * 60000);
        // Nineteen right, one wrong: the set is scored once, however the last box is corrected.
        for (int i = 0; i < PracticeSet::kQuestions; ++i) {
            const int right = PracticeSet::result(drill->practiceKind(), drill->practiceSet()[i]);
            drill->Text1[i]->setText(QString::number(i == 0 ? right + 1 : right));
        }
        drill->Text1[0]->setText(
            QString::number(PracticeSet::result(drill->practiceKind(), drill->practiceSet()[0])));
        m_clock.advance(60000);
        const QPointer<frm_suanshu> closing = drill;
        drill->close();
        QTRY_VERIFY(!closing); // gone, as the next turn of the event loop deletes it
        m_clock.advance(2 * 60000);
        main->EnterFullScreen();
        m_clock.advance(10 * 60000);
        main->LeaveFullScreen();
        m_clock.advance(60000);
        m_state.exitAllowed = true;
        main->close();

        QCOMPARE(rows(u"SELECT id, login, logout FROM sessions"_s), QStringList {u"1 0 22"_s});
        QCOMPARE(rows(u"SELECT activity, start, end FROM activities ORDER BY id"_s),
                 (QStringList {u"main 0 5"_s, u"arithmetic 5 9"_s, u"main 9 11"_s, u"desk 11 21"_s,
                               u"main 21 22"_s}));
        QCOMPARE(rows(u"SELECT drill, time, right || '/' || total FROM arithmetic"_s),
                 QStringList {u"practice 8 19/20"_s});
        main.reset();
    }
};

QTEST_MAIN(TestSessionRecorder)
#include "tst_sessionrecorder.moc"
