#include "reviewqueue.h"

#include "platform/clock.h"

ReviewQueue::ReviewQueue(MemoryStore &store, const Clock &clock, int dailyLimit)
    : m_store(store), m_clock(clock), m_dailyLimit(dailyLimit)
{
}

QList<CharacterMemory> ReviewQueue::today() const
{
    const QDate day = m_clock.now().date();
    // A character reviewed today leaves the list, and its place is not taken by another: the
    // limit is on the day's work, not on the list's length.
    return m_store.dueOn(day, m_dailyLimit - m_store.dueReviewedOn(day));
}

QStringList ReviewQueue::todayCharacters() const
{
    QStringList characters;
    const QList<CharacterMemory> due = today();
    for (const CharacterMemory &m : due)
        characters.append(m.character);
    return characters;
}

int ReviewQueue::count() const
{
    return int(today().size());
}

bool ReviewQueue::met(const QString &character)
{
    return m_store.recordExposure(character);
}

bool ReviewQueue::rated(const QString &character, Rating rating, ReviewSource source)
{
    return m_store.recordReview(character, rating, source);
}
