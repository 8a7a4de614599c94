// miroka-gen animations PROGRAM_FOLDER: writes one asset container per character into the
// animation folder, named by the text digest of the character; its payload is the character's
// stroke file of the hanzi-writer-data package, byte for byte (stroke outlines and medians).

#include "../common/commandregistry.h"
#include "../common/npmcache.h"
#include "core/runstate.h"
#include "platform/xdgmachinestore.h"
#include "speech/assetcontainer.h"
#include "speech/textdigest.h"
#include "text/gbk.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

QString packageFolder()
{
    return npmPackageFolder(u"hanzi-writer-data-2.0.1"_s);
}

// The 6,763 characters of GB2312, the set every data file must cover.
QSet<QString> gb2312Characters()
{
    QSet<QString> characters;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QString c = Gbk::decode(QByteArrayView(bytes, 2));
            if (c.size() == 1 && c != u"\uFFFD"_s)
                characters.insert(c);
        }
    }
    return characters;
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: animations PROGRAM_FOLDER\n";
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    const QString source = packageFolder();
    if (!QFile::exists(QDir(source).filePath(u"package.json"_s))) {
        err << "animations: hanzi-writer-data not found in " << source
            << " (run scripts/deps.sh)\n";
        return 1;
    }
    const QString folder = AssetContainer::animationFolder(args[0]);
    if (!QDir().mkpath(folder)) {
        err << "animations: cannot create " << folder << '\n';
        return 1;
    }
    XdgMachineStore machine(RunState::programTitle());
    const QByteArray key = AssetContainer::keyFrom(&machine);
    const QSet<QString> gb2312 = gb2312Characters();

    QSet<QString> written;
    int skipped = 0, failed = 0, gbCovered = 0;
    qint64 bytes = 0;
    QDirIterator files(source, {u"*.json"_s}, QDir::Files);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QString character = file.completeBaseName();
        // Only characters of the code page can be named: any other one would digest as "?".
        if (character == u"package"_s || Gbk::characters(character).size() != 1
            || Gbk::codeOf(character.toUcs4().value(0)) <= 0xFF) {
            ++skipped;
            continue;
        }
        QFile in(file.filePath());
        if (!in.open(QIODevice::ReadOnly)) {
            ++failed;
            continue;
        }
        const QByteArray json = in.readAll();
        const QString name = TextDigest(character);
        if (!AssetContainer::writeContainer(QDir(folder).filePath(name), json, key)) {
            ++failed;
            continue;
        }
        written.insert(name);
        bytes += json.size();
        if (gb2312.contains(character))
            ++gbCovered;
    }
    // Containers of an earlier run for characters the package no longer has.
    int removed = 0;
    const QStringList existing = QDir(folder).entryList(QDir::Files);
    for (const QString &name : existing) {
        if (name.size() == 32 && !written.contains(name)
            && QFile::remove(QDir(folder).filePath(name)))
            ++removed;
    }

    out << "animations: " << written.size() << " containers ("
        << QString::number(bytes / 1048576.0, 'f', 1) << " MB of stroke data), " << skipped
        << " files skipped (not a character of the code page), " << failed << " failed, " << removed
        << " stale removed\n";
    out << "animations: GB2312 coverage " << gbCovered << " of " << gb2312.size() << " characters; "
        << clock.elapsed() << " ms\n";
    return failed == 0 && gbCovered > 0 ? 0 : 1;
}

const CommandRegistry::Add kAnimations {{u"animations"_s, u"PROGRAM_FOLDER"_s, run}};

} // namespace
