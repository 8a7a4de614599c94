#include "platform/privatetempfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestPrivateTempFolder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_base;

    static mode_t modeOf(const QString &path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

private Q_SLOTS:
    void makesAPrivateFolderAndRemovesIt()
    {
        QString path;
        {
            PrivateTempFolder folder(m_base.path());
            QVERIFY(folder.isValid());
            path = folder.path();
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_base.path()).absolutePath());
            QCOMPARE(modeOf(path), mode_t(0700));
            QVERIFY(PrivateTempFolder::isPrivateFolder(path));
            QCOMPARE(folder.filePath(u"pp"_s), QDir(path).filePath(u"pp"_s));
            QFile pp(folder.filePath(u"pp"_s));
            QVERIFY(pp.open(QIODevice::WriteOnly));
            pp.write("x");
        }
        QVERIFY(!QFileInfo::exists(path));
    }

    void twoFoldersNeverShareAName()
    {
        PrivateTempFolder a(m_base.path()), b(m_base.path());
        QVERIFY(a.isValid() && b.isValid());
        QVERIFY(a.path() != b.path());
        // The system default lies in the system's temporary folder.
        PrivateTempFolder system;
        QVERIFY(system.isValid());
        QVERIFY(system.path().startsWith(QDir::tempPath()));
    }

    void refusesWhatIsNotPrivate()
    {
        const QString open = QDir(m_base.path()).filePath(u"open"_s);
        QVERIFY(QDir().mkpath(open));
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
        QVERIFY(!PrivateTempFolder::isPrivateFolder(open));
        const QString link = QDir(m_base.path()).filePath(u"link"_s);
        PrivateTempFolder target(m_base.path());
        QVERIFY(QFile::link(target.path(), link));
        QVERIFY(!PrivateTempFolder::isPrivateFolder(link));
        QVERIFY(!PrivateTempFolder::isPrivateFolder(QDir(m_base.path()).filePath(u"none"_s)));

        PrivateTempFolder nowhere(QDir(m_base.path()).filePath(u"no/such/folder"_s));
        QVERIFY(!nowhere.isValid());
        QCOMPARE(nowhere.filePath(u"pp"_s), QString());
    }

    void workingCopyNamesStayInside()
    {
        PrivateTempFolder folder(m_base.path());
        QCOMPARE(folder.filePath(u"../pp"_s), QString());
        QCOMPARE(folder.filePath(u".."_s), QString());
        QCOMPARE(folder.filePath(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestPrivateTempFolder)
#include "tst_privatetempfolder.moc"
