#include "app/programdata.h"
#include "core/runstate.h"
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

    QString container() const { return m_program.filePath(u"ciyu"_s); }

private Q_SLOTS:
    void init()
    {
        const QString built = m_program.filePath(u"built.sqlite"_s);
        QFile::remove(built);
        QVERIFY(Dictionary::write(built, {{u"好"_s, {u"女"_s, 6, u"好"_s, u"vbg"_s}}},
                                  {{u"你好"_s, u"问候"_s}}));
        QFile::remove(container());
        QVERIFY(AssetContainer::writeContainerFromFile(container(), built,
                                                       AssetContainer::kDefaultKey));
        QFile::remove(built);
    }

    void opensAPrivateCopyThatCloseDeletes()
    {
        ProgramData data(m_state, m_program.path(), nullptr);
        QVERIFY(data.OpenDictionary(AssetContainer::kDefaultKey));
        const QString copy = data.tempFolder.filePath(u"index.htm"_s);
        QVERIFY(QFile::exists(copy));
        QVERIFY(PrivateTempFolder::isPrivateFolder(data.tempFolder.path()));
        QVERIFY(!data.tempFolder.path().startsWith(m_program.path()));
        QCOMPARE(data.dictionary.findWords(u"好").size(), 1);
        data.dictionary.close();
        QVERIFY(!QFile::exists(copy));
    }

    // Every way the database can be unusable leaves the dictionary closed and reports it.
    void unusableContainersAreReported_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("cut in half") << u"half"_s;
        QTest::newRow("wrong key") << u"key"_s;
    }
    void unusableContainersAreReported()
    {
        QFETCH(QString, damage);
        QByteArrayView key = AssetContainer::kDefaultKey;
        if (damage == u"missing") {
            QFile::remove(container());
        } else if (damage == u"half") {
            QFile f(container());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else {
            key = "123";
        }
        ProgramData data(m_state, m_program.path(), nullptr);
        QVERIFY(!data.OpenDictionary(key));
        QVERIFY(!data.dictionary.isOpen());
        QVERIFY(data.dictionary.findWords(u"好").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProgramData)
#include "tst_programdata.moc"
