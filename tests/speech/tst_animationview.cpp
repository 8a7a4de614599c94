/*
 * Tests AnimationView, which draws a character's strokes one after another from JSON stroke data,
 * and ShowCharacterAnimation, which copies a character's payload out of its container into the
 * private temporary folder as pp and shows it in the view. Pixel checks grab the view and draw
 * each stroke outline into a mask with the same dataTransform the view uses. share then measures
 * what fraction of the pixels inside a mask classify reports as paper, grey hint or written ink.
 * Tests that need the program's real animation data skip when it is absent; the others build their
 * own stroke files or containers.
 */
#include "platform/privatetempfolder.h"
#include "speech/animationview.h"
#include "speech/assetcontainer.h"
#include "testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// This key is passed to every container read and write below.
const QByteArrayView kKey = AssetContainer::kDefaultKey;

// What one pixel of the view shows.
enum class Ink { Paper, Hint, Written, Other };

Ink classify(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    // Channels are tested with margins: above 245 on each channel counts as paper, and within 11
    // of 0xDD on each channel counts as the hint grey.
    if (r > 245 && g > 245 && b > 245)
        return Ink::Paper;
    if (qAbs(r - 0xDD) < 12 && qAbs(g - 0xDD) < 12 && qAbs(b - 0xDD) < 12)
        return Ink::Hint;
    // The written ink: dark grey for finished strokes, red for the stroke being written.
    if ((r < 60 && g < 60 && b < 60) || (r > 180 && g < 60 && b < 60))
        return Ink::Written;
    return Ink::Other;
}

// The pixels a shape covers in the view, drawn without smoothing, shrunk by a pixel so that
// only pixels well inside count.
QImage maskOf(const QPainterPath &shape, QSize size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    // The mask starts black, so only pixels reached by the white fill and not covered by the black
    // pen end up white.
    mask.fill(0);
    QPainter p(&mask);
    p.setTransform(AnimationView::dataTransform(QRectF(QPointF(0, 0), QSizeF(size))));
    p.setPen(QPen(Qt::black, 12)); // about a pixel at this scale: erodes the border
    p.setBrush(Qt::white);
    p.drawPath(shape);
    return mask;
}

// Share of the mask's pixels whose ink is the given one.
double share(const QImage &shot, const QImage &mask, Ink ink, const QImage *exclude = nullptr)
{
    qint64 total = 0, hits = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // Only fully white mask pixels count. Pixels where exclude has any non-zero grey are
            // left out of both the total and the hits.
            if (qGray(mask.pixel(x, y)) < 250)
                continue;
            if (exclude && qGray(exclude->pixel(x, y)) > 0)
                continue;
            ++total;
            hits += classify(shot.pixel(x, y)) == ink;
        }
    }
    // Returns -1 when no pixel counts, so an empty mask fails every greater-than check. For
    // example, 970 written pixels out of 1000 counted gives 0.97.
    return total ? double(hits) / double(total) : -1;
}

} // namespace

class TestAnimationView : public QObject
{
    Q_OBJECT
    QString m_program = TestPaths::programDir();
    // ShowCharacterAnimation writes working copies such as pp into this folder.
    PrivateTempFolder m_temp;

    bool haveAnimations() const
    {
        // Tests that need real data use the presence of the container for 永 to tell whether the
        // animation data is installed.
        return QFile::exists(AssetContainer::animationContainerPath(m_program, u"永"));
    }
    static void saveShot(const QImage &image, const QString &name)
    {
        // Stills to look at: MIROKA_SHOT_DIR=/some/folder ctest -R tst_animationview
        const QString folder = qEnvironmentVariable("MIROKA_SHOT_DIR");
        // Does nothing unless the variable is set, so ordinary runs write no images.
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(name));
    }

