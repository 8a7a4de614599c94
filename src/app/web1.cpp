#include "app/web1.h"

#include "app/windowhelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#ifdef MIROKA_HAS_WEBENGINE
#include <QWebEngineView>
#include <unistd.h>
#endif

namespace {

#ifdef MIROKA_HAS_WEBENGINE
// The engine's sandbox cannot run for the root user and the engine refuses to start then; the
// program's kiosk set-ups often run as root, so only in that case the pages run unsandboxed.
void allowEngineForRoot()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
#endif

} // namespace

bool web1::embedded()
{
#ifdef MIROKA_HAS_WEBENGINE
    return true;
#else
    return false;
#endif
}

web1::web1(const QUrl &url, const QString &caption, bool map3d, QWidget *parent)
    : QDialog(parent), m_url(url)
{
    setObjectName(u"web1"_qs);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    KeepOnTop(this);
    SetProgramIcon(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 3 / 4);
    else
        resize(800, 600);

    Timer1.setSingleShot(true);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &web1::growToScreen);

#ifdef MIROKA_HAS_WEBENGINE
    allowEngineForRoot();
    m_view = new QWebEngineView(this);
    m_view->setObjectName(u"WebBrowser1"_qs);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &web1::loadFinished);
    m_view->load(url);
#endif
    CentreOnScreen(this);
    if (map3d)
        Timer1.start();
}

web1::~web1() = default;

void web1::growToScreen()
{
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        resize(screen->geometry().size());
        move(screen->geometry().topLeft());
    }
    setWindowTitle(windowTitle() + QString::fromUtf16(kMapCaption));
}
