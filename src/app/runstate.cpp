/*
 * Builds the program's title and version text and the save-error notice. It also resolves the
 * logged-in user's name from the user list and the current index.
 */
#include "app/runstate.h"

QString RunState::programTitle()
{
    return QString::fromUtf16(kProgramTitle);
}

QString RunState::version()
{
    // The three parts are joined with dots, e.g. 3, 1 and 0 give "3.1.0".
    return QString::number(kVersionMajor) + u'.' + QString::number(kVersionMinor) + u'.'
        + QString::number(kVersionRevision);
}

QString RunState::buildSaveErrorMessage()
{
    // The filler line is one star, 60 spaces and another star, as wide as the framed lines. The
    // lines are then joined with carriage returns.
    const QString blank = u"*"_qs + QString(60, u' ') + u"*"_qs;
    // clang-format off
    const QStringList lines = {
        u"*******************【注意：VISTA、win7系统】******************"_qs,
        blank,
        u"*【★请关闭此程序，鼠标右键点击[ "_qs + programTitle() + u"]的图标 】*"_qs,
        blank,
        u"*【★选择-属性-兼容性，选兼容XP 和 选择“以管理员身份运行”】*"_qs,
        blank,
        u"*=======================文件存盘出错=========================*"_qs,
    };
    // clang-format on
    return lines.join(u'\r');
}

QString RunState::currentUserName() const
{
    // An index outside the list, such as -1 before anyone logs in, gives an empty name.
    return currentUser >= 0 && currentUser < users.count() ? users.at(currentUser).name : QString();
}
