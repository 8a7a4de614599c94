/*
 * Loads and saves the parent's review settings as a small INI file, passing every value through
 * bounded both on load and on save, so a hand-edited or stale file never yields a retention or
 * limit outside the declared ranges.
 */
#include "reviewsettings.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QString ReviewSettings::fileIn(const QString &usersFolder)
{
    return QDir(usersFolder).filePath(kFileName.toString());
}

ReviewSettings ReviewSettings::bounded() const
{
    ReviewSettings b = *this;
    // clamp would return NaN unchanged, so a non-finite value takes the default first; 0.99 then
    // becomes 0.95.
    if (!std::isfinite(b.retention))
        b.retention = kDefaultRetention;
    b.retention = std::clamp(b.retention, kMinRetention, kMaxRetention);
    b.dailyLimit = std::clamp(b.dailyLimit, kMinDailyLimit, kMaxDailyLimit);
    return b;
}

ReviewSettings ReviewSettings::load(const QString &file)
{
    const QSettings ini(file, QSettings::IniFormat);
    ReviewSettings s;
    bool ok = false;
    // The ok flag tells a missing or non-numeric value from a real number, so such a value keeps
    // the default.
    const double retention = ini.value(u"review/retention"_s).toDouble(&ok);
    if (ok)
        s.retention = retention;
    const int limit = ini.value(u"review/dailyLimit"_s).toInt(&ok);
    if (ok)
        s.dailyLimit = limit;
    return s.bounded();
}

bool ReviewSettings::save(const QString &file) const
{
    const ReviewSettings b = bounded();
    // Written whole and then moved into place: a full disk leaves the old file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray text = "[review]\nretention=" + QByteArray::number(b.retention, 'f', 2)
        + "\ndailyLimit=" + QByteArray::number(b.dailyLimit) + "\n";
    return out.write(text) == text.size() && out.flush() && out.commit();
}
