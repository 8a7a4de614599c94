#pragma once

#include "core/usertable.h"

// The decision of LogIn for a name and password already trimmed, without any window.
struct LoginDecision
{
    enum class Kind {
        EmptyName, // nothing typed: focus the name box
        UnsafeName, // refused: the name cannot be a folder inside user/
        Existing, // the stored password matches: log in as index
        WrongPassword, // "密码错误！"
        NewUser, // a new entry at index
        TableFull, // the 21st user: the box, then the program ends
    };
    Kind kind;
    int index = -1;
};

namespace LoginRules {

inline constexpr auto kWrongPassword = u"密码错误！";
inline constexpr auto kFullTitle = u"错误！";

LoginDecision decide(const UserTable &users, const QString &name, const QString &password);

// "对不起！只能存储20个用户！" CR "请删除不经常使用的用户释放硬盘空间！"
QString tableFullMessage();

} // namespace LoginRules
