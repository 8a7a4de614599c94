/*
 * Tests the parent tab against a ParentalLock built over a temporary folder and a fake machine
 * store, with a scripted prompter answering and recording every box. Each test gets a fresh folder
 * from init, which loads the lock files and then sets the guard's allowed and black lists to fixed
 * entries. The tests read the lock's fields and files directly. openTab shows a tab and enters a
 * code through Command18_Click, so most tests begin with the parent controls open. The tests cover
 * code entry, changing the code, moving names between the lists, adding a program, saving the
 * tab's own file in GBK, and a screenshot.
 */
#include "doubles/fakemachinestore.h"
#include "doubles/scriptedprompter.h"
#include "lock/parentallock.h"
#include "lock/parenttab.h"
#include "lock/programlist.h"
#include "text/gbk.h"
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file can't be opened, so a missing file compares as empty
// instead of stopping the test.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the list's order, so the comparisons check order as well as contents.
QStringList entries(const QListWidget *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->item(i)->text());
    return out;
}

// On a failed QVERIFY, only this helper returns, but the failure is still recorded for the test.
void select(QListWidget *box, const QString &text)
{
    const auto found = box->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    box->setCurrentItem(found.first());
}

} // namespace

class TestParentTab : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeMachineStore m_store;
    ScriptedPrompter m_prompter;
    std::unique_ptr<ParentalLock> m_lock;

    // The tab is sized and shown before the code is entered, so the visibility checks on its
    // frames mean something; the default is the factory code.
    std::unique_ptr<ParentTab> openTab(const QString &code = u"123"_s)
    {
        auto tab = std::make_unique<ParentTab>(*m_lock, m_prompter);
        tab->resize(790, 260);
        tab->show();
        tab->Text_yz->setText(code);
        tab->Command18_Click();
        return tab;
    }

