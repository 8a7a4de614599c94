// Times a click on "下一个" until the mixer hands the first non-silent sample of the syllable to
// the audio device. Needs the generated tables and recordings in the program folder. Runs with
// SDL's disk driver into a temporary file unless another driver is set.
//   bench_steplatency [PROGRAM_FOLDER]
#include "app/learningarea.h"
#include "app/programdata.h"
#include "core/runstate.h"
#include "platform/sdlsoundoutput.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <SDL2/SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;
// These atomics are shared between the main loop and the post-mix callback that SDL_mixer calls
// from its audio callback. g_heardAt stays 0 until a sample is heard, and 0 means nothing yet.
std::atomic<bool> g_armed {false};
std::atomic<Clock::rep> g_heardAt {0};

// Reads the mixed buffer as 16-bit samples, so length in bytes gives length / 2 samples. The first
// nonzero sample stamps the time and disarms the callback, so later buffers of the same step
// cannot move the stamp.
void postMix(void *, Uint8 *stream, int length)
{
    if (!g_armed.load())
        return;
    const auto *samples = reinterpret_cast<const Sint16 *>(stream);
    for (int i = 0; i < length / 2; ++i) {
        if (samples[i] != 0) {
            g_heardAt.store(Clock::now().time_since_epoch().count());
            g_armed.store(false);
            return;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir temp;
    // The disk driver is chosen only when no driver is set. Its file lies in temp, which is
    // declared first so it outlives the audio output.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(temp.filePath(u"audio.raw"_s)));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString program
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(MIROKA_PROGRAM_DIR);

    RunState state;
    state.settings = SettingsRecord::defaults();
    // Lesson 0 gives SelectLesson(0) a text whose characters the button steps through.
    state.lessons[0]
        = {u"三字经"_s, u"人之初性本善性相近习相远苟不教性乃迁教之道贵以专昔孟母择邻处"_s};
    SdlSoundOutput output;
    if (!output.isOpen()) {
        std::fprintf(stderr, "no audio: %s\n", qPrintable(output.openError()));
        return 1;
    }
    ProgramData data(state, program, &output);
    // The result of loading the polyphonic lists is not checked. Only a missing pinyin table ends
    // the run.
    data.polyphonic.LoadPolyphonicLists(data.pinyin, program);
    if (!data.pinyin.LoadPinyinTable(program)) {
        std::fprintf(stderr, "no tables in %s\n", qPrintable(program));
        return 1;
    }
    LearningArea::Deps deps;
    deps.state = &state;
    deps.output = &output;
    deps.store = &data.store;
    deps.pinyin = &data.pinyin;
    deps.words = &data.polyphonic;
    deps.dictionary = &data.dictionary;
    deps.tempFolder = &data.tempFolder;
    deps.programFolder = program;
    LearningArea area(deps);
    area.FillLessonList();
    area.SelectLesson(0);
    area.show();
    Mix_SetPostMix(postMix, nullptr);

    QList<double> ms;
    // There are 20 steps, each reset and armed before the click. The event loop then runs in 1 ms
    // slices until a sample is heard or 1 s passes. A step not heard in time is not added to ms.
    for (int i = 0; i < 20; ++i) {
        g_heardAt.store(0);
        g_armed.store(true);
        const auto clicked = Clock::now();
        area.MyButton2->click();
        const auto deadline = clicked + std::chrono::milliseconds(1000);
        while (g_heardAt.load() == 0 && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (g_heardAt.load() != 0)
            ms.append(std::chrono::duration<double, std::milli>(Clock::duration(g_heardAt.load())
                                                                - clicked.time_since_epoch())
                          .count());
        // The syllable is allowed to finish before the next step is armed.
        output.waitUntilSilent(1500);
    }
    // The callback is disarmed and unhooked before the report.
    g_armed.store(false);
    Mix_SetPostMix(nullptr, nullptr);
    if (ms.isEmpty()) {
        std::fprintf(stderr, "nothing was heard\n");
        return 1;
    }
    // After sorting, the median is read at ms.size() / 2. For 20 steps that is index 10, the upper
    // of the two middle values.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "click on 下一个 to first mixed sample: %lld steps heard, median %.1f ms, max %.1f ms"
        ", min %.1f ms\n",
        static_cast<long long>(ms.size()), ms[ms.size() / 2], ms.last(), ms.first());
    return 0;
}
