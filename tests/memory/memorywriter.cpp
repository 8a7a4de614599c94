// memorywriter FOLDER COUNT: records COUNT reviews of a few characters into FOLDER's memory file
// as fast as it can, for the test of two programs writing one child's memory at once.

#include "memory/memorystore.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

class WallClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    WallClock clock;
    MemoryStore store(clock);
    const MemoryDatabase::Opening opening = store.open(args[1]);
    if (opening.outcome == MemoryDatabase::Outcome::Failed) {
        fprintf(stderr, "open: %s\n", qPrintable(opening.error));
        return 1;
    }
    const QStringList characters = {u"人"_s, u"口"_s, u"手"_s};
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i)
        if (!store.recordReview(characters[i % characters.size()], Rating(1 + i % 4),
                                ReviewSource::Quiz)) {
            fprintf(stderr, "review %d: %s\n", i, qPrintable(store.lastError()));
            return 1;
        }
    return 0;
}
