// miroka-tool extract / details / words / strokes: the asset containers and the character and
// word database from the command line. The database is read from the container "ciyu" of the
// program folder this tool lives in, where it lies inside the container. The container key is
// the machine setting the program reads.

#include "../common/commandregistry.h"
#include "core/runstate.h"
#include "language/dictionary.h"
#include "platform/xdgmachinestore.h"
#include "speech/assetcontainer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The key is derived from the machine store opened under the program's title, so this tool reads
// the same setting the program does; each call builds a fresh store rather than caching the key.
QByteArray containerKey()
{
    XdgMachineStore machine(RunState::programTitle());
    return AssetContainer::keyFrom(&machine);
}

// Opens the program folder's database; false with a message when it cannot.
bool openDictionary(Dictionary &dictionary, QTextStream &err)
{
    // The container is looked for beside the tool's own executable, not in the current directory,
    // so the tool has to run from the program folder.
    const QString container = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(Dictionary::kContainerName.toString());
    // An empty span, or a database that will not open at the span's place, both end with the same
    // message and a false result.
    const auto span = AssetContainer::locatePayload(container, containerKey());
    if (!span || !dictionary.openInPlace(container, span->start - 1, span->length)) {
        err << "cannot open the database " << container << " (run scripts/data.sh)\n";
        return false;
    }
    return true;
}

int runExtract(const QStringList &args, QTextStream &, QTextStream &err)
{
    if (args.size() != 2) {
        err << "expected CONTAINER OUT\n";
        return 2;
    }
    // ExtractContainer takes the folder and the file name apart, so OUT is split here; a relative
    // OUT is resolved against the current directory.
    const QFileInfo target(args[1]);
    if (!AssetContainer::ExtractContainer(args[0], target.absolutePath(), target.fileName(),
                                          containerKey())) {
        err << "cannot extract " << args[0] << '\n';
        return 1;
    }
    return 0;
}

int runDetails(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "expected one character\n";
        return 2;
    }
    Dictionary dictionary;
    if (!openDictionary(dictionary, err))
        return 1;
    // The row is optional; an empty one means the database has no entry for the argument.
    const auto row = dictionary.details(args[0]);
    if (!row) {
        err << "no such character\n";
        return 1;
    }
    // Four tab-separated fields on one line: radical, stroke count, traditional form and wubi
    // code.
    out << row->radical << '\t' << row->strokes << '\t' << row->traditional << '\t' << row->wubi
        << '\n';
    return 0;
}

int runWords(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool ok = true;
    // With no N the count is -1 and goes to findWords as it is; ok stays true in that case. A
    // negative N typed by the user is refused, so -1 only ever means "no N given". For example,
    // "words 好 x" fails toInt and prints the usage.
    const int count = args.size() == 2 ? args[1].toInt(&ok) : -1;
    if (args.isEmpty() || args.size() > 2 || !ok || (args.size() == 2 && count < 0)) {
        err << "expected CHAR [N]\n";
        return 2;
    }
    Dictionary dictionary;
    if (!openDictionary(dictionary, err))
        return 1;
    for (const FoundWord &row : dictionary.findWords(args[0], count)) {
        QString explanation = row.explanation;
        // Explanations may hold newlines; flattening them keeps one word per output line, so the
        // output splits cleanly on tabs and newlines.
        explanation.replace(u'\n', u' ');
        out << row.word << '\t' << explanation << '\n';
    }
    return 0;
}

int runStrokes(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool ok = false;
    // ok starts false, so a wrong number of arguments gets the same message as a non-number; "0"
    // parses and is passed on.
    const int strokes = args.size() == 1 ? args[0].toInt(&ok) : 0;
    if (!ok) {
        err << "expected a stroke count\n";
        return 2;
    }
    Dictionary dictionary;
    if (!openDictionary(dictionary, err))
        return 1;
    out << dictionary.FindStrokeCharacters(strokes) << '\n';
    return 0;
}

// Each registration runs at static initialisation and pairs the command's name with its usage
// text.
const CommandRegistry::Add kExtract {{u"extract"_s, u"CONTAINER OUT"_s, runExtract}};
const CommandRegistry::Add kDetails {{u"details"_s, u"CHAR"_s, runDetails}};
const CommandRegistry::Add kWords {{u"words"_s, u"CHAR [N]"_s, runWords}};
const CommandRegistry::Add kStrokes {{u"strokes"_s, u"K"_s, runStrokes}};

} // namespace
