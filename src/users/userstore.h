#pragma once

#include <QString>
#include <functional>

class Prompter;
class UserTable;

// The folder side of the user store: making a user's folder at the first login and deleting it
// with the user. Every operation refuses names that are not safe folder names (UserNames).
namespace UserStore {

// Creates user/<name>; when the folder is new, copies the template lesson library xuehanzi.jpg
// into it as hanzi.txt (a failed copy is ignored). False when the name is refused or the folder
// cannot be made.
bool createUserFolder(const QString &programFolder, const QString &name);

// Copies the template lesson library to <folder>/hanzi.txt; false when it cannot.
bool copyTemplateLibrary(const QString &programFolder, const QString &userFolder);

// RemoveUser for another user: the table closes the gap, the folder is deleted with its files
// (errors ignored). The file is rewritten later by SaveUserList.
void RemoveUser(UserTable &users, int index, const QString &programFolder);

// A new process of this executable without an argument; this one ends at once.
void restartProgram();

// RemoveUser for the logged-in user after the settings window's question was answered Yes:
// removes the user, saves the list at once (a failure shows "文件夹<program>/user/ 不存在"), then
// runs restart, which by default starts the program again without an argument and ends this
// run without saving anything else.
void RemoveSelf(UserTable &users, int index, const QString &programFolder, Prompter &prompter,
                const std::function<void()> &restart = restartProgram);

} // namespace UserStore
