#pragma once

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>
#include <QTransform>
#include <QWidget>
#include <optional>

class PrivateTempFolder;

// The stroke data of one character: for every stroke in writing order its outline and its median
// (the line a brush follows), in the coordinates of the data (a 1024 box, y pointing up).
struct CharacterStrokes
{
    QList<QPainterPath> outlines;
    QList<QPolygonF> medians;

    // The JSON of one character ({"strokes": [SVG path, ...], "medians": [[[x, y], ...], ...]}).
    // Empty when it does not parse or the two lists do not match.
    static std::optional<CharacterStrokes> fromJson(QByteArrayView json);
};

// Writes a character stroke by stroke, where the movie player stood: each stroke grows along its
// median, in stroke order, at a pace a young child can follow; then the whole character stays.
// Setting a movie loads the whole file at once and starts it, so replacing the file afterwards
// does not disturb what is being drawn.
class AnimationView : public QWidget
{
    Q_OBJECT
public:
    // The pace: a stroke takes kStrokeBaseMs plus kMsPerUnit per unit of its median's length
    // (the character box is 1024 units wide), followed by a pause before the next stroke.
    static constexpr int kStrokeBaseMs = 300;
    static constexpr double kMsPerUnit = 0.9;
    static constexpr int kPauseMs = 300;
    static constexpr int kFrameMs = 30;
    // Bounds of what a stroke file may ask for: a stroke as long as a few trips across the box,
    // and more strokes than any character has.
    static constexpr int kMaxStrokeMs = 10000;
    static constexpr int kMaxStrokes = 256;

    explicit AnimationView(QWidget *parent = nullptr);

    // Loads the stroke data from the file and starts drawing it. False, and the view empty, when
    // the file cannot be read or holds no stroke data.
    bool setMovie(const QString &path);
    void clear();

    bool isEmpty() const { return m_strokes.outlines.isEmpty(); }
    const CharacterStrokes &strokes() const { return m_strokes; }
    bool isPlaying() const { return m_frameTimer.isActive(); }

    // The time, from the start, at which stroke i has been written completely; totalMs() is the
    // end of the last stroke, after which the whole character is shown.
    int strokeEndMs(int stroke) const;
    // The time one stroke takes for the length of its median, bounded to kMaxStrokeMs.
    static int strokeDurationMs(double medianLength);
    int totalMs() const;
    // Shows the picture at that moment of the animation and stops the clock there (for stills).
    void showAt(int ms);

    // Maps the data's coordinates into a square of the given size, centred in the widget rectangle.
    static QTransform dataTransform(const QRectF &widgetRect);

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override { return {200, 200}; }

private:
    void onFrame();
    int elapsedMs() const;

    CharacterStrokes m_strokes;
    QList<int> m_durations;
    QTimer m_frameTimer;
    QElapsedTimer m_clock;
    int m_frozenMs = -1; // >= 0: a still at this moment
};

// Shows the animation of a character in the view: extracts its container from the program
// folder's animation folder as the working copy "pp" and plays it. A blank character leaves the
// view as it is; a character without a usable container leaves it empty.
void ShowCharacterAnimation(const QString &character, AnimationView *view,
                            const QString &programFolder, const PrivateTempFolder &tempFolder,
                            QByteArrayView containerKey);
