// miroka-tool reading-at / speak-plan / speak / context-readings: how the program reads a text
// aloud, from the command line.

#include "../common/commandregistry.h"
#include "language/pinyintable.h"
#include "language/polyphonicwords.h"
#include "platform/nullsoundoutput.h"
#include "platform/sdlsoundoutput.h"
#include "speech/soundstore.h"
#include "speech/speaker.h"
#include "text/gbk.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The syllable gap of a new user's settings.
constexpr double kDefaultSyllableGap = 3.5;

struct Lists
{
    PinyinTable table;
    PolyphonicWords words;
};

// The tables and both polyphonic lists of the program folder this tool lives in, loaded as the
// main window loads them; nullptr (with a message) when the tables are missing.
Lists *loadedLists(QTextStream &err)
{
    static Lists lists;
    static const bool loaded = [] {
        const QString dir = QCoreApplication::applicationDirPath();
        const bool ok = lists.words.LoadPolyphonicLists(lists.table, dir)
            && lists.table.LoadPinyinTable(dir);
        lists.words.DropUnknownReadings(lists.table);
        return ok;
    }();
    if (!loaded) {
        err << "the pinyin tables are missing in "
            << PinyinTable::tablesFolder(QCoreApplication::applicationDirPath())
            << " (run scripts/data.sh)\n";
        return nullptr;
    }
    return &lists;
}

// The run as the tool sees it: nobody logged in, so nothing is classified, and no timer.
class ToolSpeech : public SpeechContext
{
public:
    bool shuttingDown() const override { return false; }
    SoundOwner soundOwner() const override { return SoundOwner::None; }
    bool speechBusy() const override { return m_busy; }
    void setSpeechBusy(bool busy) override { m_busy = busy; }
    bool femaleVoice() const override { return female; }
    double syllableGap() const override { return gap; }
    void classifyCharacter(QStringView) override { }

    bool female = false;
    double gap = kDefaultSyllableGap;

private:
    bool m_busy = false;
};

// A speaker that only plans: it reads texts as the program would, and never sounds.
struct PlanningSpeaker
{
    explicit PlanningSpeaker(Lists &lists)
        : store(QCoreApplication::applicationDirPath(), mute),
          speaker(context, lists.table, lists.words, store)
    {
    }
    ToolSpeech context;
    NullSoundOutput mute; // plans never sound, not even the beep for a missing recording
    SoundStore store;
    const Speaker speaker;
};

// The sound keys of a plan, as the companion prints them.
QString keysOf(const QStringList &plan)
{
    QStringList keys;
    for (const QString &reading : plan)
        keys.append(SoundKey(reading));
    return keys.join(u' ');
}

int runReadingAt(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool ok = false;
    const int position = args.size() == 2 ? args[1].toInt(&ok) : 0;
    if (!ok) {
        err << "expected a text and a position (1-based)\n";
        return 2;
    }
    Lists *lists = loadedLists(err);
    if (!lists)
        return 1;
    const PlanningSpeaker planner(*lists);
    out << planner.speaker.ReadingAt(args[0], position) << '\n';
    return 0;
}

int runSpeakPlan(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "expected one text\n";
        return 2;
    }
    Lists *lists = loadedLists(err);
    if (!lists)
        return 1;
    const PlanningSpeaker planner(*lists);
    out << keysOf(planner.speaker.SpeechPlan(args[0])) << '\n';
    return 0;
}

int runSpeak(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    ToolSpeech context;
    context.female = rest.removeOne(u"--female"_s);
    if (rest.size() != 1) {
        err << "expected one text\n";
        return 2;
    }
    Lists *lists = loadedLists(err);
    if (!lists)
        return 1;
    SdlSoundOutput output;
    if (!output.isOpen()) {
        err << "no sound output: " << output.openError() << '\n';
        return 1;
    }
    SoundStore store(QCoreApplication::applicationDirPath(), output);
    Speaker speaker(context, lists->table, lists->words, store);
    // The speaker goes from syllable to syllable on timers: the command waits for its text here,
    // the one place where a loop of its own is what is wanted.
    QEventLoop wait;
    QObject::connect(&speaker, &Speaker::textEnded, &wait, &QEventLoop::quit);
    speaker.SpeakText(rest.first());
    if (speaker.speaking())
        wait.exec();
    output.waitUntilSilent(30000);
    out << keysOf(speaker.SpeechPlan(rest.first())) << '\n';
    return 0;
}

// For measuring the choices on long texts: reads UTF-8 text from standard input and prints, for
// every character, the character and the reading SpeakText gives it ("-" for none), one a line.
// --no-builtin leaves the built-in step out (list and word reader), to compare against;
// --rules FILE reads the learned context rules from FILE instead (held-out measurements).
int runContextReadings(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const bool noBuiltin = rest.removeOne(u"--no-builtin"_s);
    QString rules;
    if (const qsizetype at = rest.indexOf(u"--rules"_s); at >= 0 && at + 1 < rest.size()) {
        rules = rest[at + 1];
        rest.remove(at, 2);
    }
    if (!rest.isEmpty()) {
        err << "expected only --no-builtin and --rules FILE; the text comes on standard input\n";
        return 2;
    }
    Lists *lists = loadedLists(err);
    if (!lists)
        return 1;
    if (noBuiltin) {
        lists->words.setBuiltinList({});
        lists->words.wordReader().setWords({});
    }
    if (!rules.isEmpty() && !lists->words.wordReader().loadRules(rules)) {
        err << "cannot read the rules " << rules << '\n';
        return 1;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const PlanningSpeaker planner(*lists);
    for (const QByteArray &lineBytes : in.readAll().split('\n')) {
        const QString line = QString::fromUtf8(lineBytes);
        const QList<QStringView> chars = Gbk::characters(line);
        // The line is read once, as SpeakText reads its text.
        const QStringList readings = planner.speaker.Readings(line);
        for (qsizetype i = 0; i < chars.size(); ++i)
            out << chars[i] << '\t' << (readings[i].isEmpty() ? u"-"_s : readings[i]) << '\n';
    }
    return 0;
}

// The words the reader cuts each line of standard input into, separated by tabs: what the
// learned rules are learned on (tools/polyphone/learn.py).
int runSegment(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        err << "expected no arguments; the text comes on standard input\n";
        return 2;
    }
    Lists *lists = loadedLists(err);
    if (!lists)
        return 1;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const WordReader &reader = lists->words.wordReader();
    for (const QByteArray &lineBytes : in.readAll().split('\n')) {
        const QString line = QString::fromUtf8(lineBytes);
        const QList<QStringView> chars = Gbk::characters(line);
        const QList<int> starts = reader.Segment(chars);
        QStringList words;
        for (qsizetype s = 0; s < starts.size(); ++s) {
            const int to = s + 1 < starts.size() ? starts[s + 1] : int(chars.size());
            QString word;
            for (int i = starts[s]; i < to; ++i)
                word += chars[i];
            words.append(word);
        }
        out << words.join(u'\t') << '\n';
    }
    return 0;
}

const CommandRegistry::Add segmentCommand({u"segment"_s, u"< TEXT"_s, runSegment});
const CommandRegistry::Add readingAtCommand({u"reading-at"_s, u"TEXT POS"_s, runReadingAt});
const CommandRegistry::Add speakPlanCommand({u"speak-plan"_s, u"TEXT"_s, runSpeakPlan});
const CommandRegistry::Add speakCommand({u"speak"_s, u"TEXT [--female]"_s, runSpeak});
const CommandRegistry::Add contextReadingsCommand({u"context-readings"_s,
                                                   u"[--no-builtin] < TEXT"_s, runContextReadings});

} // namespace
