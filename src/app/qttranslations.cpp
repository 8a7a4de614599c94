/*
 * Loads Qt's own Chinese catalogue from a folder into a translator owned by the application; on
 * failure the translator is deleted and false returned.
 */
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QTranslator>

bool QtTranslations::install(QCoreApplication &app, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QString::fromUtf16(kCatalogue), folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
