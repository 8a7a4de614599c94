// miroka-tool digest / soundkey / soundfile / play: the text digest and the sound library from
// the command line.

#include "../common/commandregistry.h"
#include "platform/nullsoundoutput.h"
#include "platform/sdlsoundoutput.h"
#include "speech/soundstore.h"
#include "speech/textdigest.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The reading and whether --female was given; false (with a message) for any other arguments.
bool readingArgument(const QStringList &args, QString *reading, bool *female, QTextStream &err)
{
    QStringList rest = args;
    *female = rest.removeOne(u"--female"_s);
    if (rest.size() != 1) {
        err << "expected one reading\n";
        return false;
    }
    *reading = rest.first();
    return true;
}

int runDigest(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "expected one argument\n";
        return 2;
    }
    out << TextDigest(args.first()) << '\n';
    return 0;
}

int runSoundKey(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "expected one argument\n";
        return 2;
    }
    out << SoundKey(args.first()) << '\n';
    return 0;
}

int runSoundFile(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString reading;
    bool female = false;
    if (!readingArgument(args, &reading, &female, err))
        return 2;
    // Answers where a recording is without beeping when there is none: the beep is the
    // program's signal to a listening child, not an answer to a query.
    NullSoundOutput silent;
    out << SoundStore(QCoreApplication::applicationDirPath(), silent).SoundFileOf(reading, female)
        << '\n';
    return 0;
}

int runPlay(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString reading;
    bool female = false;
    if (!readingArgument(args, &reading, &female, err))
        return 2;
    SdlSoundOutput output;
    if (!output.isOpen()) {
        err << "no sound output: " << output.openError() << '\n';
        return 1;
    }
    SoundStore store(QCoreApplication::applicationDirPath(), output);
    // A missing recording beeps inside SoundFileOf, as in the program.
    const QString path = store.SoundFileOf(reading, female);
    store.PlaySoundFile(path);
    output.waitUntilSilent(30000);
    out << path << '\n';
    return 0;
}

const CommandRegistry::Add digestCommand({u"digest"_s, u"TEXT"_s, runDigest});
const CommandRegistry::Add soundKeyCommand({u"soundkey"_s, u"READING"_s, runSoundKey});
const CommandRegistry::Add soundFileCommand({u"soundfile"_s, u"READING [--female]"_s,
                                             runSoundFile});
const CommandRegistry::Add playCommand({u"play"_s, u"READING [--female]"_s, runPlay});

} // namespace
