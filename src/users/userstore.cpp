/*
 * Creates and deletes user folders under <program>/user and restarts the program. Creating and
 * deleting both check the name with UserNames before they touch the disk.
 */
#include "users/userstore.h"

#include "core/usertable.h"
#include "users/usernames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace UserStore {

bool copyTemplateLibrary(const QString &programFolder, const QString &userFolder)
{
    const QString target = QDir(userFolder).filePath(u"hanzi.txt"_s);
    // QFile::copy writes a temporary file and renames it, so a half copy is never left behind.
    return QFile::copy(QDir(programFolder).filePath(u"xuehanzi.jpg"_s), target);
}

bool createUserFolder(const QString &programFolder, const QString &name)
{
    if (!UserNames::isSafe(name))
        return false;
    const QString folder = UserNames::folderOf(programFolder, name);
    const QDir dir(folder);
    // An existing folder is left as it is and gets no template, so a returning user's library is
    // kept.
    if (dir.exists())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    // A failed template copy still counts as success, because the folder exists.
    copyTemplateLibrary(programFolder, folder);
    return true;
}

void RemoveUser(UserTable &users, int index, const QString &programFolder)
{
    if (index < 0 || index >= users.count())
        return;
    const QString name = users.at(index).name;
    // The entry leaves the table even when its name is unsafe; only the folder deletion is
    // skipped.
    users.removeAt(index);
    // A hand-edited user.ini can hold "..": never follow such a name out of user/.
    if (UserNames::isSafe(name))
        QDir(UserNames::folderOf(programFolder, name)).removeRecursively();
}

void restartProgram()
{
    // The new process starts without arguments and runs on its own; exit(0) then ends this
    // process's event loop.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    QCoreApplication::exit(0);
}

bool RemoveSelf(UserTable &users, int index, const QString &programFolder)
{
    RemoveUser(users, index, programFolder);
    // The result only tells whether the list could be written; errors while deleting the folder
    // are not reported.
    return users.save(programFolder);
}

QString missingFolderMessage(const QString &programFolder)
{
    return u"文件夹"_s + QDir::toNativeSeparators(programFolder) + u"/user/ 不存在"_s;
}

} // namespace UserStore
