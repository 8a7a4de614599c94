#include "lock/lockprompts.h"

#include "core/runstate.h"
#include "lock/lockcode.h"
#include "platform/prompter.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace LockPrompts {

QString title()
{
    return RunState::programTitle() + kTitleEnd;
}

QString unlockText()
{
    return QStringList {u"请输入解锁密码！"_s, u"提示1：如果只是解锁某个程序请用提示2"_s,
                        u"提示2：此锁码可进入[设置-家长设置] 修改!"_s,
                        u"提示3：为了防止小孩贪玩游戏!请勿随便解锁!"_s}
        .join(u"\r\n\r\n"_s);
}

QString parentText()
{
    return QStringList {u"请输入解锁密码！"_s, u"提示1：此处解锁进入家长设置!"_s,
                        u"提示2：进入家长设置后可以禁止锁机功能!"_s}
        .join(u"\r\n\r\n"_s);
}

Unlock AskUnlockCode(const LockCode &code, Prompter &prompter, const std::function<void()> &opened)
{
    const auto answer = prompter.input(unlockText(), title(), code.prefill());
    if (!answer || answer->isEmpty())
        return Unlock::Cancelled;
    if (!code.opensLock(*answer)) {
        prompter.message(QString::fromUtf16(kWrongUnlock), QString::fromUtf16(kWrongUnlockTitle), Prompter::Icon::Error);
        return Unlock::Wrong;
    }
    if (opened)
        opened();
    prompter.message(QString::fromUtf16(kUnlocked), QString::fromUtf16(kUnlockedTitle), Prompter::Icon::Warning);
    return Unlock::Opened;
}

bool VerifyParentCode(const LockCode &code, Prompter &prompter)
{
    const auto answer = prompter.input(parentText(), title(), code.prefill());
    if (!answer || answer->isEmpty())
        return false;
    if (code.opensParent(*answer))
        return true;
    prompter.message(QString::fromUtf16(kWrongParent), QString(), Prompter::Icon::Error);
    return false;
}

} // namespace LockPrompts
