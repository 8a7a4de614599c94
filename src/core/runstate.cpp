/*
 * Gives the run's fixed texts (title, version, save-error notice) and the logged-in user's name.
 */
#include "core/runstate.h"

using namespace Qt::StringLiterals;

QString RunState::programTitle()
{
    return QString::fromUtf16(kProgramTitle);
}

QString RunState::version()
{
    return QStringLiteral(MIROKA_VERSION);
}

QString RunState::buildSaveErrorMessage()
{
    // Blank row: an asterisk, 60 spaces and an asterisk; the seven rows are then joined by
    // carriage returns alone, with no line feeds.
    const QString blank = u"*"_s + QString(60, u' ') + u"*"_s;
    // clang-format off
    const QStringList lines = {
        u"*******************【注意：VISTA、win7系统】******************"_s,
        blank,
        u"*【★请关闭此程序，鼠标右键点击[ "_s + programTitle() + u"]的图标 】*"_s,
        blank,
        u"*【★选择-属性-兼容性，选兼容XP 和 选择“以管理员身份运行”】*"_s,
        blank,
        u"*=======================文件存盘出错=========================*"_s,
    };
    // clang-format on
    return lines.join(u'\r');
}

QString RunState::currentUserName() const
{
    // A currentUser below zero or past the table's end gives an empty name.
    return currentUser >= 0 && currentUser < users.count() ? users.at(currentUser).name : QString();
}
