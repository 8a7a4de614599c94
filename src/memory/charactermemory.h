#pragma once

#include "fsrs.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Where one character stands in a child's memory.
struct CharacterMemory
{
    QString character;
    std::optional<MemoryState> state; // none while the character was met but never rated
    QDate due; // the first day it is to be reviewed
    QDateTime lastReview; // invalid while never rated
    QDateTime introduced; // when the child first met it
    int lapses = 0; // Again after the first rating
    int reviews = 0;
};
