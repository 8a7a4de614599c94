#pragma once

#include "charactermemory.h"
#include "memorystore.h"

#include <QStringList>

class Clock;

// A child's review for today: the characters due, most overdue first, at most the daily limit,
// counting those due ones already reviewed today. Also where the activities report what the
// child met and how the child did, so that the queue moves on as the child works.
class ReviewQueue
{
public:
    static constexpr int kDefaultDailyLimit = 20;

    ReviewQueue(MemoryStore &store, const Clock &clock, int dailyLimit = kDefaultDailyLimit);

    int dailyLimit() const { return m_dailyLimit; }
    void setDailyLimit(int limit) { m_dailyLimit = limit; }

    // The characters still to review today, in the order to review them.
    QList<CharacterMemory> today() const;
    QStringList todayCharacters() const;
    int count() const;

    // The child saw and heard the character without being tested: the first time, it enters the
    // memory and falls due tomorrow.
    bool met(const QString &character);

    // The child was tested on the character: recorded, and the character is scheduled anew.
    bool rated(const QString &character, Rating rating, ReviewSource source);

private:
    MemoryStore &m_store;
    const Clock &m_clock;
    int m_dailyLimit;
};