private Q_SLOTS:
    // The user folder must exist before LoadLockFiles, and the lock is given MIROKA as the
    // program's own name.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(m_dir->filePath(u"user"_s));
        m_store = FakeMachineStore();
        m_prompter = ScriptedPrompter();
        m_lock = std::make_unique<ParentalLock>(m_dir->path(),
                                                ParentalLock::Platform {nullptr, nullptr, &m_store},
                                                QStringList {u"MIROKA"_s});
        m_lock->LoadLockFiles();
        // ABCX and X end in the same letter, so moving X shows that only the whole entry is taken
        // out.
        m_lock->guard.allowedList = u"ABCX|X|BASH|更新|"_s;
        m_lock->guard.blackList = u"GAME|"_s;
    }

    // A non-empty code is set as the parent's code before the tab is built; an empty one leaves
    // the factory code in force.
    void codeEntry_data()
    {
        QTest::addColumn<QString>("code"); // empty: the factory code is in force
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("factory code") << QString() << u"123"_s << true;
        QTest::newRow("trailing space is trimmed") << QString() << u"123 "_s << true;
        QTest::newRow("wrong") << QString() << u"12"_s << false;
        QTest::newRow("parent's code") << u"熊猫9"_s << u" 熊猫9"_s << true;
        QTest::newRow("factory code after a change") << u"熊猫9"_s << u"123"_s << false;
    }
    void codeEntry()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        if (!code.isEmpty())
            m_lock->code.setDigest(m_lock->code.digestOf(code));
        ParentTab tab(*m_lock, m_prompter);
        tab.show();
        QVERIFY(tab.Frame18->isVisible());
        QVERIFY(!tab.Frame15->isVisible());
        QVERIFY(!tab.Frame17->isVisible());
        // The field is filled in with the factory code only while that code is still in force.
        QCOMPARE(tab.Text_yz->text(), code.isEmpty() ? u"123"_s : QString());

        tab.Text_yz->setText(typed);
        QTest::mouseClick(tab.Command18, Qt::LeftButton);
        QCOMPARE(tab.parentOpen(), opens);
        QCOMPARE(tab.Frame15->isVisible(), opens);
        QCOMPARE(tab.Frame17->isVisible(), opens);
        QCOMPARE(tab.Frame18->isVisible(), !opens);
        QCOMPARE(tab.Label30->text(), opens ? QString() : u"锁码不对！"_s);
        // A wrong code empties the field, so the next try starts blank.
        if (!opens)
            QVERIFY(tab.Text_yz->text().isEmpty());

        // Shown again (another tab, then this one), it asks no more once opened.
        tab.hide();
        // Hiding and showing the tab again puts the code frame back only when the code was wrong.
        tab.show();
        QCOMPARE(tab.Frame18->isVisible(), !opens);
    }

    // Without the code entered, Command14_Click leaves the factory code in place.
    void changeCode()
    {
        auto closed = std::make_unique<ParentTab>(*m_lock, m_prompter);
        closed->T_oldsuo->setText(u"456"_s);
        closed->T_newsuo->setText(u"456"_s);
        closed->Command14_Click();
        QVERIFY(m_lock->code.isDefault()); // not without the code

        auto tab = openTab();
        tab->T_oldsuo->setText(u"456"_s);
        tab->T_newsuo->setText(u"457"_s);
        // The label already asks for the code again while the two fields differ, before any click.
        QCOMPARE(tab->Label30->text(), u"请再次输入新锁码！"_s);
        QTest::mouseClick(tab->Command14, Qt::LeftButton);
        // A mismatch shows one box and empties both fields.
        QCOMPARE(m_prompter.texts(), QStringList {u"两次密码不一样！"_s});
        QVERIFY(tab->T_oldsuo->text().isEmpty() && tab->T_newsuo->text().isEmpty());

        tab->T_oldsuo->setText(u"456"_s);
        QTest::mouseClick(tab->Command14, Qt::LeftButton);
        QCOMPARE(tab->Label30->text(), u"密码为空！"_s);

        // The trailing space is trimmed before the comparison, so "456 " matches "456" and the
        // code is saved.
        tab->T_newsuo->setText(u"456 "_s);
        QTest::mouseClick(tab->Command14, Qt::LeftButton);
        QCOMPARE(m_prompter.texts().last(), u"锁码修改OK！已经保存!"_s);
        QCOMPARE(tab->Label30->text(), u"锁码修改OK！已经保存!"_s);
        QVERIFY(!tab->T_newsuo->isEnabled());
        QVERIFY(m_lock->code.opensLock(u"456"_s));
        // The lock file holds the digest as Latin-1 followed by CRLF.
        QCOMPARE(bytesOf(m_lock->lockFilePath()), m_lock->code.digest().toLatin1() + "\r\n");
    }

    // Moving a name takes out exactly that entry, and the running guard follows at once.
    void moveBetweenLists()
    {
        auto tab = openTab();
        QCOMPARE(entries(tab->List_bai), (QStringList {u"ABCX"_s, u"X"_s, u"BASH"_s, u"更新"_s}));
        QCOMPARE(entries(tab->List_hei), QStringList {u"GAME"_s});
        QVERIFY(!tab->parentChanged());

        select(tab->List_bai, u"X"_s);
        QTest::mouseClick(tab->Cmd_To_hei, Qt::LeftButton);
        // The parent's saved list changes with the guard's allowed list.
        QCOMPARE(m_lock->guard.allowedList, u"ABCX|BASH|更新|"_s);
        QCOMPARE(m_lock->parent.savedList, u"ABCX|BASH|更新|"_s);
        QCOMPARE(m_lock->guard.blackList, u"GAME|X|"_s);
        // Each label shows its list's count after the move: 4 − 1 = 3 and 1 + 1 = 2.
        QCOMPARE(tab->Lab_bai->text(), u"白名单-3"_s);
        QCOMPARE(tab->Lab_hei->text(), u"黑名单-2"_s);
        QVERIFY(tab->parentChanged());

        select(tab->List_hei, u"GAME"_s);
        QTest::mouseClick(tab->Cmd_To_bai, Qt::LeftButton);
        // A name moved back is added at the end, not in its old place.
        QCOMPARE(m_lock->guard.allowedList, u"ABCX|BASH|更新|GAME|"_s);
        QCOMPARE(m_lock->guard.blackList, u"X|"_s);
        QCOMPARE(entries(tab->List_hei), QStringList {u"X"_s});
        QCOMPARE(tab->Lab_bai->text(), u"白名单-4"_s);
    }

    // Only mygame is made executable. chooseProgram is replaced so that no dialog opens, and an
    // empty answer stands for a cancelled choice.
    void addProgram()
    {
        const QString game = m_dir->filePath(u"mygame"_s);
        const QString text = m_dir->filePath(u"notes.txt"_s);
        for (const QString &path : {game, text}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
        }
        QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString chosen;
        auto tab = openTab();
        tab->chooseProgram = [&](std::function<void(const QString &)> answer) { answer(chosen); };

        chosen = text; // not a program: nothing happens, the name stays
        QTest::mouseClick(tab->liulan_4, Qt::LeftButton);
        QCOMPARE(tab->T_exe_name->text(), u"notes.txt"_s);
        QTest::mouseClick(tab->Command16, Qt::LeftButton);
        QCOMPARE(tab->T_exe_name->text(), u"notes.txt"_s);
        QVERIFY(m_prompter.boxes.isEmpty());

        chosen.clear(); // cancelled
        QTest::mouseClick(tab->liulan_4, Qt::LeftButton);
        QCOMPARE(tab->T_exe_name->text(), u"notes.txt"_s);

        chosen = game;
        QTest::mouseClick(tab->liulan_4, Qt::LeftButton);
        QCOMPARE(tab->T_exe_name->text(), u"mygame"_s);
        QTest::mouseClick(tab->Command16, Qt::LeftButton);
        // The name is added in upper case, without its folder.
        QCOMPARE(entries(tab->List_bai).last(), u"MYGAME"_s);
        QCOMPARE(m_lock->guard.allowedList, u"ABCX|X|BASH|更新|MYGAME|"_s);
        QCOMPARE(m_prompter.texts(), QStringList {u"添加完成！"_s});
        QCOMPARE(tab->Label30->text(), u"添加完成！"_s);
        QVERIFY(tab->T_exe_name->text().isEmpty());

        // A name typed by hand counts when it is a program on the search path.
        tab->T_exe_name->setText(u" sh "_s);
        QTest::mouseClick(tab->Command16, Qt::LeftButton);
        QVERIFY(ProgramList::contains(m_lock->guard.allowedList, u"SH"));
    }

    // The file holds three lines: the stored-list flag (True for option 1), the list, and the
    // forbidden flag (True for option 2).
    void save_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("option");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("real time")
            << true << 0 << QByteArray("False\r\nABCX|X|BASH|更新|\r\nFalse\r\n");
        QTest::newRow("stored") << true << 1
                                << QByteArray("True\r\nABCX|X|BASH|更新|\r\nFalse\r\n");
        QTest::newRow("forbidden")
            << true << 2 << QByteArray("False\r\nABCX|X|BASH|更新|\r\nTrue\r\n");
        // Without the code, the file stays as it was before the save.
        QTest::newRow("without the code nothing is written")
            << false << 1 << QByteArray("False\r\n\r\n");
    }
    void save()
    {
        QFETCH(bool, open);
        QFETCH(int, option);
        QFETCH(QByteArray, file);
        auto tab = open ? openTab() : std::make_unique<ParentTab>(*m_lock, m_prompter);
        m_lock->parent.lockForbidden = true; // every save clears it
        // The click falls at (8, 12), inside the radio button's indicator.
        QTest::mouseClick(tab->Option_suo_mo[option], Qt::LeftButton, {}, QPoint(8, 12));
        QCOMPARE(tab->ownFileChanged(), open);
        // saveOwnFile reports success even when nothing was changed.
        QVERIFY(tab->saveOwnFile());
        QCOMPARE(m_lock->parent.lockForbidden, open && option == 2);
        // The parent file is written in GBK, so the UTF-8 row is encoded before the comparison.
        QCOMPARE(bytesOf(m_lock->parentFilePath()), Gbk::encode(QString::fromUtf8(file)));
    }

    // The image goes one folder above the program folder.
    void screenshot()
    {
        auto tab = openTab();
        tab->Label30->setText(u"禁止加锁功能！，启动后不自动加锁！"_s);
        QVERIFY(tab->grab().save(
            QDir(TestPaths::programDir()).filePath(u"../parenttab.png"_s)));
    }
};

QTEST_MAIN(TestParentTab)
#include "tst_parenttab.moc"
