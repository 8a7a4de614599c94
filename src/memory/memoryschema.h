#pragma once

#include <QList>
#include <QStringList>

// The tables of the memory file, as numbered steps. A file records in its user_version the last
// step it has; opening applies the missing ones in order. A table added later (the session log)
// is a new step at the end: the steps already shipped never change.
namespace MemorySchema {

struct Step
{
    int version;
    QStringList statements;
};

const QList<Step> &steps();

// The version a file has once every step is applied.
int latestVersion();

} // namespace MemorySchema
