/*
 * Builds the helper's one window: a close bar above a web view, kept on top, three quarters of the
 * primary screen and centred. A failed load is replaced once by a local message, and every
 * loadFinished of the view is passed on as the window's own. For a map page Timer1 fires once
 * after a second and growToScreen fills the screen and lengthens the caption.
 */
#include "app/webviewer/webviewer.h"

#include "widgets/windowhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineSettings>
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
    layout->setSpacing(0);
    // Without a window manager (or full screen) there is no title bar: the page brings its own
    // way out, a button at the top right and the Esc key.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch();
    m_close = new QPushButton(QString::fromUtf16(kCloseText), this);
    m_close->setObjectName(u"Command1"_s);
    m_close->setAutoDefault(false);
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(m_close);
    layout->addLayout(bar);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // An available area of 1920x1040 gives 1440x780; with no screen at all the window is 800x600.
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
    m_view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Loading the message page fires loadFinished again; m_failed keeps a failure of that page
        // from replacing it once more.
        if (!ok && !m_failed) {
            m_failed = true;
            m_view->setHtml(u"<html><body style=\"background:#F4FFF4;font-size:24px;"
                            "text-align:center;padding-top:80px\">"_s
                            + QString::fromUtf16(kLoadFailed).toHtmlEscaped()
                            + u"</body></html>"_s);
        }
    });
    // Connected after the handler above, so the message page is already requested when listeners
    // hear of the failure.
    connect(m_view, &QWebEngineView::loadFinished, this, &WebViewer::loadFinished);
    m_view->load(url);
    CentreOnScreen(this);
    // The second is counted from construction, not from when the window is shown.
    if (map3d)
        Timer1.start();
}

void WebViewer::growToScreen()
{
    // With no screen at all the size stays, but the caption still grows and the signal is still
    // sent.
    if (const QScreen *screen
        = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        resize(screen->geometry().size());
        move(screen->geometry().topLeft());
    }
    setWindowTitle(windowTitle() + QString::fromUtf16(kMapCaption));
    // Set before the signal, so a slot that reads grown() sees true.
    m_grown = true;
    Q_EMIT grewToScreen();
}
