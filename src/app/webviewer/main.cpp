// miroka-web: shows one page for the program in its own process, so that the program itself
// never loads the web engine (and the OpenGL stack the engine brings along).
//
//   miroka-web [--map] [--print-loaded] --caption=TEXT -- URL
//
// The program waits for this process to end. --print-loaded writes what was loaded as one JSON
// line to the standard output and quits: the program's tests drive the real engine with it.

#include "app/webviewer/webviewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIROKA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MIROKA_ADDRESS_SANITIZER 1
#endif
#ifdef MIROKA_ADDRESS_SANITIZER
// In the sanitizer build: the web engine frees some of its own objects with a sized delete of
// another type when a page goes, inside the library, where this helper cannot change it. Only
// that check is left out, and only in this helper; the settings of the environment still apply.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

// The engine's sandbox cannot run for the root user and the engine refuses to start then; the
// program's kiosk set-ups often run as root, so only in that case the pages run unsandboxed.
void allowEngineForRoot()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString sizeText(const QSize &s)
{
    return u"%1x%2"_s.arg(s.width()).arg(s.height());
}

void printLoaded(WebViewer &viewer, bool ok)
{
    viewer.view()->page()->toPlainText([&viewer, ok](const QString &text) {
        const QScreen *screen = viewer.screen();
        QJsonObject o {
            {u"ok"_s, ok},
            {u"title"_s, viewer.view()->title()},
            {u"text"_s, text},
            {u"caption"_s, viewer.windowTitle()},
            {u"size"_s, sizeText(viewer.size())},
            {u"position"_s,
             u"%1,%2"_s.arg(viewer.frameGeometry().x()).arg(viewer.frameGeometry().y())},
            {u"onTop"_s, viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint)},
            {u"screen"_s, screen ? sizeText(screen->geometry().size()) : QString()},
            {u"available"_s, screen ? sizeText(screen->availableGeometry().size()) : QString()},
        };
        const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    allowEngineForRoot();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"miroka-web"_s);

    QCommandLineParser parser;
    const QCommandLineOption caption(u"caption"_s, u"Window caption."_s, u"text"_s);
    const QCommandLineOption map(u"map"_s, u"The map page: grows to the whole screen."_s);
    const QCommandLineOption printLoaded(u"print-loaded"_s,
                                         u"Print the loaded page as JSON and quit."_s);
    parser.addOptions({caption, map, printLoaded});
    parser.addPositionalArgument(u"url"_s, u"The page."_s);
    parser.addHelpOption();
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const QUrl url(positional.value(0), QUrl::StrictMode);
    // Only web pages and local files: an address from a setting must not start anything else.
    const QString scheme = url.scheme();
    if (positional.size() != 1 || !url.isValid()
        || (scheme != u"http" && scheme != u"https" && scheme != u"file")) {
        std::fputs("miroka-web: not a web page or local file\n", stderr);
        return 2;
    }

    // The slots below run inside app.exec(), long after the block that connects them: what they
    // share lives as long as main does, and is made before the viewer so that it outlives it.
    bool loaded = false;
    bool loadOk = false;
    WebViewer viewer(url, parser.value(caption), parser.isSet(map));
    if (parser.isSet(printLoaded)) {
        // The map is reported once it has grown, so its caption and size are the final ones.
        const auto report = [&loaded, &loadOk, &parser, &map, &viewer] {
            if (loaded && (!parser.isSet(map) || viewer.grown()))
                ::printLoaded(viewer, loadOk);
        };
        QObject::connect(&viewer, &WebViewer::loadFinished, &viewer,
                         [&loaded, &loadOk, report](bool ok) {
                             if (loaded)
                                 return;
                             loaded = true;
                             loadOk = ok;
                             report();
                         });
        QObject::connect(&viewer, &WebViewer::grewToScreen, &viewer, report);
    }
    viewer.show();
    return app.exec();
}
