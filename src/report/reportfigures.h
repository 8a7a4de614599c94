#pragma once

#include "learningreport.h"

#include <QDateTime>
#include <QString>

class MemoryDatabase;

// Works out a child's report from the child's memory file: the reviews, the state of each
// character and the session log. It only reads.
//
// Familiar and new over time come from the file alone (the records file holds only today's
// sets): a character counts as met from the day it was introduced, and as familiar from its
// first Easy from the reading window or the writing practice (the two moves to familiar); a
// move back to new is not in the file, so a character once familiar stays so on the chart.
class ReportFigures
{
public:
    // The report of the child whose folder is given, as of now; days > 0 limits the known-over-
    // time chart and the weeks to the last days days. A child without a memory file gets an
    // empty report; error tells why when the file exists but cannot be read.
    static LearningReport forChild(const QString &child, const QString &userFolder,
                                   const QDateTime &now, int days = 0, QString *error = nullptr);

    // The same from a file already open.
    static LearningReport compute(MemoryDatabase &db, const QDateTime &now, int days = 0);
};
