#pragma once

#include <QString>
#include <functional>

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
// removes the user and saves the list at once, since the program then starts again without
// saving anything else. False when the list could not be written (missingFolderMessage says so).
bool RemoveSelf(UserTable &users, int index, const QString &programFolder);

// What the parent is told when the user list cannot be written into the program folder.
QString missingFolderMessage(const QString &programFolder);

} // namespace UserStore
