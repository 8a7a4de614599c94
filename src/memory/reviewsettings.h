#pragma once

#include <QString>

// The parent's choices for the spaced review, for every child of this program folder: the
// desired retention (the chance of recall at which a character falls due) and how many due
// characters a child reviews a day. Kept in user/复习设置.ini, a file of its own, so that the
// settings files the other windows read keep their form.
struct ReviewSettings
{
    static constexpr double kMinRetention = 0.80;
    static constexpr double kMaxRetention = 0.95;
    static constexpr double kDefaultRetention = 0.90;
    static constexpr int kMinDailyLimit = 1;
    static constexpr int kMaxDailyLimit = 200;
    static constexpr int kDefaultDailyLimit = 20;
    static constexpr QStringView kFileName = u"复习设置.ini";

    double retention = kDefaultRetention;
    int dailyLimit = kDefaultDailyLimit;

    // The file in the program's user folder (the parent folder of every child's folder).
    static QString fileIn(const QString &usersFolder);

    // Missing or unreadable values give the defaults; values out of range are brought into it.
    static ReviewSettings load(const QString &file);
    // False when the file could not be written; the old file then stays as it was.
    bool save(const QString &file) const;

    // Within the allowed ranges.
    ReviewSettings bounded() const;
    bool operator==(const ReviewSettings &) const = default;
};
