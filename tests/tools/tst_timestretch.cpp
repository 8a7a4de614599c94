#include "timestretch.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRate = 22050;
using Samples = std::vector<float>;

size_t samplesOf(double ms)
{
    return size_t(std::lround(ms * kRate / 1000));
}

// A voiced-like tone: four harmonics whose pitch follows hzAt(seconds).
Samples tone(double ms, const std::function<double(double)> &hzAt)
{
    Samples out(samplesOf(ms));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase)
            + 0.2 * std::sin(4 * phase);
        out[i] = float(0.3 * v);
        phase += 2 * std::numbers::pi * hzAt(double(i) / kRate) / kRate;
    }
    return out;
}

// The pitch around a sample, from the first strong peak of the normalised autocorrelation over
// 40 ms (its multiples are as strong on a clean tone, so the first one is the period).
double pitchAround(const Samples &s, size_t centre)
{
    const size_t window = samplesOf(40);
    const int minLag = kRate / 600, maxLag = kRate / 70;
    const size_t from = centre - window / 2;
    if (centre < window / 2 || from + window + size_t(maxLag) + 1 > s.size())
        return 0;
    std::vector<double> r(size_t(maxLag) + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = from; i < from + window; ++i) {
            xy += double(s[i]) * s[i + size_t(lag)];
            xx += double(s[i]) * s[i];
            yy += double(s[i + size_t(lag)]) * s[i + size_t(lag)];
        }
        r[size_t(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
    }
    const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag + 1);
    for (int lag = minLag; lag <= maxLag; ++lag) {
        const double a = r[size_t(lag) - 1], b = r[size_t(lag)], c = r[size_t(lag) + 1];
        if (b >= 0.95 * best && b >= a && b >= c) {
            const double denom = a - 2 * b + c;
            return kRate / (lag + (denom < 0 ? 0.5 * (a - c) / denom : 0.0));
        }
    }
    return 0;
}

float largestStep(const Samples &s)
{
    float step = 0;
    for (size_t i = 1; i < s.size(); ++i)
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

double rms(const Samples &s, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

TimeStretch::Options options(double headMs)
{
    TimeStretch::Options o;
    o.rate = kRate;
    o.keepHead = samplesOf(headMs);
    return o;
}

} // namespace

class TestTimeStretch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A steady voice of any pitch a speaker has comes out at the asked length, at the same
    // pitch and level throughout (a badly matched join would show as a dip in level or a step).
    void keepsPitchAndLevel_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("inputMs");
        QTest::addColumn<double>("targetMs");
        QTest::newRow("female syllable") << 250.0 << 1100.0 << 330.0;
        QTest::newRow("longest recording") << 180.0 << 1850.0 << 330.0;
        QTest::newRow("male, a little long") << 90.0 << 450.0 << 330.0;
        QTest::newRow("high child-like") << 420.0 << 600.0 << 330.0;
        QTest::newRow("lengthened") << 200.0 << 250.0 << 400.0;
    }
    void keepsPitchAndLevel()
    {
        QFETCH(double, hz);
        QFETCH(double, inputMs);
        QFETCH(double, targetMs);
        const Samples in = tone(inputMs, [&](double) { return hz; });
        std::vector<TimeStretch::Splice> splices;
        const Samples out = TimeStretch::toLength(in, samplesOf(targetMs), options(70), &splices);

        QCOMPARE(out.size(), samplesOf(targetMs));
        QVERIFY(!splices.empty());
        for (double at : {0.15, 0.3, 0.5, 0.7, 0.85}) {
            const double measured = pitchAround(out, size_t(at * double(out.size())));
            QVERIFY2(std::abs(measured / hz - 1) < 0.01,
                     qPrintable(QString::number(measured) + u" Hz at "_s + QString::number(at)));
        }
        const double level = rms(in, 0, in.size());
        const size_t frame = samplesOf(10);
        for (size_t from = 0; from + frame <= out.size(); from += frame) {
            const double ratio = rms(out, from, frame) / level;
            QVERIFY2(ratio > 0.89 && ratio < 1.12,
                     qPrintable(u"level x"_s + QString::number(ratio) + u" at sample "_s
                                + QString::number(from)));
        }
        QVERIFY(largestStep(out) <= 1.05f * largestStep(in));
        for (const TimeStretch::Splice &s : splices)
            QVERIFY2(s.match > 0.95, qPrintable(QString::number(s.match)));
    }

    // A gliding pitch (a tone's contour) is compressed in time, not transposed: the output at
    // a moment has the pitch the input had at the matching moment.
    void followsContour()
    {
        const double inputMs = 1000, targetMs = 330, headMs = 70;
        auto hzAt = [](double seconds) { return 150 * std::exp2(seconds); }; // 150 to 300 Hz
        const Samples in = tone(inputMs, hzAt);
        const Samples out = TimeStretch::toLength(in, samplesOf(targetMs), options(headMs));
        QCOMPARE(out.size(), samplesOf(targetMs));
        // Pieces are laid out so that the head stays put and the piece laid last ends at the
        // input's end; in between, time runs evenly faster.
        const double frameMs = options(0).frameMs;
        const double ratio = (inputMs - frameMs - headMs) / (targetMs - frameMs - headMs);
        for (double outMs : {40.0, 120.0, 180.0, 240.0, 290.0}) {
            const double inMs = outMs <= headMs ? outMs : headMs + (outMs - headMs) * ratio;
            const double expected = hzAt(inMs / 1000);
            const double measured = pitchAround(out, samplesOf(outMs));
            QVERIFY2(std::abs(measured / expected - 1) < 0.03,
                     qPrintable(QString::number(measured) + u" Hz, expected "_s
                                + QString::number(expected) + u" at "_s + QString::number(outMs)
                                + u" ms"_s));
        }
    }

    // The consonant and the vowel's onset are the input's own samples.
    void keepsHead()
    {
        const Samples in = tone(900, [](double s) { return 200 + 100 * s; });
        const size_t head = samplesOf(70);
        const Samples out = TimeStretch::toLength(in, samplesOf(330), options(70));
        for (size_t i = 0; i < head; ++i)
            QVERIFY2(std::abs(out[i] - in[i]) < 1e-6f, qPrintable(QString::number(i)));
    }

    void leavesWhatItCannotStretch_data()
    {
        QTest::addColumn<double>("inputMs");
        QTest::addColumn<double>("targetMs");
        QTest::newRow("empty") << 0.0 << 330.0;
        QTest::newRow("shorter than a window") << 15.0 << 330.0;
        QTest::newRow("already that long") << 330.0 << 330.0;
        QTest::newRow("target shorter than a window") << 500.0 << 10.0;
    }
    void leavesWhatItCannotStretch()
    {
        QFETCH(double, inputMs);
        QFETCH(double, targetMs);
        const Samples in = tone(inputMs, [](double) { return 220.0; });
        QVERIFY(TimeStretch::toLength(in, samplesOf(targetMs), options(70)) == in);
    }
};

QTEST_APPLESS_MAIN(TestTimeStretch)
#include "tst_timestretch.moc"
