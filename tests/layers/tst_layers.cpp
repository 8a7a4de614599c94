/*
 * Enforces the layering of the source tree. Each folder under src has a rank, and a file may
 * include headers only from folders of its own rank or a lower one. upwardIncludes scans every .h
 * and .cpp under a root for quoted includes whose first path part is a ranked folder. The tests
 * run it on the real src tree, and also on a small made-up tree that proves the scan reports what
 * it should and nothing more.
 */
#include "testpaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Lowest first; a folder may include its own layer and those below it.
const QHash<QString, int> &layers()
{
    // A new folder under src needs an entry here, or everyFolderHasALayer fails.
    static const QHash<QString, int> rank = {
        {u"text"_s, 0},       {u"platform"_s, 1}, {u"core"_s, 2},     {u"settings"_s, 2},
        {u"widgets"_s, 2},    {u"users"_s, 3},    {u"language"_s, 3}, {u"speech"_s, 3},
        {u"memory"_s, 3},     {u"lock"_s, 4},     {u"clock"_s, 4},    {u"pickup"_s, 4},
        {u"activities"_s, 4}, {u"report"_s, 4},   {u"app"_s, 5},
    };
    return rank;
}

// "folder/file.h: includes higher/x.h" for every include of src/root that reaches up.
QStringList upwardIncludes(const QString &root)
{
    // Matches only quoted includes whose first part is lowercase letters or underscores followed
    // by a slash, with spaces allowed around the hash; angle-bracket includes never match.
    static const QRegularExpression include(u"^\\s*#\\s*include\\s+\"([a-z_]+)/"_s,
                                            QRegularExpression::MultilineOption);
    QStringList found;
    QDirIterator it(root, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QString folder = relative.section(u'/', 0, 0);
        // Files in unranked folders are skipped. So are files directly in root, whose first
        // section is the file name itself.
        if (!layers().contains(folder))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &m : include.globalMatch(text)) {
            const QString target = m.captured(1);
            // Only a strictly higher rank counts, so core including widgets (both rank 2) passes.
            if (layers().contains(target) && layers()[target] > layers()[folder])
                found << relative + u": includes "_s + target + u'/';
        }
    }
    // Sorted so the result does not depend on the order in which the directory is walked.
    found.sort();
    return found;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyFolderHasALayer()
    {
        // Only the top-level folders of src are checked; nested folders take the rank of their
        // first path part.
        const QDir src(TestPaths::sourceDir() + QStringLiteral("/src"));
        for (const QString &folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY2(layers().contains(folder), qPrintable(folder));
    }

    void noFileIncludesAHigherLayer()
    {
        const QStringList found = upwardIncludes(TestPaths::sourceDir() + QStringLiteral("/src"));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // The check itself: a lower folder reaching up is found, its own layer and below are not.
    void theCheckFindsAnUpwardInclude()
    {
        QTemporaryDir dir;
        const auto put = [&](const QString &path, const QByteArray &text) {
            QDir().mkpath(QFileInfo(dir.filePath(path)).absolutePath());
            QFile f(dir.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        put(u"users/a.cpp"_s, "#include \"core/runstate.h\"\n#include \"users/b.h\"\n");
        put(u"language/b.cpp"_s, "#include \"app/formmain.h\"\n");
        // core/c.h reaches widgets at its own rank, which is allowed, and speech above it, which
        // is reported; users/a.cpp includes only its own folder and a lower one.
        put(u"core/c.h"_s, "  #  include \"widgets/x.h\"\n#include \"speech/y.h\"\n");
        QCOMPARE(
            upwardIncludes(dir.path()),
            (QStringList {u"core/c.h: includes speech/"_s, u"language/b.cpp: includes app/"_s}));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
