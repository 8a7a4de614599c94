#include "doubles/scriptedprompter.h"
#include "text/gbk.h"
#include "users/loginrules.h"
#include "users/usernames.h"
#include "users/userstore.h"
#include "users/usertable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Kind = LoginDecision::Kind;
Q_DECLARE_METATYPE(LoginDecision::Kind)

class TestUserTable : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;

    static QByteArray bytesOf(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString &p, const QByteArray &b)
    {
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QString iniPath() const { return UserTable::listFilePath(m_program); }

    static UserTable tableOf(std::initializer_list<UserEntry> entries)
    {
        UserTable t;
        for (const UserEntry &e : entries)
            t.append(e);
        return t;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(u"program"_qs);
        QDir().mkpath(m_program);
    }

    void readsLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("passwords");
        QTest::newRow("none") << QStringList {} << QStringList {} << QStringList {};
        QTest::newRow("no password")
            << QStringList {u"乖宝贝-"_qs} << QStringList {u"乖宝贝"_qs} << QStringList {QString()};
        QTest::newRow("password") << QStringList {u"Tom-abc"_qs} << QStringList {u"Tom"_qs}
                                  << QStringList {u"abc"_qs};
        QTest::newRow("no dash") << QStringList {u"Ann"_qs} << QStringList {u"Ann"_qs}
                                 << QStringList {QString()};
        QTest::newRow("dash in name")
            << QStringList {u"a-b-"_qs} << QStringList {u"a"_qs} << QStringList {u"b"_qs};
        QTest::newRow("empty line ends the list")
            << QStringList {u"A-"_qs, QString(), u"B-"_qs} << QStringList {u"A"_qs}
            << QStringList {QString()};
        QTest::newRow("empty name ends the list")
            << QStringList {u"A-"_qs, u"-pw"_qs, u"B-"_qs} << QStringList {u"A"_qs}
            << QStringList {QString()};
    }
    void readsLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, names);
        QFETCH(QStringList, passwords);
        const UserTable t = UserTable::fromLines(lines);
        QCOMPARE(t.names(), names);
        QStringList got;
        for (const UserEntry &e : t.entries())
            got.append(e.password);
        QCOMPARE(got, passwords);
    }

    void takesAtMostTwentyUsers()
    {
        QByteArray bytes;
        for (int i = 0; i < 25; ++i)
            bytes += "u" + QByteArray::number(i) + "-\r\n";
        put(iniPath(), bytes);
        const UserTable t = UserTable::load(m_program);
        QCOMPARE(t.count(), 20);
        QVERIFY(t.isFull());
        QCOMPARE(t.at(19).name, u"u19"_qs);
    }

    void loadCreatesTheUserFolder()
    {
        QVERIFY(UserTable::load(m_program).isEmpty());
        QVERIFY(QFileInfo(m_program + u"/user"_qs).isDir());
    }

    void loadSurvivesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("gbk, spaces trimmed")
            << QByteArray("  \xB9\xD4\xB1\xA6\xB1\xB4-  \r\nTom-x\r\n") << 2;
        QTest::newRow("not gbk") << QByteArray("\xFF\xFE\xFF-\r\n") << 1;
        QTest::newRow("huge, one line") << QByteArray(100 * 1024 * 1024, 'a') << 1;
        QTest::newRow("truncated mid-character") << QByteArray("Tom-\r\n\xB9") << 2;
    }
    void loadSurvivesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        put(iniPath(), bytes);
        QCOMPARE(UserTable::load(m_program).count(), count);
    }

    void loadOfAFolderInPlaceOfTheFileIsEmpty()
    {
        QDir().mkpath(iniPath());
        QVERIFY(UserTable::load(m_program).isEmpty());
    }

    void saveWritesGbkCrLfEvenOverReadOnly()
    {
        put(iniPath(), "old-\r\n");
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner);
        UserTable t = tableOf({{u"乖宝贝"_qs, {}}, {u"Tom"_qs, u"pw"_qs}});
        QVERIFY(t.save(m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("\xB9\xD4\xB1\xA6\xB1\xB4-\r\nTom-pw\r\n"));
        QCOMPARE(UserTable::load(m_program), t);
    }

    void saveFailsWithoutTheUserFolder() { QVERIFY(!tableOf({{u"A"_qs, {}}}).save(m_program)); }

    void setPasswordThenSave()
    {
        UserTable t = tableOf({{u"A"_qs, {}}, {u"B"_qs, {}}});
        t.setPassword(1, u"x"_qs);
        t.setPassword(7, u"ignored"_qs);
        UserTable::load(m_program); // makes user/
        QVERIFY(t.save(m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("A-\r\nB-x\r\n"));
    }

    void removingTheSecondOfThree()
    {
        UserTable t = tableOf({{u"A"_qs, {}}, {u"B"_qs, {}}, {u"C"_qs, u"c"_qs}});
        QVERIFY(UserStore::createUserFolder(m_program, u"B"_qs));
        put(UserNames::folderOf(m_program, u"B"_qs) + u"/B.dat"_qs, "x");
        UserStore::RemoveUser(t, 1, m_program);
        QCOMPARE(t.names(), (QStringList {u"A"_qs, u"C"_qs}));
        QCOMPARE(t.at(1).password, u"c"_qs);
        QVERIFY(!QFileInfo::exists(UserNames::folderOf(m_program, u"B"_qs)));
        QVERIFY(t.save(m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("A-\r\nC-c\r\n"));
    }

    // A hand-edited user.ini must never make RemoveUser delete outside user/.
    void removeNeverLeavesTheUserFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dot dot") << u".."_qs;
        QTest::newRow("dot") << u"."_qs;
        QTest::newRow("up and over") << u"../../keep"_qs;
        QTest::newRow("absolute") << u"/tmp"_qs;
    }
    void removeNeverLeavesTheUserFolder()
    {
        QFETCH(QString, name);
        put(m_program + u"/xuehanzi.jpg"_qs, "lessons");
        put(m_dir->filePath(u"keep/file"_qs), "mine");
        put(iniPath(), Gbk::encode(name) + "-\r\n");
        UserTable t = UserTable::load(m_program);
        QCOMPARE(t.count(), 1);
        UserStore::RemoveUser(t, 0, m_program);
        QVERIFY(t.isEmpty());
        QVERIFY(QFileInfo::exists(m_program + u"/xuehanzi.jpg"_qs));
        QVERIFY(QFileInfo::exists(iniPath()));
        QVERIFY(QFileInfo::exists(m_dir->filePath(u"keep/file"_qs)));
    }

    void removingOneselfSavesAtOnceThenRestarts()
    {
        UserTable t = UserTable::load(m_program);
        t.append({u"A"_qs, {}});
        t.append({u"B"_qs, u"b"_qs});
        QVERIFY(UserStore::createUserFolder(m_program, u"A"_qs));
        ScriptedPrompter prompter;
        int restarts = 0;
        UserStore::RemoveSelf(t, 0, m_program, prompter, [&] {
            QCOMPARE(bytesOf(iniPath()), QByteArray("B-b\r\n")); // saved before the restart
            ++restarts;
        });
        QCOMPARE(restarts, 1);
        QVERIFY(prompter.boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(UserNames::folderOf(m_program, u"A"_qs)));

        // Without a user folder to save into, the box names the missing folder; the restart
        // still happens.
        QDir(m_program + u"/user"_qs).removeRecursively();
        UserStore::RemoveSelf(t, 0, m_program, prompter, [&] { ++restarts; });
        QCOMPARE(restarts, 2);
        QCOMPARE(prompter.texts(), QStringList {u"文件夹"_qs + m_program + u"/user/ 不存在"_qs});
    }

    void firstLoginFolderGetsTheTemplateOnce()
    {
        put(m_program + u"/xuehanzi.jpg"_qs, "lessons");
        QVERIFY(UserStore::createUserFolder(m_program, u"小明"_qs));
        const QString hanzi = UserNames::folderOf(m_program, u"小明"_qs) + u"/hanzi.txt"_qs;
        QCOMPARE(bytesOf(hanzi), QByteArray("lessons"));
        put(hanzi, "edited");
        QVERIFY(UserStore::createUserFolder(m_program, u"小明"_qs));
        QCOMPARE(bytesOf(hanzi), QByteArray("edited"));
    }

    void folderWithoutTemplateIsStillMade()
    {
        QVERIFY(UserStore::createUserFolder(m_program, u"A"_qs));
        QVERIFY(QFileInfo(UserNames::folderOf(m_program, u"A"_qs)).isDir());
        QVERIFY(!QFileInfo::exists(UserNames::folderOf(m_program, u"A"_qs) + u"/hanzi.txt"_qs));
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("chinese") << u"乖宝贝"_qs << true;
        QTest::newRow("inner space and dash") << u"a b-c"_qs << true;
        QTest::newRow("leading dot") << u".hidden"_qs << true;
        QTest::newRow("dots in name") << u"a..b"_qs << true;
        QTest::newRow("dot") << u"."_qs << false;
        QTest::newRow("dot dot") << u".."_qs << false;
        QTest::newRow("slash") << u"a/b"_qs << false;
        QTest::newRow("backslash") << u"a\\b"_qs << false;
        QTest::newRow("absolute") << u"/etc"_qs << false;
        QTest::newRow("only spaces") << u"   "_qs << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("tab") << u"a\tb"_qs << false;
        QTest::newRow("newline") << u"a\nb"_qs << false;
        QTest::newRow("delete char") << u"a\x7f"_qs << false;
        QTest::newRow("too long") << QString(90, u'字') << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(UserNames::isSafe(name), safe);
        if (!safe)
            QVERIFY(!UserStore::createUserFolder(m_program, name));
    }

    void loginRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("full");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("no password") << u"A"_qs << QString() << false << Kind::Existing << 0;
        QTest::newRow("right password")
            << u"Tom"_qs << u"secret"_qs << false << Kind::Existing << 1;
        QTest::newRow("one character off")
            << u"Tom"_qs << u"secreT"_qs << false << Kind::WrongPassword << 1;
        QTest::newRow("protection off")
            << u"Tom"_qs << QString() << false << Kind::WrongPassword << 1;
        QTest::newRow("password for none")
            << u"A"_qs << u"x"_qs << false << Kind::WrongPassword << 0;
        QTest::newRow("case differs: new") << u"tom"_qs << QString() << false << Kind::NewUser << 2;
        QTest::newRow("new with password") << u"Ann"_qs << u"p"_qs << false << Kind::NewUser << 2;
        QTest::newRow("21st user") << u"Ann"_qs << QString() << true << Kind::TableFull << -1;
        QTest::newRow("existing when full")
            << u"Tom"_qs << u"secret"_qs << true << Kind::Existing << 1;
        QTest::newRow("empty") << QString() << QString() << false << Kind::EmptyName << -1;
        QTest::newRow("dot dot") << u".."_qs << QString() << false << Kind::UnsafeName << -1;
        QTest::newRow("path") << u"a/b"_qs << QString() << false << Kind::UnsafeName << -1;
    }
    void loginRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, full);
        QFETCH(Kind, kind);
        QFETCH(int, index);
        UserTable t = tableOf({{u"A"_qs, {}}, {u"Tom"_qs, u"secret"_qs}});
        for (int i = 2; full && i < UserTable::kCapacity; ++i)
            t.append({u"u"_qs + QString::number(i), {}});
        const LoginDecision d = LoginRules::decide(t, name, password);
        QCOMPARE(d.kind, kind);
        if (index >= 0)
            QCOMPARE(d.index, index);
    }

    void tableFullMessage()
    {
        QCOMPARE(LoginRules::tableFullMessage(),
                 u"对不起！只能存储20个用户！\r请删除不经常使用的用户释放硬盘空间！"_qs);
    }
};

QTEST_GUILESS_MAIN(TestUserTable)
#include "tst_usertable.moc"
