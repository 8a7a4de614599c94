/*
 * Checks how ProgramData opens the dictionary database kept in the container file "ciyu" inside a
 * temporary program folder. init rebuilds that container before every test and every data row,
 * holding a one-word dictionary written with the default key. Each test may then rewrite or damage
 * the container, builds a ProgramData over the folder with the shared RunState and a key, and
 * compares OpenDictionary's result with the dictionary's state. readAll takes byte snapshots so a
 * test can show the container was left unchanged.
 */
#include "app/programdata.h"
#include "core/runstate.h"
#include "doubles/fakemachinestore.h"
#include "language/dictionary.h"
#include "platform/privatetempfolder.h"
#include "speech/assetcontainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestProgramData : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    RunState m_state;

    // The tests expect ProgramData to find the container under this name in the program folder.
    QString container() const { return m_program.filePath(u"ciyu"_s); }

private Q_SLOTS:
    // Because init runs before each row, a removal, truncation or rekeying done by one row never
    // reaches the next.
    void init() { rewriteContainer(AssetContainer::kDefaultKey); }

    // A login reads the database where it lies in its container: nothing is written, neither
    // to the private folder nor beside the container, and closing leaves the container whole.
    void opensTheDatabaseInPlaceWritingNothing()
    {
        // The snapshot is taken before ProgramData is built, so the final comparison also covers
        // anything the constructor might write.
        const QByteArray before = readAll(container());
        ProgramData data(m_state, m_program.path(), nullptr);
        QVERIFY(PrivateTempFolder::isPrivateFolder(data.tempFolder.path()));
        QVERIFY(data.OpenDictionary());
        QCOMPARE(data.dictionary.findWords(u"好").size(), 1);
        QCOMPARE(data.dictionary.details(u"好")->wubi, u"vbg"_s);
        // Hidden entries are listed as well, so a hidden side file in the private folder would
        // fail the test.
        QCOMPARE(QDir(data.tempFolder.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        // rewriteContainer deletes its intermediate database, so any extra file written beside the
        // container would show up in this list.
        QCOMPARE(QDir(m_program.path()).entryList(QDir::Files), QStringList {u"ciyu"_s});
        // The dictionary is closed before the bytes are compared, so a write made on close would
        // be caught.
        data.dictionary.close();
        QCOMPARE(readAll(container()), before);
    }

    // The key comes from the machine settings: containers written with the stored key open, the
    // default key no longer does; an unusable stored key falls back to the default.
    void containerKeyComesFromTheMachineSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("writtenWith");
        QTest::addColumn<bool>("opens");
        // This key is 15 digits long. The failing rows use 5 digits, or 15 characters ending in a
        // letter, and both are expected to fall back to the default key.
        const QByteArray other = "987654321098765";
        const QByteArray standard = AssetContainer::kDefaultKey.toByteArray();
        QTest::newRow("stored key") << QString::fromLatin1(other) << other << true;
        QTest::newRow("stored key, spaces around") << u" 987654321098765 "_s << other << true;
        // A valid stored key replaces the default key, so a container written with the default key
        // must fail to open.
        QTest::newRow("stored key, default container")
            << QString::fromLatin1(other) << standard << false;
        QTest::newRow("no key stored") << QString() << standard << true;
        QTest::newRow("too short: default") << u"12345"_s << standard << true;
        QTest::newRow("letters: default") << u"98765432109876x"_s << standard << true;
    }
    void containerKeyComesFromTheMachineSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, writtenWith);
        QFETCH(bool, opens);
        rewriteContainer(writtenWith);
        FakeMachineStore machine;
        // A null string stands for no key stored, so the setting is left out of the store rather
        // than stored empty.
        if (!stored.isNull())
            machine.values.insert(QString::fromLatin1(AssetContainer::kKeySettingName), stored);
        ProgramData data(m_state, m_program.path(), nullptr, AssetContainer::keyFrom(&machine));
        QCOMPARE(data.OpenDictionary(), opens);
        // details is checked too, so a failed open must also leave lookups empty.
        QCOMPARE(data.dictionary.details(u"好").has_value(), opens);
    }

    // Every way the database can be unusable leaves the dictionary closed and reports it.
    void unusableContainersAreReported_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("cut in half") << u"half"_s;
        QTest::newRow("trailer pointing past the payload") << u"long"_s;
        QTest::newRow("payload that is no database") << u"junk"_s;
        QTest::newRow("wrong key") << u"key"_s;
    }
    void unusableContainersAreReported()
    {
        QFETCH(QString, damage);
        // init wrote the container with this key; only the wrong-key row replaces it.
        QByteArray key = AssetContainer::kDefaultKey.toByteArray();
        if (damage == u"missing") {
            QFile::remove(container());
        } else if (damage == u"half") {
            QFile f(container());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == u"long") {
            // A database payload followed by more bytes than its pages hold.
            const auto payload = AssetContainer::readPayload(container(), key);
            QVERIFY(payload);
            // The payload is read back with the same key and written again with 4096 zero bytes
            // appended, so the container is well formed but its payload is longer than the
            // database.
            QVERIFY(AssetContainer::writeContainer(
                container(), QByteArray(*payload + QByteArray(4096, '\0')), key));
        } else if (damage == u"junk") {
            // This gives a well-formed container whose 8192-byte payload is not a database.
            QVERIFY(AssetContainer::writeContainer(container(), QByteArray(8192, 'x'), key));
        } else {
            // The container is left intact; only the key passed to ProgramData differs.
            key = "123";
        }
        ProgramData data(m_state, m_program.path(), nullptr, key);
        QVERIFY(!data.OpenDictionary());
        QVERIFY(!data.dictionary.isOpen());
        QVERIFY(data.dictionary.findWords(u"好").isEmpty());
    }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // An unreadable or missing file yields an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Builds a fresh dictionary database, packs it into the container with the given key, then
    // deletes the database. Both files are removed first, so nothing from an earlier run survives.
    void rewriteContainer(QByteArrayView key)
    {
        const QString built = m_program.filePath(u"built.sqlite"_s);
        QFile::remove(built);
        QVERIFY(Dictionary::write(built, {{u"好"_s, {u"女"_s, 6, u"好"_s, u"vbg"_s}}},
                                  {{u"你好"_s, u"问候"_s}}));
        QFile::remove(container());
        QVERIFY(AssetContainer::writeContainerFromFile(container(), built, key));
        QFile::remove(built);
    }
};

QTEST_GUILESS_MAIN(TestProgramData)
#include "tst_programdata.moc"
