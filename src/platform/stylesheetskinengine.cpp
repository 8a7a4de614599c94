/*
 * Reads a skin file's lines, joined with newlines, into one style sheet and sets it on the
 * application; any failure clears the current sheet.
 */
#include "platform/stylesheetskinengine.h"

#include "text/textfile.h"

#include <QApplication>
#include <QFileInfo>

QString StyleSheetSkinEngine::readSkin(const QString &path)
{
    const QFileInfo info(path);
    // The size is checked before reading, so an oversized file is never read.
    if (!info.isFile() || info.size() > kMaxSkinBytes)
        return QString();
    const auto lines = TextFile::readLines(path);
    return lines ? lines->join(u'\n') : QString();
}

bool StyleSheetSkinEngine::attach(const QString &path)
{
    const QString sheet = readSkin(path);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Without a QApplication there are no widgets to style.
    if (sheet.trimmed().isEmpty() || !app) {
        detach();
        return false;
    }
    app->setStyleSheet(sheet);
    m_attached = path;
    return true;
}

void StyleSheetSkinEngine::detach()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(QString());
    m_attached.clear();
}
