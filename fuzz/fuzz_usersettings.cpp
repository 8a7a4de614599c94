// A user's settings file: a load gives a filled record and leaves the file as it was, except a
// truncated file, which it deletes; what the record writes reads back to the same file.
#include "fuzzfiles.h"
#include "settings/usersettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    using UserSettings::LoadResult;
    const QString file = path(QStringLiteral("user/a/a.dat"));
    put(file, data, size);
    const QByteArray before = bytesOf(file);

    SettingsRecord record = SettingsRecord::defaults();
    const LoadResult result = UserSettings::LoadUserSettings(record, file);
    if (result == LoadResult::Truncated)
        require(!exists(file), "a truncated settings file was kept");
    else
        require(bytesOf(file) == before, "loading changed the settings file");

    // Written, read and written again: the second file is the first (a number keeps the digits
    // it was written with, a text the characters the code page has).
    const QString copy = path(QStringLiteral("user/b/b.dat"));
    require(UserSettings::SaveUserSettings(record, copy, record.skinFile), "cannot save");
    const QByteArray first = bytesOf(copy);
    SettingsRecord reread = SettingsRecord::defaults();
    const LoadResult second = UserSettings::LoadUserSettings(reread, copy);
    require(second == LoadResult::Loaded || second == LoadResult::Insane,
            "the written settings do not read back");
    if (second == LoadResult::Loaded) {
        require(UserSettings::SaveUserSettings(reread, copy, reread.skinFile), "cannot save again");
        require(bytesOf(copy) == first, "the written settings read back different");
    }
    return 0;
}
