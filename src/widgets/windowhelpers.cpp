#include "widgets/windowhelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

using namespace Qt::StringLiterals;

void CentreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void SetProgramIcon(QWidget *window)
{
    const QString path = QCoreApplication::applicationFilePath() + u".ico"_s;
    if (!QFileInfo::exists(path))
        return;
    const QIcon icon(path);
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        window->setWindowIcon(icon);
}
