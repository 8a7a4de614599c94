/*
 * Tests the parental lock code. It covers the default digest taken from the factory and suffix
 * settings, and the unlock and parent prompts driven by a scripted prompter. It also covers the
 * choice between the store's second copy and the lock file line, the parent settings file, and
 * changing the code. init gives each test a fresh temporary program folder with a user subfolder
 * and an empty FakeMachineStore. makeLock builds a ParentalLock over that folder with the store as
 * its only service, so the files and the store are all the state a test sees.
 */
#include "doubles/fakemachinestore.h"
#include "doubles/hostilefiles.h"
#include "doubles/scriptedprompter.h"
#include "lock/lockcode.h"
#include "lock/lockprompts.h"
#include "lock/parentallock.h"
#include "speech/textdigest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file and an empty one compare
// the same.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open leaves the file as it was and is not reported.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

class TestLockCode : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Reset in init so that values and the write count from one test do not reach the next.
    FakeMachineStore m_store;
    QString program() const { return m_dir->path(); }
    // The first two services are null; only the store is given.
    ParentalLock makeLock() { return ParentalLock(program(), {nullptr, nullptr, &m_store}, {}); }

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder and makes a new one.
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(program() + u"/user"_s);
        m_store = FakeMachineStore();
    }

    // The factory code opens a new machine's lock: the default digest is computed from it.
    void defaultDigestFollowsTheProgramSettings()
    {
        // A default LockCode digests 123 with the ~ suffix, and its prefill offers 123 as the
        // initial text.
        const LockCode plain;
        QCOMPARE(plain.defaultDigest(), TextDigest(u"123~"));
        QVERIFY(plain.isDefault());
        QCOMPARE(plain.prefill(), u"123"_s);
        QVERIFY(plain.opensLock(u"123"_s));

        // The store's factory code is trimmed before use, and the suffix setting changes the
        // character appended, giving 4321#.
        m_store.values.insert(u"FactoryCode"_s, u" 4321 "_s);
        m_store.values.insert(u"DigestSuffixCode"_s, u"35"_s);
        const LockCode set = LockCode::fromStore(&m_store);
        QCOMPARE(set.defaultDigest(), TextDigest(u"4321#"));
        QCOMPARE(set.prefill(), u"4321"_s);

        // A suffix value that cannot be used falls back to ~.
        m_store.values.insert(u"DigestSuffixCode"_s, u"nonsense"_s);
        QCOMPARE(LockCode::fromStore(&m_store).suffix(), u"~"_s);
    }

    void prompts_data()
    {
        QTest::addColumn<bool>("unlock"); // else the parent prompt
        QTest::addColumn<QString>("code"); // empty: the factory code is in force
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("box"); // the message after the input, empty for none
        QTest::addColumn<QString>("boxTitle");

        const QString wrong = u"小朋友！密码不对啊！请不要贪玩哦！，还是认真学习吧！"_s;
        // An empty optional stands for a cancelled prompt, as opposed to an empty answer.
        const std::optional<QString> cancel;
        QTest::newRow("unlock, factory code")
            << true << QString() << std::optional(u"123"_s) << true
            << u"已经解锁！请自由的娱乐吧！"_s << u"解锁成功！"_s;
        // Unlock compares the answer untrimmed, so a trailing space fails, while the parent rows
        // below trim.
        QTest::newRow("unlock takes spaces as typed")
            << true << QString() << std::optional(u"123 "_s) << false << wrong << u"解锁失败！"_s;
        QTest::newRow("unlock cancelled")
            << true << QString() << cancel << false << QString() << QString();
        // Both a cancel and an empty answer fail without any second box.
        QTest::newRow("unlock empty")
            << true << QString() << std::optional(QString()) << false << QString() << QString();
        QTest::newRow("unlock, parent's code")
            << true << u"狗狗7"_s << std::optional(u"狗狗7"_s) << true
            << u"已经解锁！请自由的娱乐吧！"_s << u"解锁成功！"_s;
        // Once a parent code is set, the factory code no longer opens the lock.
        QTest::newRow("unlock, factory code after a change")
            << true << u"狗狗7"_s << std::optional(u"123"_s) << false << wrong << u"解锁失败！"_s;
        QTest::newRow("parent trims a trailing space")
            << false << QString() << std::optional(u"123 "_s) << true << QString() << QString();
        QTest::newRow("parent trims a leading space")
            << false << u"狗狗7"_s << std::optional(u" 狗狗7"_s) << true << QString() << QString();
        QTest::newRow("parent, wrong") << false << QString() << std::optional(u"12"_s) << false
                                       << u"锁码不对！"_s << QString();
        QTest::newRow("parent cancelled")
            << false << QString() << cancel << false << QString() << QString();
    }
    void prompts()
    {
        QFETCH(bool, unlock);
        QFETCH(QString, code);
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, opens);
        QFETCH(QString, box);
        QFETCH(QString, boxTitle);

        // An empty code column keeps the factory code; otherwise the digest of the given code
        // replaces it.
        LockCode lock;
        if (!code.isEmpty())
            lock.setDigest(lock.digestOf(code));
        ScriptedPrompter prompter;
        prompter.inputs = {answer};
        // The first callback runs when the lock opens. It records whether only the input box had
        // been shown by then, which requires the lock to open before its success box appears.
        bool openedBeforeBox = false;
        std::optional<bool> opened;
        if (unlock) {
            LockPrompts::AskUnlockCode(
                lock, prompter, nullptr, [&] { openedBeforeBox = prompter.boxes.size() == 1; },
                [&](LockPrompts::Unlock outcome) {
                    opened = outcome == LockPrompts::Unlock::Opened;
                });
            QCOMPARE(openedBeforeBox, opens);
        } else {
            LockPrompts::VerifyParentCode(lock, prompter, nullptr,
                                          [&](bool right) { opened = right; });
        }
        // opened stays empty unless the outcome callback ran, so this also checks that it ran.
        QCOMPARE(opened, std::optional(opens));

        const auto &input = prompter.boxes.at(0);
        QCOMPARE(input.kind, u"input"_s);
        QCOMPARE(input.title, u"Miroka-解锁密码窗口"_s);
        // The input box is prefilled with 123 only while the factory code is in force.
        QCOMPARE(input.initial, code.isEmpty() ? u"123"_s : QString());
        QVERIFY(input.text.startsWith(u"请输入解锁密码！\r\n\r\n提示1："_s));
        // The unlock text carries one more blank-line break than the parent text.
        QCOMPARE(input.text.count(u"\r\n\r\n"_s), unlock ? 3 : 2);
        if (box.isEmpty()) {
            QCOMPARE(prompter.boxes.size(), 1);
        } else {
            QCOMPARE(prompter.boxes.size(), 2);
            QCOMPARE(prompter.boxes.at(1).text, box);
            QCOMPARE(prompter.boxes.at(1).title, boxTitle);
            // Success boxes use the warning icon and failures the error icon.
            QCOMPARE(prompter.boxes.at(1).icon,
                     opens ? Prompter::Icon::Warning : Prompter::Icon::Error);
        }
    }

    // A second copy that looks like a digest wins. A short or empty one hands the choice to the
    // file line, whatever that line holds. With no second copy at all, the line is used only if it
    // is a full digest with no space; otherwise the fallback is used.
    void chooseDigest_data()
    {
        QTest::addColumn<std::optional<QString>>("second");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected"); // "second", "line" or "default"
        const QString digest = TextDigest(u"x");
        const QString other = TextDigest(u"y");
        const std::optional<QString> none;
        QTest::newRow("second copy wins") << std::optional(digest) << other << u"second"_s;
        QTest::newRow("no second copy: the file line") << none << other << u"line"_s;
        QTest::newRow("no second copy, empty line") << none << QString() << u"default"_s;
        QTest::newRow("no second copy, short line") << none << u"abc"_s << u"default"_s;
        QTest::newRow("no second copy, line with a space")
            << none << QString(other + u' ') << u"default"_s;
        QTest::newRow("short second copy: the line whatever it is")
            << std::optional(u"abc"_s) << u"junk"_s << u"line"_s;
        QTest::newRow("empty second copy, empty line")
            << std::optional(QString()) << QString() << u"line"_s;
    }
    void chooseDigest()
    {
        QFETCH(std::optional<QString>, second);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        const QString fallback = LockCode().defaultDigest();
        const QString chosen = LockCode::chooseDigest(second, line, fallback);
        // The expected column picks which input must come back unchanged.
        QCOMPARE(chosen, expected == u"second" ? *second : expected == u"line" ? line : fallback);
    }

    // A new machine: the parent file is made with two lines and the factory code is in force.
    void newMachine()
    {
        ParentalLock lock = makeLock();
        // With neither file present, loading creates the parent file with a False line and an
        // empty line.
        lock.LoadLockFiles();
        QVERIFY(lock.code.isDefault());
        QCOMPARE(bytesOf(program() + u"/user/jiazhang.dat"_s), QByteArray("False\r\n\r\n"));
        QVERIFY(!lock.parent.lockForbidden);
        QVERIFY(!lock.parent.storedMode);
    }

    void lockFileAndSecondCopy()
    {
        const QString inFile = TextDigest(u"file~");
        // The lock file holds the digest as one Latin-1 line ending in CRLF.
        put(program() + u"/user/locks.dat"_s, inFile.toLatin1() + "\r\n");
        ParentalLock fromFile = makeLock();
        fromFile.LoadLockFiles();
        QCOMPARE(fromFile.code.digest(), inFile);

        // Once the store holds a LockDigest, it takes precedence over the file line.
        m_store.values.insert(u"LockDigest"_s, TextDigest(u"copy~"));
        ParentalLock fromCopy = makeLock();
        fromCopy.LoadLockFiles();
        QVERIFY(fromCopy.code.opensLock(u"copy"_s));
    }

    // A pipe in place of either file does not hold the start: the factory code is in force.
    void pipesInPlaceOfTheFilesAreNotWaitedFor()
    {
        QVERIFY(QDir().mkpath(program() + u"/user"_s));
        QVERIFY(HostileFiles::makePipe(program() + u"/user/locks.dat"_s));
        QVERIFY(HostileFiles::makePipe(program() + u"/user/jiazhang.dat"_s));
        ParentalLock lock = makeLock();
        // LoadLockFiles must not block on reading a pipe; the test would hang if it did.
        lock.LoadLockFiles();
        QVERIFY(lock.code.isDefault());
        QFile::remove(program() + u"/user/locks.dat"_s);
        QFile::remove(program() + u"/user/jiazhang.dat"_s);
    }

    void parentFileLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("forbidden");
        // The lines are stored mode, saved list and lock forbidden. Only an exact True, after
        // trimming spaces, counts as true, so lower-case true is false.
        QTest::newRow("all three")
            << QByteArray("True\r\nSLEEP|BASH|\r\nTrue\r\n") << true << u"SLEEP|BASH|"_s << true;
        QTest::newRow("lower case is false")
            << QByteArray("true\r\nA|\r\ntrue\r\n") << false << u"A|"_s << false;
        QTest::newRow("spaces around")
            << QByteArray(" True \r\n\r\n True\r\n") << true << QString() << true;
        QTest::newRow("made by a start: two lines")
            << QByteArray("False\r\n\r\n") << false << QString() << false;
    }
    void parentFileLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, stored);
        QFETCH(QString, saved);
        QFETCH(bool, forbidden);
        put(program() + u"/user/jiazhang.dat"_s, file);
        ParentalLock lock = makeLock();
        lock.LoadLockFiles();
        QCOMPARE(lock.parent.storedMode, stored);
        QCOMPARE(lock.parent.savedList, saved);
        QCOMPARE(lock.parent.lockForbidden, forbidden);
        QCOMPARE(bytesOf(program() + u"/user/jiazhang.dat"_s), file); // reading writes nothing
    }

    void changeCode_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("outcome");
        // Both entries are trimmed before they are compared, so a space on either side still
        // matches.
        QTest::newRow("one trailing space")
            << u"456"_s << u"456 "_s << int(ParentalLock::Change::Saved);
        QTest::newRow("Chinese code")
            << u"小猫"_s << u" 小猫"_s << int(ParentalLock::Change::Saved);
        // An entry that is empty after trimming gives Empty even when the two differ, so that
        // check comes before the comparison.
        QTest::newRow("empty first") << u"  "_s << u"456"_s << int(ParentalLock::Change::Empty);
        QTest::newRow("empty second") << u"456"_s << QString() << int(ParentalLock::Change::Empty);
        QTest::newRow("different") << u"456"_s << u"457"_s << int(ParentalLock::Change::Different);
    }
    void changeCode()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, outcome);
        ParentalLock lock = makeLock();
        lock.LoadLockFiles();
        QCOMPARE(int(lock.changeCode(first, second)), outcome);
        const QString lockFile = program() + u"/user/locks.dat"_s;
        // A failed change keeps the factory code, creates no lock file and writes nothing to the
        // store.
        if (outcome != int(ParentalLock::Change::Saved)) {
            QVERIFY(lock.code.isDefault());
            QVERIFY(!QFile::exists(lockFile));
            QCOMPARE(m_store.writes, 0);
            return;
        }
        const QString code = second.trimmed();
        QVERIFY(lock.code.opensLock(code));
        QVERIFY(!lock.code.isDefault());
        // A saved change writes the new digest both as the lock file line and as the store's
        // LockDigest.
        QCOMPARE(bytesOf(lockFile), lock.code.digest().toLatin1() + "\r\n");
        QCOMPARE(m_store.values.value(u"LockDigest"_s), lock.code.digest());

        // The next start reads it back from either copy.
        ParentalLock next = makeLock();
        next.LoadLockFiles();
        QVERIFY(next.code.opensLock(code));
        // With the store cleared, the lock file alone still yields the new code.
        m_store.values.clear();
        ParentalLock fileOnly = makeLock();
        fileOnly.LoadLockFiles();
        QVERIFY(fileOnly.code.opensLock(code));
    }

    // A lock file that cannot be written: reported, but the new code is in force and in the
    // second copy.
    void changeCodeWithoutLockFile()
    {
        // A folder at the lock file's path makes writing the file fail.
        QVERIFY(QDir().mkpath(program() + u"/user/locks.dat"_s)); // a folder where the file goes
        ParentalLock lock = makeLock();
        lock.LoadLockFiles();
        // FileError still changes the code: it is in force now, and the store copy lets the next
        // start read it back.
        QCOMPARE(lock.changeCode(u"789"_s, u"789"_s), ParentalLock::Change::FileError);
        QVERIFY(lock.code.opensLock(u"789"_s));
        ParentalLock next = makeLock();
        next.LoadLockFiles();
        QVERIFY(next.code.opensLock(u"789"_s));
    }
};

QTEST_GUILESS_MAIN(TestLockCode)
#include "tst_lockcode.moc"
