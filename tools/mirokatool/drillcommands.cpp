// miroka-tool drill: a practice set of the arithmetic window, drawn by the window's own code.

#include "../common/commandregistry.h"
#include "activities/practiceset.h"
#include "platform/seededrandom.h"

using namespace Qt::StringLiterals;

namespace {

int runDrill(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 3) {
        err << "expected KIND N SEED\n";
        return 2;
    }
    // All three arguments are parsed before any is checked, and the errors are then reported in
    // the order kind, range, seed, each with exit code 2.
    const auto kind = PracticeSet::kindNamed(args.at(0));
    bool rangeOk = false, seedOk = false;
    const int range = args.at(1).toInt(&rangeOk);
    const quint32 seed = args.at(2).toUInt(&seedOk);
    if (!kind) {
        err << "KIND is one of add, sub, mul, div\n";
        return 2;
    }
    // Only the two ranges 10 and 20 are accepted; any other whole number is refused.
    if (!rangeOk || (range != 10 && range != 20)) {
        err << "N is 10 or 20\n";
        return 2;
    }
    if (!seedOk) {
        err << "SEED is a whole number from 0 to 4294967295\n";
        return 2;
    }
    // The seeded generator is the only source of randomness handed to Make, so the seed chooses
    // the set.
    SeededRandom random(seed);
    for (const PracticeSet::Question &q : PracticeSet::Make(*kind, range, random))
        out << PracticeSet::text(*kind, q) << '\n';
    return 0;
}

const CommandRegistry::Add drillCommand({u"drill"_s, u"add|sub|mul|div 10|20 SEED"_s, runDrill});

} // namespace
