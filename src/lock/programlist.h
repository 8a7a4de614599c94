#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A program list as the guard and the parent file keep it: names, each followed by "|"
// (MIROKA|BASH|). A name is on a list only when it equals one of its entries, letters compared
// without regard to case: a part of an entry never lets a program through.
namespace ProgramList {

inline constexpr QChar kSeparator = u'|';

QStringList names(QStringView list);
bool contains(QStringView list, QStringView name);
// The list with the name and "|" appended (after a "|" of its own when the list lacks one).
QString appended(const QString &list, QStringView name);
// The list without the entries equal to the name, and only those.
QString removed(QStringView list, QStringView name);

} // namespace ProgramList
