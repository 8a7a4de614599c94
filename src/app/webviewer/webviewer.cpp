#include "app/webviewer/webviewer.h"

#include "widgets/windowhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

WebViewer::WebViewer(const QUrl &url, const QString &caption, bool map3d, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"web1"_s);
    setWindowTitle(caption);
    KeepOnTop(this);
    // The helper lives beside the program and wears the program's icon.
    const QString icon = QDir(QCoreApplication::applicationDirPath()).filePath(u"miroka.ico"_s);
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 3 / 4);
    else
        resize(800, 600);

    Timer1.setSingleShot(true);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &WebViewer::growToScreen);

    m_view = new QWebEngineView(this);
    m_view->setObjectName(u"WebBrowser1"_s);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewer::loadFinished);
    m_view->load(url);
    CentreOnScreen(this);
    if (map3d)
        Timer1.start();
}

void WebViewer::growToScreen()
{
    if (const QScreen *screen
        = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        resize(screen->geometry().size());
        move(screen->geometry().topLeft());
    }
    setWindowTitle(windowTitle() + QString::fromUtf16(kMapCaption));
    m_grown = true;
    Q_EMIT grewToScreen();
}
