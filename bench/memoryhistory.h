#pragma once

#include <QDateTime>
#include <QString>

// Writes a made-up history into <userFolder>/memory.sqlite: `characters` characters met over the
// days before `end`, `reviews` ratings among them, each character's state replayed through FSRS
// as the store would have left it. Fast (one transaction), for benchmarks on a long history.
bool makeMemoryHistory(const QString &userFolder, int characters, int reviews, const QDateTime &end,
                       int days = 365);
