/*
 * Tests the user list and the code around it. UserTable reads user.ini lines of the form
 * name-password, takes at most twenty, and saves as GBK with CRLF while keeping the lines it did
 * not take. UserStore makes and removes per-user folders under user/. UserNames decides which
 * names may become folder names and why others are refused, and LoginRules turns a typed name and
 * password into a LoginDecision. Most tests write raw bytes to user.ini in a fresh temporary
 * program folder, then load, act and compare the bytes on disk. HostileFiles makes some of those
 * files hard to write.
 */
#include "core/usertable.h"
#include "doubles/hostilefiles.h"
#include "text/gbk.h"
#include "users/loginrules.h"
#include "users/usernames.h"
#include "users/userstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = LoginDecision::Kind;
// Registers the enum so QTest::addColumn<Kind> and QFETCH can carry it in the login rows.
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
    // The path UserTable computes for user.ini, so the tests write where load reads.
    QString iniPath() const { return UserTable::listFilePath(m_program); }

    // Builds a table in memory with append only, touching no file.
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
        // A new temporary folder for each test, so no user.ini carries over.
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->filePath(u"program"_s);
        QDir().mkpath(m_program);
    }

    void readsLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("passwords");
        QTest::newRow("none") << QStringList {} << QStringList {} << QStringList {};
        QTest::newRow("no password")
            << QStringList {u"乖宝贝-"_s} << QStringList {u"乖宝贝"_s} << QStringList {QString()};
        QTest::newRow("password") << QStringList {u"Tom-abc"_s} << QStringList {u"Tom"_s}
                                  << QStringList {u"abc"_s};
        // A line without a dash is all name, with an empty password.
        QTest::newRow("no dash") << QStringList {u"Ann"_s} << QStringList {u"Ann"_s}
                                 << QStringList {QString()};
        // The name ends at the first dash and the password at the next one, so a-b- gives a and b.
        QTest::newRow("dash in name")
            << QStringList {u"a-b-"_s} << QStringList {u"a"_s} << QStringList {u"b"_s};
        // Spaces before a second dash would end the line once rewritten, where reading trims them.
        QTest::newRow("spaces before a second dash")
            << QStringList {u"Tom-  x  --"_s} << QStringList {u"Tom"_s} << QStringList {u"  x"_s};
        // Carriage returns inside the line are dropped. To\rm-\r-x becomes Tom--x, giving Tom and
        // an empty password that ends at the second dash.
        QTest::newRow("stray carriage returns")
            << QStringList {u"To\rm-\r-x"_s} << QStringList {u"Tom"_s} << QStringList {QString()};
        // Reading stops at the first empty line or empty name, and nothing after it is taken.
        QTest::newRow("empty line ends the list")
            << QStringList {u"A-"_s, QString(), u"B-"_s} << QStringList {u"A"_s}
            << QStringList {QString()};
        QTest::newRow("empty name ends the list")
            << QStringList {u"A-"_s, u"-pw"_s, u"B-"_s} << QStringList {u"A"_s}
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
        // Twenty-five lines on disk, of which only the first twenty are taken, ending at u19.
        QCOMPARE(t.count(), 20);
        QVERIFY(t.isFull());
        QCOMPARE(t.at(19).name, u"u19"_s);
    }

    void loadCreatesTheUserFolder()
    {
        // With no user.ini, load gives an empty table yet still creates user/.
        QVERIFY(UserTable::load(m_program).isEmpty());
        QVERIFY(QFileInfo(m_program + u"/user"_s).isDir());
    }

    void loadSurvivesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        // Spaces around a line are trimmed, and both lines are read.
        QTest::newRow("gbk, spaces trimmed")
            << QByteArray("  \xB9\xD4\xB1\xA6\xB1\xB4-  \r\nTom-x\r\n") << 2;
        // Bytes that are not valid GBK still give one user instead of a failed load.
        QTest::newRow("not gbk") << QByteArray("\xFF\xFE\xFF-\r\n") << 1;
        // A 100 MiB file with no line break loads as a single user.
        QTest::newRow("huge, one line") << QByteArray(100 * 1024 * 1024, 'a') << 1;
        // A lead byte cut off at the end of the file still counts as a second user.
        QTest::newRow("truncated mid-character") << QByteArray("Tom-\r\n\xB9") << 2;
    }
    void loadSurvivesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        put(iniPath(), bytes);
        QCOMPARE(UserTable::load(m_program).count(), count);
    }

    // What the table writes reads back to the same file, whatever the file it came from held
    // (cases the fuzzer found).
    void writtenListReadsBackToItself_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("spaces before a second dash")
            << QByteArray("\xA1\xC3-  x  --\r\n  \xBF\xD5\xB8\xF1  -  x  \r\n");
        QTest::newRow("nul bytes, carriage returns, invalid pairs")
            << QByteArray::fromHex(
                   "d0a1c3f72dc00db8f1f62d20202d200028200a0d20fbfbfbfbfbfbf1f62d2020"
                   "2d2020280020fb0a0dfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfb"
                   "fbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfbfb");
    }
    void writtenListReadsBackToItself()
    {
        QFETCH(QByteArray, bytes);
        // Save once and record the bytes, then load that file and save again. The second output
        // must match the first byte for byte.
        put(iniPath(), bytes);
        QVERIFY(UserTable::load(m_program).save(m_program));
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray first = file.readAll();
        file.close();
        QVERIFY(UserTable::load(m_program).save(m_program));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comparing hex with spaces makes a failure show exactly which bytes differ.
        QCOMPARE(file.readAll().toHex(' '), first.toHex(' '));
    }

    void loadOfAFolderInPlaceOfTheFileIsEmpty()
    {
        // A folder standing where the file should be loads as an empty table.
        QDir().mkpath(iniPath());
        QVERIFY(UserTable::load(m_program).isEmpty());
    }

    void saveWritesGbkCrLfEvenOverReadOnly()
    {
        put(iniPath(), "old-\r\n");
        // The file is made read-only, yet the save must still replace it.
        QFile::setPermissions(iniPath(), QFileDevice::ReadOwner);
        UserTable t = tableOf({{u"乖宝贝"_s, {}}, {u"Tom"_s, u"pw"_s}});
        QVERIFY(t.save(m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("\xB9\xD4\xB1\xA6\xB1\xB4-\r\nTom-pw\r\n"));
        // Loading the saved file gives back an equal table.
        QCOMPARE(UserTable::load(m_program), t);
    }

    void addUserAppendsItsLineAndKeepsTheOthers()
    {
        put(iniPath(), "Tom-pw\r\n");
        UserTable t = UserTable::load(m_program);
        // addUser writes at once, appending one line after the existing ones.
        QVERIFY(t.addUser({u"乖宝贝"_s, {}}, m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("Tom-pw\r\n\xB9\xD4\xB1\xA6\xB1\xB4-\r\n"));
        QCOMPARE(UserTable::load(m_program), t);

        // Fills the table to capacity through addUser. One more is then refused, and the file
        // keeps its bytes.
        while (!t.isFull())
            QVERIFY(t.addUser({u"U"_s + QString::number(t.count()), {}}, m_program));
        const QByteArray full = bytesOf(iniPath());
        QVERIFY(!t.addUser({u"one too many"_s, {}}, m_program));
        QCOMPARE(bytesOf(iniPath()), full);
    }

    // A rewrite gives back every line the table did not take, after its own.
    void rewritesKeepTheLinesNotTaken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("change"); // "password", "remove", "add"
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("namesAfter"); // what the next load shows
        // Changing A's password rewrites only A's line. The empty line and the lines after it come
        // back unchanged, and they stay unread.
        QTest::newRow("after an empty line")
            << QByteArray("A-1\r\n\r\nB-2\r\nC-3\r\n") << u"password"_s
            << QByteArray("A-x\r\n\r\nB-2\r\nC-3\r\n") << QStringList {u"A"_s};
        // With an empty name first nothing is taken, so setting index 0 changes nothing and the
        // file keeps its bytes.
        QTest::newRow("an empty name first") << QByteArray("-1\r\nB-2\r\n") << u"password"_s
                                             << QByteArray("-1\r\nB-2\r\n") << QStringList {};
        // The new user goes after the taken lines and before the untaken ones. The final line,
        // which had no CRLF, gains one.
        QTest::newRow("a new user goes before them")
            << QByteArray("A-1\r\n\r\nB-2") << u"add"_s << QByteArray("A-1\r\nN-\r\n\r\nB-2\r\n")
            << QStringList {u"A"_s, u"N"_s};
        // Twenty-five lines with u0 removed. u1 to u24 stay on disk, while the next load takes
        // only u1 to u20.
        QByteArray many, manyLess;
        QStringList twenty;
        for (int i = 0; i < 25; ++i) {
            many += "u" + QByteArray::number(i) + "-\r\n";
            if (i > 0)
                manyLess += "u" + QByteArray::number(i) + "-\r\n";
            if (i > 0 && i <= 20)
                twenty.append(u"u"_s + QString::number(i));
        }
        QTest::newRow("beyond the twentieth, one removed")
            << many << u"remove"_s << manyLess << twenty;
    }
    void rewritesKeepTheLinesNotTaken()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, change);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, namesAfter);
        put(iniPath(), bytes);
        UserTable t = UserTable::load(m_program);
        if (change == u"password") {
            t.setPassword(0, u"x"_s);
            QVERIFY(t.save(m_program));
        } else if (change == u"remove") {
            t.removeAt(0);
            QVERIFY(t.save(m_program));
        } else {
            QVERIFY(t.addUser({u"N"_s, {}}, m_program));
        }
        QCOMPARE(bytesOf(iniPath()), after);
        QCOMPARE(UserTable::load(m_program).names(), namesAfter);
    }

    // A full disk: the list keeps every byte, the new child is in for this run only.
    void fullDiskKeepsTheList()
    {
        const QByteArray before("Tom-1\r\nAnn-2\r\n");
        put(iniPath(), before);
        UserTable t = UserTable::load(m_program);
        {
            // While limit is in scope, addUser still reports success and the table gains Lily, but
            // the following save reports failure.
            HostileFiles::FileSizeLimit limit(before.size());
            QVERIFY(limit.active());
            QVERIFY(t.addUser({u"Lily"_s, u"3"_s}, m_program));
            t.setPassword(0, u"new"_s);
            QVERIFY(!t.save(m_program));
        }
        QCOMPARE(t.names(), (QStringList {u"Tom"_s, u"Ann"_s, u"Lily"_s}));
        QCOMPARE(bytesOf(iniPath()), before);
    }

    void loadOfAPipeInPlaceOfTheFileIsEmpty()
    {
        QVERIFY(QDir().mkpath(UserTable::userFolderPath(m_program)));
        // A pipe at the file's path loads as empty. A save over it fails, and no regular file
        // takes its place.
        QVERIFY(HostileFiles::makePipe(iniPath()));
        UserTable t = UserTable::load(m_program);
        QVERIFY(t.isEmpty());
        QVERIFY(t.addUser({u"Tom"_s, {}}, m_program));
        QVERIFY(!t.save(m_program));
        QVERIFY(QFileInfo(iniPath()).isFile() == false);
    }

    // Without user/ the save fails, so save does not create that folder.
    void saveFailsWithoutTheUserFolder() { QVERIFY(!tableOf({{u"A"_s, {}}}).save(m_program)); }

    void setPasswordThenSave()
    {
        UserTable t = tableOf({{u"A"_s, {}}, {u"B"_s, {}}});
        t.setPassword(1, u"x"_s);
        // An index past the end is ignored rather than treated as an error.
        t.setPassword(7, u"ignored"_s);
        UserTable::load(m_program); // makes user/
        QVERIFY(t.save(m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("A-\r\nB-x\r\n"));
    }

    void removingTheSecondOfThree()
    {
        UserTable t = tableOf({{u"A"_s, {}}, {u"B"_s, {}}, {u"C"_s, u"c"_s}});
        // Removal deletes B's folder with its file and shifts C down to index 1 with its password
        // kept.
        QVERIFY(UserStore::createUserFolder(m_program, u"B"_s));
        put(UserNames::folderOf(m_program, u"B"_s) + u"/B.dat"_s, "x");
        UserStore::RemoveUser(t, 1, m_program);
        QCOMPARE(t.names(), (QStringList {u"A"_s, u"C"_s}));
        QCOMPARE(t.at(1).password, u"c"_s);
        QVERIFY(!QFileInfo::exists(UserNames::folderOf(m_program, u"B"_s)));
        QVERIFY(t.save(m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("A-\r\nC-c\r\n"));
    }

    // A hand-edited user.ini must never make RemoveUser delete outside user/.
    void removeNeverLeavesTheUserFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dot dot") << u".."_s;
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("up and over") << u"../../keep"_s;
        QTest::newRow("absolute") << u"/tmp"_s;
    }
    void removeNeverLeavesTheUserFolder()
    {
        QFETCH(QString, name);
        put(m_program + u"/xuehanzi.jpg"_s, "lessons");
        put(m_dir->filePath(u"keep/file"_s), "mine");
        // A single user whose name is the path from the row. Load accepts it, as the count of 1
        // shows.
        put(iniPath(), Gbk::encode(name) + "-\r\n");
        UserTable t = UserTable::load(m_program);
        QCOMPARE(t.count(), 1);
        // Removing that user empties the table, while the lesson file, user.ini and the folder
        // outside the program all remain.
        UserStore::RemoveUser(t, 0, m_program);
        QVERIFY(t.isEmpty());
        QVERIFY(QFileInfo::exists(m_program + u"/xuehanzi.jpg"_s));
        QVERIFY(QFileInfo::exists(iniPath()));
        QVERIFY(QFileInfo::exists(m_dir->filePath(u"keep/file"_s)));
    }

    void removingOneselfSavesAtOnce()
    {
        UserTable t = UserTable::load(m_program);
        t.append({u"A"_s, {}});
        t.append({u"B"_s, u"b"_s});
        QVERIFY(UserStore::createUserFolder(m_program, u"A"_s));
        // RemoveSelf deletes the folder and writes the list, leaving only B.
        QVERIFY(UserStore::RemoveSelf(t, 0, m_program));
        QCOMPARE(bytesOf(iniPath()), QByteArray("B-b\r\n")); // saved at once
        QVERIFY(!QFileInfo::exists(UserNames::folderOf(m_program, u"A"_s)));

        // Without a user folder to save into the outcome says so; the message names the folder.
        QDir(m_program + u"/user"_s).removeRecursively();
        QVERIFY(!UserStore::RemoveSelf(t, 0, m_program));
        QCOMPARE(UserStore::missingFolderMessage(m_program),
                 u"文件夹"_s + m_program + u"/user/ 不存在"_s);
    }

    void firstLoginFolderGetsTheTemplateOnce()
    {
        put(m_program + u"/xuehanzi.jpg"_s, "lessons");
        // The template is copied only when hanzi.txt is absent, so a second call keeps the user's
        // edits.
        QVERIFY(UserStore::createUserFolder(m_program, u"小明"_s));
        const QString hanzi = UserNames::folderOf(m_program, u"小明"_s) + u"/hanzi.txt"_s;
        QCOMPARE(bytesOf(hanzi), QByteArray("lessons"));
        put(hanzi, "edited");
        QVERIFY(UserStore::createUserFolder(m_program, u"小明"_s));
        QCOMPARE(bytesOf(hanzi), QByteArray("edited"));
    }

    void folderWithoutTemplateIsStillMade()
    {
        // A missing template is not an error: the folder is made without hanzi.txt.
        QVERIFY(UserStore::createUserFolder(m_program, u"A"_s));
        QVERIFY(QFileInfo(UserNames::folderOf(m_program, u"A"_s)).isDir());
        QVERIFY(!QFileInfo::exists(UserNames::folderOf(m_program, u"A"_s) + u"/hanzi.txt"_s));
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("chinese") << u"乖宝贝"_s << true;
        QTest::newRow("inner space and dash") << u"a b-c"_s << true;
        // Dots are refused only as the whole name, . or .., while a leading or inner dot is
        // accepted.
        QTest::newRow("leading dot") << u".hidden"_s << true;
        QTest::newRow("dots in name") << u"a..b"_s << true;
        QTest::newRow("dot") << u"."_s << false;
        QTest::newRow("dot dot") << u".."_s << false;
        QTest::newRow("slash") << u"a/b"_s << false;
        QTest::newRow("backslash") << u"a\\b"_s << false;
        QTest::newRow("absolute") << u"/etc"_s << false;
        // A name of only spaces is refused like an empty one.
        QTest::newRow("only spaces") << u"   "_s << false;
        QTest::newRow("empty") << QString() << false;
        // Control characters such as tab, newline and DEL are refused.
        QTest::newRow("tab") << u"a\tb"_s << false;
        QTest::newRow("newline") << u"a\nb"_s << false;
        QTest::newRow("delete char") << u"a\x7f"_s << false;
        // Ninety characters are refused as too long.
        QTest::newRow("too long") << QString(90, u'字') << false;
        // The emoji cannot be written in GBK while these traditional characters can, so the test
        // is the code page and not the script.
        QTest::newRow("emoji") << u"小明😀"_s << false;
        // U+FFFD, the replacement character, marks a name as damaged.
        QTest::newRow("cut character") << u"小\uFFFD"_s << false;
        QTest::newRow("traditional, in the code page") << u"寶貝"_s << true;
    }
    // The login tells why a name cannot be used.
    void refusalsSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("usable") << u"乖宝贝"_s << QString();
        // Each kind of refusal has its own message, and a usable name gives an empty string.
        QTest::newRow("slash") << u"a/b"_s << QString::fromUtf16(UserNames::kRefusedMessage);
        QTest::newRow("emoji") << u"小明😀"_s
                               << QString::fromUtf16(UserNames::kNotInCodePageMessage);
        QTest::newRow("cut") << u"小\uFFFD"_s << QString::fromUtf16(UserNames::kDamagedMessage);
        QTest::newRow("long") << QString(90, u'字')
                              << QString::fromUtf16(UserNames::kTooLongMessage);
    }
    void refusalsSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QCOMPARE(UserNames::refusal(name), message);
    }

    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(UserNames::isSafe(name), safe);
        // Every unsafe name must also be refused by createUserFolder, so no folder is made from
        // it.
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
        // The table holds A with no password at index 0 and Tom with secret at index 1. New users
        // get index 2, the next slot.
        QTest::newRow("no password") << u"A"_s << QString() << false << Kind::Existing << 0;
        QTest::newRow("right password") << u"Tom"_s << u"secret"_s << false << Kind::Existing << 1;
        QTest::newRow("one character off")
            << u"Tom"_s << u"secreT"_s << false << Kind::WrongPassword << 1;
        // Leaving the password empty for a protected user counts as a wrong password.
        QTest::newRow("protection off")
            << u"Tom"_s << QString() << false << Kind::WrongPassword << 1;
        // Giving a password to a user who has none is also wrong.
        QTest::newRow("password for none") << u"A"_s << u"x"_s << false << Kind::WrongPassword << 0;
        // Names match case-sensitively, so tom is a new user.
        QTest::newRow("case differs: new") << u"tom"_s << QString() << false << Kind::NewUser << 2;
        QTest::newRow("new with password") << u"Ann"_s << u"p"_s << false << Kind::NewUser << 2;
        // When the table is full, a new name is refused but an existing user still logs in.
        QTest::newRow("21st user") << u"Ann"_s << QString() << true << Kind::TableFull << -1;
        QTest::newRow("existing when full")
            << u"Tom"_s << u"secret"_s << true << Kind::Existing << 1;
        QTest::newRow("empty") << QString() << QString() << false << Kind::EmptyName << -1;
        QTest::newRow("dot dot") << u".."_s << QString() << false << Kind::UnsafeName << -1;
        QTest::newRow("path") << u"a/b"_s << QString() << false << Kind::UnsafeName << -1;
    }
    void loginRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, full);
        QFETCH(Kind, kind);
        QFETCH(int, index);
        UserTable t = tableOf({{u"A"_s, {}}, {u"Tom"_s, u"secret"_s}});
        // Pads with u2 upward until the table reaches UserTable::kCapacity, only for the rows
        // marked full.
        for (int i = 2; full && i < UserTable::kCapacity; ++i)
            t.append({u"u"_s + QString::number(i), {}});
        const LoginDecision d = LoginRules::decide(t, name, password);
        QCOMPARE(d.kind, kind);
        // -1 marks the rows whose index is not checked.
        if (index >= 0)
            QCOMPARE(d.index, index);
    }

    void tableFullMessage()
    {
        // The same text the login window shows for a twenty-first user, with \r between its two
        // sentences.
        QCOMPARE(LoginRules::tableFullMessage(),
                 u"对不起！只能存储20个用户！\r请删除不经常使用的用户释放硬盘空间！"_s);
    }
};

QTEST_GUILESS_MAIN(TestUserTable)
#include "tst_usertable.moc"
