#pragma once

#include <QString>

// A user's name is also the name of the user's folder inside user/. Names that would reach
// outside that folder, or that no file system takes, are refused before anything is created
// or deleted under them.
namespace UserNames {

inline constexpr auto kRefusedMessage
    = u"这个名字不能用作用户名！\r名字里不能有 / 或 \\ ，不能是 . 或 .. ，也不能有控制字符。";

// The name is stored in user.ini in the code page: characters it cannot hold (an emoji) would
// come back as "?" and lose the user's folder.
inline constexpr auto kNotInCodePageMessage
    = u"这个名字里有不能保存的字（比如表情符号），请换一个名字！";
// A name damaged in user.ini (cut in the middle of a character) would log in to a new, empty
// folder instead of the child's own.
inline constexpr auto kDamagedMessage
    = u"用户文件里的这个名字已经损坏，不能使用！\r请在设置里删除这个名字，或者换一个名字。";
inline constexpr auto kTooLongMessage = u"这个名字太长了，请换一个短一点的名字！";

// True when the name is usable as a folder name directly inside user/ and can be stored.
bool isSafe(const QString &name);

// Why the name is refused, as the message the login shows; empty for a usable name.
QString refusal(const QString &name);

// <program>/user/<name>; only meaningful for a safe name.
QString folderOf(const QString &programFolder, const QString &name);

} // namespace UserNames
