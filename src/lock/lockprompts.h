#pragma once

#include <QString>
#include <functional>

class LockCode;
class QObject;
class Prompter;

// The two prompts that ask for the lock code: the unlock prompt of the closed lock and the
// parent prompt before the settings and the editors.
namespace LockPrompts {

inline constexpr auto kTitleEnd = u"-解锁密码窗口";
inline constexpr auto kWrongUnlock = u"小朋友！密码不对啊！请不要贪玩哦！，还是认真学习吧！";
inline constexpr auto kWrongUnlockTitle = u"解锁失败！";
inline constexpr auto kUnlocked = u"已经解锁！请自由的娱乐吧！";
inline constexpr auto kUnlockedTitle = u"解锁成功！";
inline constexpr auto kWrongParent = u"锁码不对！";

QString title(); // the program title followed by "-解锁密码窗口"
QString unlockText();
QString parentText();

enum class Unlock { Cancelled, Wrong, Opened };
// The answer is taken exactly as typed. On the right code, opened runs before the success box
// (the lock opens and the filter goes); done runs with the outcome once the last box of the
// prompt has closed. Both are dropped when owner is gone by then.
void AskUnlockCode(const LockCode &code, Prompter &prompter, QObject *owner,
                   std::function<void()> opened, std::function<void(Unlock)> done);

// The parent prompt: the answer is trimmed. done runs with true for the right code, once the
// prompt (and the error box of a wrong code) has closed.
void VerifyParentCode(const LockCode &code, Prompter &prompter, QObject *owner,
                      std::function<void(bool)> done);

} // namespace LockPrompts
