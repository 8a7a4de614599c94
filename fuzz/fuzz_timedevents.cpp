// A user's timed events (Time.dat): reading never changes the file and keeps at most 100
// entries; asking what is due, and a check that removes expired one-time events from a copy,
// cope with any entry.
#include "clock/timedevents.h"
#include "fuzzfiles.h"

#include <QDateTime>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString file = path(QStringLiteral("events/Time.dat"));
    put(file, data, size);
    const QByteArray before = bytesOf(file);

    TimedEvents events;
    events.LoadTimedEvents(file);
    require(bytesOf(file) == before, "loading changed the events file");
    require(events.entries().size() <= TimedEvents::kCapacity, "more events than the table holds");

    static const QDateTime moments[] = {
        QDateTime(QDate(2024, 2, 29), QTime(7, 30, 0)),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),
    };
    for (const QDateTime &moment : moments)
        events.dueAt(moment);

    const QString copy = path(QStringLiteral("events/copy.dat"));
    require(events.save(copy), "cannot save the events");
    TimedEvents checked;
    checked.LoadTimedEvents(copy);
    int fired = 0;
    checked.CheckTimedEvents([] { return moments[1]; },
                             [&fired](int, const QString &) {
                                 ++fired;
                                 return false;
                             },
                             copy);
    require(fired <= TimedEvents::kCapacity, "more events fired than there are");
    QFile::remove(copy);
    return 0;
}
