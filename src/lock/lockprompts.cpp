/*
 * Builds the texts of the two code prompts and runs them through the Prompter without blocking.
 * Each input callback checks the answer against the LockCode. A wrong answer, and a right one in
 * the unlock prompt, shows a message box whose closing callback reports the outcome through done.
 * The code and the prompter are captured by reference, so both must outlive any prompt still open.
 */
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
    // The blank line from "\r\n\r\n" separates the request from each numbered hint.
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

void AskUnlockCode(const LockCode &code, Prompter &prompter, QObject *owner,
                   std::function<void()> opened, std::function<void(Unlock)> done)
{
    const QString prefill = code.prefill();
    // The code is read when the answer comes: a parent may have changed it meanwhile.
    prompter.input(unlockText(), title(), prefill, false, owner,
                   [&code, &prompter, owner, opened = std::move(opened),
                    done = std::move(done)](const std::optional<QString> &answer) {
                       // A closed dialog (no answer) and an empty answer both end as Cancelled at
                       // once, with no message box.
                       if (!answer || answer->isEmpty()) {
                           if (done)
                               done(Unlock::Cancelled);
                           return;
                       }
                       // opensLock does not trim, so "123 " fails where "123" is the code.
                       if (!code.opensLock(*answer)) {
                           prompter.message(QString::fromUtf16(kWrongUnlock),
                                            QString::fromUtf16(kWrongUnlockTitle),
                                            Prompter::Icon::Error, owner, [done] {
                                                if (done)
                                                    done(Unlock::Wrong);
                                            });
                           return;
                       }
                       // opened runs before the success box appears, so the lock is already open
                       // while the box is up; done waits until the box closes.
                       if (opened)
                           opened();
                       prompter.message(QString::fromUtf16(kUnlocked),
                                        QString::fromUtf16(kUnlockedTitle),
                                        Prompter::Icon::Warning, owner, [done] {
                                            if (done)
                                                done(Unlock::Opened);
                                        });
                   });
}

void VerifyParentCode(const LockCode &code, Prompter &prompter, QObject *owner,
                      std::function<void(bool)> done)
{
    // Here the prefill is read when the prompt opens, and the answer is trimmed, so " 123 " opens
    // the parent settings when the code is "123".
    prompter.input(parentText(), title(), code.prefill(), false, owner,
                   [&code, &prompter, owner,
                    done = std::move(done)](const std::optional<QString> &answer) {
                       // Empty or cancelled gives false at once, without the error box that a
                       // wrong code gets.
                       if (!answer || answer->isEmpty()) {
                           if (done)
                               done(false);
                           return;
                       }
                       if (code.opensParent(*answer)) {
                           if (done)
                               done(true);
                           return;
                       }
                       prompter.message(QString::fromUtf16(kWrongParent), QString(),
                                        Prompter::Icon::Error, owner, [done] {
                                            if (done)
                                                done(false);
                                        });
                   });
}

} // namespace LockPrompts
