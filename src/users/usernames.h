#pragma once

#include <QString>

// A user's name is also the name of the user's folder inside user/. Names that would reach
// outside that folder, or that no file system takes, are refused before anything is created
// or deleted under them.
namespace UserNames {

inline constexpr auto kRefusedMessage
    = u"这个名字不能用作用户名！\r名字里不能有 / 或 \\ ，不能是 . 或 .. ，也不能有控制字符。";

// True when the name is usable as a folder name directly inside user/.
bool isSafe(const QString &name);

// <program>/user/<name>; only meaningful for a safe name.
QString folderOf(const QString &programFolder, const QString &name);

} // namespace UserNames
