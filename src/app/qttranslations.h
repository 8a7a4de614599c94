#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

// Qt's own texts (the colour, file and font dialogs, the standard buttons) in Chinese, as the
// rest of the program speaks: Debian ships them apart from Qt in qt6-translations-l10n.
namespace QtTranslations {

inline constexpr auto kCatalogue = u"qtbase_zh_CN";

// Installs the catalogue found in folder into app for the whole run. False when it is missing
// or unreadable: Qt's dialogs then keep their English texts, which is no reason not to start.
bool install(QCoreApplication &app,
             const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace QtTranslations