private Q_SLOTS:
    void parsesStrokeData()
    {
        // The first outline mixes absolute line, quadratic, cubic and close commands. The second
        // uses relative ones, so l 0 50 ends at (50, 50), and the triangle (0,0), (50,0), (50,50)
        // contains (40, 10).
        const QByteArray json
            = R"({"strokes": ["M 10 10 L 100 10 Q 120 50 100 90 C 80 95 20 95 10 90 Z",
                                                 "m 0 0 l 50 0 l 0 50 z"],
                                    "medians": [[[10, 50], [100, 50]], [[10, 10], [40, 40]]]})";
        const auto strokes = CharacterStrokes::fromJson(json);
        QVERIFY(strokes);
        QCOMPARE(strokes->outlines.size(), 2);
        QCOMPARE(strokes->medians[0], QPolygonF({QPointF(10, 50), QPointF(100, 50)}));
        QCOMPARE(strokes->outlines[0].boundingRect().left(), 10.0);
        QVERIFY(strokes->outlines[1].contains(QPointF(40, 10)));

        // The rejected inputs are text that is not JSON, a stroke without a median, an unknown
        // path command X, and no strokes at all.
        QVERIFY(!CharacterStrokes::fromJson("not json"));
        QVERIFY(!CharacterStrokes::fromJson(R"({"strokes": ["M 1 1 L 2 2 Z"], "medians": []})"));
        QVERIFY(
            !CharacterStrokes::fromJson(R"({"strokes": ["M 1 1 X 2 2"], "medians": [[[1,1]]]})"));
        QVERIFY(!CharacterStrokes::fromJson(R"({"strokes": [], "medians": []})"));
    }

    void dataBoxHasYUpFromTheBaseline()
    {
        // The data's (0, 900) is the top left corner, (1024, -124) the bottom right.
        const QTransform t = AnimationView::dataTransform(QRectF(0, 0, 512, 512));
        // In a 512-pixel box the scale is 0.5: x from 0 to 1024 maps to 0 to 512, and y runs
        // downward from 900 to -124, a span of 1024 units, onto 0 to 512.
        QCOMPARE(t.map(QPointF(0, 900)), QPointF(0, 0));
        QCOMPARE(t.map(QPointF(1024, -124)), QPointF(512, 512));
    }

    void writesYongStrokeByStrokeInOrder()
    {
        if (!haveAnimations())
            QSKIP("no animation data in the program folder (run scripts/data.sh)");
        QVERIFY(m_temp.isValid());
        AnimationView view;
        view.resize(256, 256);
        // Loading starts the animation at once, so the view is already playing right after the
        // call.
        ShowCharacterAnimation(u"永"_s, &view, m_program, m_temp, kKey);
        QVERIFY(!view.isEmpty());
        QVERIFY(view.isPlaying());
        // The working copy is the package's JSON of 永, byte for byte.
        QFile pp(m_temp.filePath(u"pp"_s));
        QVERIFY(pp.open(QIODevice::ReadOnly));
        QCOMPARE(pp.readAll(),
                 AssetContainer::readPayload(
                     AssetContainer::animationContainerPath(m_program, u"永"), kKey)
                     .value());
        const CharacterStrokes &strokes = view.strokes();
        QCOMPARE(strokes.outlines.size(), 5); // 永 has five strokes

        QList<QImage> masks;
        for (const QPainterPath &outline : strokes.outlines)
            masks.append(maskOf(outline, view.size()));
        for (int k = 0; k < masks.size(); ++k) {
            // Each frame is taken at the moment stroke k ends: strokes up to k must be written
            // ink, and every later stroke must still be the grey hint.
            view.showAt(view.strokeEndMs(k));
            const QImage shot = view.grab().toImage();
            saveShot(shot, u"yong-stroke%1.png"_s.arg(k + 1));
            QImage earlier(view.size(), QImage::Format_Grayscale8);
            earlier.fill(0);
            for (int i = 0; i < masks.size(); ++i) {
                if (i <= k) {
                    QVERIFY2(share(shot, masks[i], Ink::Written) > 0.97,
                             qPrintable(
                                 u"stroke %1 not written after stroke %2"_s.arg(i + 1).arg(k + 1)));
                } else {
                    // Where no earlier stroke lies, a later stroke still shows only as a hint.
                    QImage written(view.size(), QImage::Format_Grayscale8);
                    // This image marks every stroke up to k, so pixels where a later stroke
                    // overlaps an already written one are not expected to be grey.
                    written.fill(0);
                    QPainter p(&written);
                    for (int j = 0; j <= k; ++j)
                        p.drawImage(0, 0, masks[j]);
                    p.end();
                    QVERIFY2(
                        share(shot, masks[i], Ink::Hint, &written) > 0.97,
                        qPrintable(
                            u"stroke %1 already written after stroke %2"_s.arg(i + 1).arg(k + 1)));
                }
            }
        }

        // Half way through the second stroke: it has begun at its median's start, not its end.
        const int half = view.strokeEndMs(1)
            - (view.strokeEndMs(1) - view.strokeEndMs(0) - AnimationView::kPauseMs) / 2;
        // Stroke 1 is drawn from strokeEndMs(0) plus the pause until strokeEndMs(1). For example,
        // with ends at 1200 and 2600 and a 400 ms pause, it runs from 1600 to 2600 and half is
        // 2600 - 500 = 2100.
        view.showAt(half);
        const QImage mid = view.grab().toImage();
        saveShot(mid, u"yong-half.png"_s);
        const double written = share(mid, masks[1], Ink::Written, nullptr);
        // A written share between a fifth and four fifths shows the stroke is only part-way drawn.
        QVERIFY2(written > 0.2 && written < 0.8, qPrintable(QString::number(written)));
        const QTransform t = AnimationView::dataTransform(QRectF(view.rect()));
        // Mapped with the view's own transform, the median's first point must already be ink while
        // its last is still hint, which shows the stroke grows from its start.
        const QPoint start = t.map(strokes.medians[1].first()).toPoint();
        const QPoint end = t.map(strokes.medians[1].last()).toPoint();
        QCOMPARE(classify(mid.pixel(start)), Ink::Written);
        QCOMPARE(classify(mid.pixel(end)), Ink::Hint);
    }

    void endsWithTheWholeCharacter()
    {
        if (!haveAnimations())
            QSKIP("no animation data in the program folder (run scripts/data.sh)");
        AnimationView view;
        view.resize(200, 240);
        ShowCharacterAnimation(u"永"_s, &view, m_program, m_temp, kKey);
        QSignalSpy finished(&view, &AnimationView::finished);
        // The real clock: the animation ends by itself and says so.
        QVERIFY(finished.wait(view.totalMs() + 5000));
        QVERIFY(!view.isPlaying());
        const QImage shot = view.grab().toImage();
        saveShot(shot, u"yong-whole.png"_s);
        QPainterPath whole;
        for (const QPainterPath &outline : view.strokes().outlines)
            whole.addPath(outline);
        // Winding fill keeps pixels where strokes overlap inside the union; an odd-even fill would
        // leave them as holes.
        whole.setFillRule(Qt::WindingFill);
        const QImage mask = maskOf(whole, view.size());
        QVERIFY(share(shot, mask, Ink::Written) > 0.98);
        // Nothing of the grey hint is left inside the character.
        QCOMPARE(share(shot, mask, Ink::Hint), 0.0);
    }

    void secondCharacterReplacesTheFirst()
    {
        if (!haveAnimations())
            QSKIP("no animation data in the program folder (run scripts/data.sh)");
        AnimationView view;
        ShowCharacterAnimation(u"藏"_s, &view, m_program, m_temp, kKey);
        const qsizetype many = view.strokes().outlines.size();
        ShowCharacterAnimation(u"一"_s, &view, m_program, m_temp, kKey);
        QCOMPARE(view.strokes().outlines.size(), 1);
        // 藏 has more than ten strokes, so any strokes left over from it would show in the count
        // for 一.
        QVERIFY(many > 10);
        const auto second = AssetContainer::readPayload(
            AssetContainer::animationContainerPath(m_program, u"一"), kKey);
        // The working copy pp now holds the second character's payload, not the first one's.
        QFile pp(m_temp.filePath(u"pp"_s));
        QVERIFY(pp.open(QIODevice::ReadOnly));
        QCOMPARE(pp.readAll(), second.value());
    }

    void hugeStrokeLengthsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("medians");
        QTest::addColumn<int>("strokeMs");
        const int longest = AnimationView::kMaxStrokeMs;
        // Stroke time grows with median length: a 1000-unit median takes 300 + 900 ms and a single
        // point 300 ms. Lengths near 1e300, or spanning the whole double range, are held to
        // kMaxStrokeMs.
        QTest::newRow("across the box") << QByteArray("[[0,0],[1000,0]]") << 300 + 900;
        QTest::newRow("beyond an int") << QByteArray("[[0,0],[1e300,1e300]]") << longest;
        QTest::newRow("from end to end of a double")
            << QByteArray("[[-1e308,0],[1e308,0]]") << longest;
        QTest::newRow("a single point") << QByteArray("[[5,5]]") << 300;
    }
    void hugeStrokeLengthsAreBounded()
    {
        // A damaged file's stroke lengths must not overflow the clock the strokes are drawn by.
        QFETCH(QByteArray, medians);
        QFETCH(int, strokeMs);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"pp"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray json = R"({"strokes": [)";
        QByteArray list;
        // Three identical strokes are written, so the total is three stroke times plus the pauses.
        for (int i = 0; i < 3; ++i) {
            json += QByteArray(i ? "," : "") + R"("M 100 400 L 900 400 L 900 300 Z")";
            list += QByteArray(i ? "," : "") + medians;
        }
        out.write(json + R"(], "medians": [)" + list + "]}");
        out.close();

        AnimationView view;
        view.resize(100, 100);
        QVERIFY(view.setMovie(file));
        QCOMPARE(view.strokeEndMs(0), strokeMs);
        // Pauses lie only between strokes, never after the last, so three strokes have two pauses.
        QCOMPARE(view.totalMs(), 3 * strokeMs + 2 * AnimationView::kPauseMs);
        // With bounded times, drawing at the start, the middle and the end must still produce an
        // image.
        for (int ms : {0, view.totalMs() / 2, view.totalMs()}) {
            view.showAt(ms);
            QVERIFY(!view.grab().isNull());
        }
    }

    void moreStrokesThanAnyCharacterAreRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"pp"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QByteArray strokes, medians;
        // The loop runs up to kMaxStrokes inclusive, so the file has one stroke more than the
        // limit.
        for (int i = 0; i <= AnimationView::kMaxStrokes; ++i) {
            strokes += QByteArray(i ? "," : "") + R"("M 0 0 L 9 9 Z")";
            medians += QByteArray(i ? "," : "") + "[[0,0],[9,9]]";
        }
        out.write(R"({"strokes": [)" + strokes + R"(], "medians": [)" + medians + "]}");
        out.close();
        AnimationView view;
        QVERIFY(!view.setMovie(file));
        // A refused file leaves the view empty.
        QVERIFY(view.isEmpty());
    }

    void blankAndMissingCharacters()
    {
        QTemporaryDir program;
        QDir().mkpath(AssetContainer::animationFolder(program.path()));
        // Builds a program folder with a single container holding a one-stroke 一.
        QVERIFY(AssetContainer::writeContainer(
            AssetContainer::animationContainerPath(program.path(), u"一"),
            R"({"strokes": ["M 100 400 L 900 400 L 900 300 L 100 300 Z"], "medians": [[[100, 350], [900, 350]]]})",
            kKey));
        AnimationView view;
        // Spaces around the character are ignored.
        ShowCharacterAnimation(u" 一 "_s, &view, program.path(), m_temp, kKey);
        QCOMPARE(view.strokes().outlines.size(), 1);
        // A blank character leaves the view as it is.
        ShowCharacterAnimation(u"  "_s, &view, program.path(), m_temp, kKey);
        QCOMPARE(view.strokes().outlines.size(), 1);
        // A character without a container clears it.
        ShowCharacterAnimation(u"二"_s, &view, program.path(), m_temp, kKey);
        QVERIFY(view.isEmpty());
        // So does a container whose payload is no stroke data.
        QVERIFY(AssetContainer::writeContainer(
            AssetContainer::animationContainerPath(program.path(), u"三"), "FWS\x08 a movie",
            kKey));
        // 一 is shown first so that the failing load of 三 has to clear strokes that are already on
        // view.
        ShowCharacterAnimation(u"一"_s, &view, program.path(), m_temp, kKey);
        ShowCharacterAnimation(u"三"_s, &view, program.path(), m_temp, kKey);
        QVERIFY(view.isEmpty());
        const QImage shot = view.grab().toImage();
        // An empty view paints white, at least at its centre.
        QCOMPARE(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(255, 255, 255));
        // Calling clear on a view that is already empty keeps it empty.
        view.clear();
        QVERIFY(view.isEmpty());
    }
};

QTEST_MAIN(TestAnimationView)
#include "tst_animationview.moc"
