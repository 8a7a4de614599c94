#include "lock/programlist.h"

namespace ProgramList {

QStringList names(QStringView list)
{
    // Every piece before a "|"; the piece after the last one is no entry.
    QStringList out;
    const auto pieces = list.split(kSeparator);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        out.append(pieces.at(i).toString());
    return out;
}

bool contains(QStringView list, QStringView name)
{
    if (name.isEmpty())
        return false;
    const auto pieces = list.split(kSeparator);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        if (pieces.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString appended(const QString &list, QStringView name)
{
    // A hand-edited list may lack its last separator: the name must not run into that entry.
    if (!list.isEmpty() && !list.endsWith(kSeparator))
        return list + kSeparator + name + kSeparator;
    return list + name + kSeparator;
}

QString removed(QStringView list, QStringView name)
{
    QString out;
    const auto pieces = list.split(kSeparator);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        if (pieces.at(i).compare(name, Qt::CaseInsensitive) != 0)
            out += pieces.at(i) + kSeparator;
    return out;
}

} // namespace ProgramList
