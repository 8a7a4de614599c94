// A character's stroke file, as the animation view reads it from its container's working copy:
// whatever it holds, the view either stays empty or plays a character whose strokes end in
// order, and drawing any moment of it is safe.
#include "fuzzfiles.h"
#include "speech/animationview.h"

#include <QApplication>
#include <QImage>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace FuzzFiles;
    const QString file = path(QStringLiteral("animation/pp"));
    put(file, data, size);

    static AnimationView *view = [] {
        auto *v = new AnimationView;
        v->resize(64, 64);
        return v;
    }();
    if (!view->setMovie(file)) {
        require(view->isEmpty(), "a refused file left strokes behind");
        return 0;
    }
    const int strokes = int(view->strokes().medians.size());
    int previous = 0;
    for (int i = 0; i < strokes; ++i) {
        const int end = view->strokeEndMs(i);
        require(end > previous, "strokes that do not end in order");
        previous = end;
    }
    require(view->totalMs() == previous, "the animation ends before its last stroke");
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int ms : {0, view->totalMs() / 2, view->totalMs()}) {
        view->showAt(ms);
        view->render(&picture);
    }
    view->clear();
    return 0;
}
