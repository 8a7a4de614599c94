/*
 * Turns a trimmed name and password into one LoginDecision against the user table. The checks run
 * in order, and the first that applies decides: empty name, unsafe name, known name, full table,
 * then new user.
 */
#include "users/loginrules.h"

#include "users/usernames.h"

using namespace Qt::StringLiterals;

namespace LoginRules {

LoginDecision decide(const UserTable &users, const QString &name, const QString &password)
{
    using Kind = LoginDecision::Kind;
    if (name.isEmpty())
        return {Kind::EmptyName};
    if (!UserNames::isSafe(name))
        return {Kind::UnsafeName};
    const int found = users.indexOf(name);
    // A known name is matched before the capacity test, so existing users can still log in when
    // the table is full.
    if (found >= 0) {
        if (users.at(found).password == password)
            return {Kind::Existing, found};
        return {Kind::WrongPassword, found};
    }
    if (users.isFull())
        return {Kind::TableFull};
    return {Kind::NewUser, users.count()};
}

QString tableFullMessage()
{
    return u"对不起！只能存储"_s + QString::number(UserTable::kCapacity) + u"个用户！\r"_s
        + u"请删除不经常使用的用户释放硬盘空间！"_s;
}

} // namespace LoginRules
