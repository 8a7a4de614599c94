#pragma once

#include "settings/settingsrecord.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace UserSettings {

inline constexpr auto kEditedMessage = u"你的默认设置数据被手工修改！现已删除！";
inline constexpr auto kEditedTitle = u"加载数据错误！";

// How a load ended, for callers and tests; the record is filled in every case.
enum class LoadResult {
    Missing, // no file (or an unreadable one): defaults, nothing shown, nothing written
    Truncated, // fewer than 28 lines: file deleted, defaults; the caller shows kEditedMessage
    BadLine, // a line of the wrong kind: the fields before it read, the rest untouched
    Insane, // read, but failed the sanity test: defaults
    Loaded,
};

// The syllable gap a loaded file may give, in units of 100 ms; the value is brought into range.
inline constexpr double kMinSyllableGap = 3.0;
inline constexpr double kMaxSyllableGap = 4.0;

// The settings file of a user: <user folder>/<name>.dat.
QString filePath(const QString &userFolder, const QString &userName);

// LoadUserSettings. Never writes the file except to delete a truncated one, and shows nothing:
// the caller tells the user about a truncated file.
LoadResult LoadUserSettings(SettingsRecord &record, const QString &path);

// The 28 lines as SaveUserSettings writes them, line 28 being the given skin name.
QStringList writtenLines(const SettingsRecord &record, const QString &skin);

// SaveUserSettings: false when the file cannot be written (the previous file stays whole).
bool SaveUserSettings(const SettingsRecord &record, const QString &path, const QString &skin);

// The conversions of the reading rules, exposed for the other stored files that share them.
std::optional<qint32> parseWhole32(QStringView text);
std::optional<qint16> parseWhole16(QStringView text);
std::optional<bool> parseBool(QStringView text);
double leadingNumber(QStringView text);

} // namespace UserSettings
