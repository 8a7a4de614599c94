// miroka-tool memory USER [--due]: every character in the child's memory, the earliest due first:
// "character<TAB>stability<TAB>difficulty<TAB>due<TAB>reviews<TAB>lapses" ("-" for a character
// met but never rated); with --due only today's review, in the order the child gets it.
// miroka-tool review-replay [RETENTION]: reads "elapsed_days<TAB>rating" (1-4) lines for one new
// character from standard input and prints after each "stability<TAB>difficulty<TAB>interval".

#include "../common/commandregistry.h"
#include "memory/reviewqueue.h"
#include "memory/reviewsettings.h"
#include "platform/systemclock.h"
#include "users/usernames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Ten significant digits in 'g' form, which drops trailing zeros: 2.5 prints as "2.5", not
// "2.500000000".
QString number(double x)
{
    return QString::number(x, 'g', 10);
}

int memory(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // --due is recognised only as the second argument; any other extra argument gives the usage
    // message.
    const bool dueOnly = args.size() == 2 && args[1] == u"--due"_s;
    if (args.size() != 1 && !dueOnly) {
        err << "usage: memory USER [--due]\n";
        return 2;
    }
    // The name is checked before it is used to build a folder path from it.
    if (!UserNames::isSafe(args[0])) {
        err << "memory: not a user name: " << args[0] << '\n';
        return 2;
    }
    const QString folder = UserNames::folderOf(QCoreApplication::applicationDirPath(), args[0]);
    // Checking for the file first reports a user with no memory apart from a database that fails
    // to open, both with exit code 1.
    if (!QFileInfo::exists(MemoryDatabase::fileIn(folder))) {
        err << "memory: " << args[0] << " has no memory yet\n";
        return 1;
    }
    SystemClock clock;
    MemoryStore store(clock);
    // Opened read-only, so listing the memory leaves the child's database unchanged.
    const MemoryDatabase::Opening opening = store.open(folder, MemoryDatabase::Access::ReadOnly);
    if (opening.outcome == MemoryDatabase::Outcome::Failed) {
        err << "memory: " << opening.error << '\n';
        return 1;
    }
    // The day's limit is the parent's, as the program's own list has it.
    const ReviewSettings settings
        = ReviewSettings::load(ReviewSettings::fileIn(QFileInfo(folder).path()));
    // With --due the queue builds today's review under the parent's daily limit; otherwise the
    // store's full list is printed.
    const QList<CharacterMemory> characters
        = dueOnly ? ReviewQueue(store, clock, settings.dailyLimit).today() : store.characters();
    // A character met but never rated has no state, so its stability and difficulty print as "-".
    for (const CharacterMemory &m : characters)
        out << m.character << '\t' << (m.state ? number(m.state->stability) : u"-"_s) << '\t'
            << (m.state ? number(m.state->difficulty) : u"-"_s) << '\t'
            << m.due.toString(Qt::ISODate) << '\t' << m.reviews << '\t' << m.lapses << '\n';
    return 0;
}

int reviewReplay(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool ok = true;
    // With no argument the default retention is used; a given one must parse and lie in (0, 1], so
    // 0 and 1.5 are refused.
    const double retention = args.isEmpty() ? Fsrs::kDefaultRetention : args[0].toDouble(&ok);
    if (args.size() > 1 || !ok || retention <= 0 || retention > 1) {
        err << "usage: review-replay [RETENTION]\n";
        return 2;
    }
    const Fsrs fsrs(retention);
    QFile in;
    // Standard input is wrapped in a QFile so that it can be read line by line.
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    // The state starts empty, so the first line rates a new character and each later line updates
    // the state the previous line left.
    std::optional<MemoryState> state;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        bool daysOk = false, ratingOk = false;
        const double days = fields.value(0).toDouble(&daysOk);
        const int rating = fields.value(1).toInt(&ratingOk);
        // One bad line stops the replay with exit code 2; the results already printed for earlier
        // lines stay on the output.
        if (fields.size() != 2 || !daysOk || !ratingOk || days < 0 || rating < 1 || rating > 4) {
            err << "review-replay: expected \"elapsed_days<TAB>rating\", got: " << line << '\n';
            return 2;
        }
        state = fsrs.nextState(state, days, Rating(rating));
        out << number(state->stability) << '\t' << number(state->difficulty) << '\t'
            << fsrs.nextInterval(state->stability) << Qt::endl;
    }
    return 0;
}

const CommandRegistry::Add kMemory({u"memory"_s, u"USER [--due]"_s, memory});
const CommandRegistry::Add kReviewReplay({u"review-replay"_s, u"[RETENTION]"_s, reviewReplay});

} // namespace
