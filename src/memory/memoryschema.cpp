#include "memoryschema.h"

using namespace Qt::StringLiterals;

namespace MemorySchema {

const QList<Step> &steps()
{
    // Times are milliseconds since the epoch (UTC); days are the child's local dates,
    // "yyyy-MM-dd", which sort as text.
    static const QList<Step> all = {
        {1,
         {
             // Every rating ever given, in the order given: the history FSRS can be replayed from.
             u"CREATE TABLE reviews ("
             "  character TEXT NOT NULL,"
             "  time INTEGER NOT NULL,"
             "  rating INTEGER NOT NULL CHECK (rating BETWEEN 1 AND 4),"
             "  source TEXT NOT NULL)"_s,
             // Where each character met stands now. stability and difficulty are NULL until the
             // first rating; due_done_on is the last day a review found the character due, which
             // counts it against that day's limit.
             u"CREATE TABLE state ("
             "  character TEXT PRIMARY KEY,"
             "  stability REAL,"
             "  difficulty REAL,"
             "  due TEXT NOT NULL,"
             "  last_review INTEGER,"
             "  lapses INTEGER NOT NULL DEFAULT 0,"
             "  reps INTEGER NOT NULL DEFAULT 0,"
             "  introduced INTEGER NOT NULL,"
             "  due_done_on TEXT)"_s,
             u"CREATE INDEX state_due ON state (due)"_s,
         }},
        {2,
         {
             // The session log, for the parent's report: what the reviews do not tell.
             // A login and its logout; logout stays NULL when the run never ended properly.
             u"CREATE TABLE sessions ("
             "  id INTEGER PRIMARY KEY,"
             "  login INTEGER NOT NULL,"
             "  logout INTEGER)"_s,
             // Where the child was: one row per stay in a window (main, reading, practice,
             // quiz, arithmetic, desk), written when it starts and closed when it ends, so that
             // a killed run loses at most the end of the stay it was in.
             u"CREATE TABLE activities ("
             "  id INTEGER PRIMARY KEY,"
             "  session INTEGER,"
             "  activity TEXT NOT NULL,"
             "  start INTEGER NOT NULL,"
             "  end INTEGER)"_s,
             u"CREATE INDEX activities_start ON activities (start)"_s,
             // One finished set of sums: how many of its questions were right.
             u"CREATE TABLE arithmetic ("
             "  time INTEGER NOT NULL,"
             "  drill TEXT NOT NULL,"
             "  right INTEGER NOT NULL,"
             "  total INTEGER NOT NULL CHECK (total > 0))"_s,
         }},
    };
    return all;
}

int latestVersion()
{
    return steps().constLast().version;
}

} // namespace MemorySchema
