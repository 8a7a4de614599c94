/*
 * Draws a character being written stroke by stroke, from stroke data in JSON. fromJson turns each
 * stroke's SVG outline into a path and its median into a polyline. setMovie gives each stroke a
 * duration from its median length and starts the frame timer and the clock. Each frame, paintEvent
 * works out from the elapsed time which strokes are finished, which one is partly drawn and which
 * have not begun. A wide pen drawn along part of the median, clipped to the outline, fills the
 * stroke being drawn. The timer stops and finished is emitted once the whole time has passed.
 * showAt freezes the picture at a chosen moment. ShowCharacterAnimation extracts a character's
 * file from its container and hands it to a view.
 */
#include "speech/animationview.h"

#include "platform/privatetempfolder.h"
#include "speech/assetcontainer.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The hanzi-writer data's box: 1024 units, y pointing up with the baseline of the em box at 900.
constexpr double kBox = 1024.0;
constexpr double kBaseline = 900.0;
// Wider than any stroke, so that the pen clipped by the outline fills the stroke completely.
constexpr double kBrushWidth = 240.0;

// Grey marks every outline until the animation ends, dark fills finished strokes, and red is the
// stroke being drawn.
const QColor kHintColour(0xDD, 0xDD, 0xDD);
const QColor kInkColour(0x20, 0x20, 0x20);
const QColor kActiveColour(0xD0, 0x20, 0x20);

// A path in the small SVG subset the data uses: absolute and relative M, L, Q, C and Z.
std::optional<QPainterPath> parseSvgPath(QStringView text)
{
    QPainterPath path;
    QList<double> numbers;
    QChar command;
    QPointF current, start;
    qsizetype i = 0;

    // Applies the numbers collected for the current command. They must fill whole groups of that
    // command's size, so "L 1 2 3" fails. For a relative command, every group is offset from the
    // position where the command began.
    auto flush = [&]() -> bool {
        const bool relative = command.isLower();
        const QPointF base = relative ? current : QPointF();
        const char c = char(command.toUpper().unicode());
        int arity = 0;
        switch (c) {
        case 'M':
        case 'L':
            arity = 2;
            break;
        case 'Q':
            arity = 4;
            break;
        case 'C':
            arity = 6;
            break;
        case 'Z':
            // Z takes no numbers; the subpath was already closed when the letter was read.
            return numbers.isEmpty();
        default:
            return false;
        }
        if (numbers.isEmpty() || numbers.size() % arity != 0)
            return false;
        for (qsizetype k = 0; k < numbers.size(); k += arity) {
            const QList<double> group = numbers.mid(k, arity);
            auto p = [&](int j) { return base + QPointF(group[j], group[j + 1]); };
            // Only the first pair of an M moves; any further pairs are drawn as lines.
            if (c == 'M' && k == 0) {
                path.moveTo(p(0));
                start = p(0);
            } else if (c == 'M' || c == 'L') {
                path.lineTo(p(0));
            } else if (c == 'Q') {
                path.quadTo(p(0), p(2));
            } else {
                path.cubicTo(p(0), p(2), p(4));
            }
            current = path.currentPosition();
        }
        return true;
    };

    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch.isSpace() || ch == u',') {
            ++i;
        } else if (ch.isLetter()) {
            // A new letter first applies the previous command, so a bad group count anywhere
            // rejects the whole path.
            if (!command.isNull() && !flush())
                return std::nullopt;
            if (ch.toUpper() == u'Z') {
                // The path is closed when the letter Z is met, and the position returns to the
                // start of the subpath, which later relative commands build on.
                path.closeSubpath();
                current = start;
            }
            command = ch;
            numbers.clear();
            ++i;
        } else {
            // Any other character starts a number and is taken as its first character, which is
            // how a leading '-' is read: "M 10,-20" gives 10 and -20. A number before any command
            // rejects the path.
            qsizetype j = i + 1;
            while (j < text.size() && (text[j].isDigit() || text[j] == u'.' || text[j] == u'e'))
                ++j;
            bool ok = false;
            const double value = text.sliced(i, j - i).toDouble(&ok);
            if (!ok || command.isNull())
                return std::nullopt;
            numbers.append(value);
            i = j;
        }
    }
    if (!command.isNull() && !flush())
        return std::nullopt;
    // A path without any drawing command, such as an empty string, is rejected.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

double polylineLength(const QPolygonF &line)
{
    double length = 0;
    // A single point or an empty line has length 0.
    for (qsizetype i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    return length;
}

// The first part of a polyline, up to the given length.
QPolygonF polylinePrefix(const QPolygonF &line, double length)
{
    // For example, the line (0,0),(10,0),(10,10) with length 15 gives (0,0),(10,0),(10,5). Length
    // 0 gives only the first point, and a length past the end gives the whole line.
    QPolygonF prefix;
    if (line.isEmpty())
        return prefix;
    prefix.append(line.first());
    for (qsizetype i = 1; i < line.size() && length > 0; ++i) {
        const QPointF step = line[i] - line[i - 1];
        const double segment = std::hypot(step.x(), step.y());
        if (segment <= length) {
            prefix.append(line[i]);
            length -= segment;
        } else {
            // The last point is placed that fraction of the way along the segment where the length
            // runs out.
            prefix.append(line[i - 1] + step * (length / segment));
            length = 0;
        }
    }
    return prefix;
}

} // namespace

std::optional<CharacterStrokes> CharacterStrokes::fromJson(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonArray strokes = doc.object().value(u"strokes"_s).toArray();
    const QJsonArray medians = doc.object().value(u"medians"_s).toArray();
    // There must be one median for each outline. Any bad stroke or median point rejects the whole
    // character, so a view never shows part of one.
    if (strokes.isEmpty() || strokes.size() != medians.size())
        return std::nullopt;
    CharacterStrokes result;
    for (qsizetype i = 0; i < strokes.size(); ++i) {
        auto outline = parseSvgPath(strokes[i].toString());
        if (!outline)
            return std::nullopt;
        QPolygonF median;
        const QJsonArray points = medians[i].toArray();
        for (const QJsonValue &p : points) {
            const QJsonArray xy = p.toArray();
            if (xy.size() != 2)
                return std::nullopt;
            // A coordinate that is not a number reads as 0.
            median.append(QPointF(xy[0].toDouble(), xy[1].toDouble()));
        }
        if (median.isEmpty())
            return std::nullopt;
        result.outlines.append(*outline);
        result.medians.append(median);
    }
    return result;
}

AnimationView::AnimationView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"Flash"_s);
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &AnimationView::onFrame);
}

bool AnimationView::setMovie(const QString &path)
{
    // Cleared first, so a failed load leaves an empty white view and no running timer.
    clear();
    QFile file(path);
    // A stroke file is a few kilobytes; anything far larger is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return false;
    auto strokes = CharacterStrokes::fromJson(file.readAll());
    if (!strokes)
        return false;
    // No character has that many strokes; the bound keeps every sum of durations inside an int.
    if (strokes->medians.size() > kMaxStrokes)
        return false;
    m_strokes = std::move(*strokes);
    for (const QPolygonF &median : std::as_const(m_strokes.medians))
        m_durations.append(strokeDurationMs(polylineLength(median)));
    // -1 means live: elapsedMs follows the clock again instead of a frozen moment.
    m_frozenMs = -1;
    m_clock.start();
    m_frameTimer.start();
    update();
    return true;
}

void AnimationView::clear()
{
    m_frameTimer.stop();
    m_strokes = {};
    m_durations.clear();
    m_frozenMs = -1;
    update();
}

int AnimationView::strokeDurationMs(double medianLength)
{
    // A damaged file may hold lengths far beyond the box, or none that is a number at all.
    constexpr double kLongest = double(kMaxStrokeMs - kStrokeBaseMs) / kMsPerUnit;
    // A length that is NaN or infinite is treated as the longest, and any other length is bounded
    // to [0, kLongest]. This keeps the computed duration from going past kMaxStrokeMs.
    const double length
        = std::isfinite(medianLength) ? std::clamp(medianLength, 0.0, kLongest) : kLongest;
    return kStrokeBaseMs + int(std::lround(length * kMsPerUnit));
}

int AnimationView::strokeEndMs(int stroke) const
{
    int end = 0;
    // Each stroke after the first adds a pause before it: with durations d0 and d1, stroke 1 ends
    // at d0 + kPauseMs + d1. A negative index gives 0.
    for (int i = 0; i <= stroke && i < m_durations.size(); ++i)
        end += (i > 0 ? kPauseMs : 0) + m_durations[i];
    return end;
}

int AnimationView::totalMs() const
{
    // With no strokes this is strokeEndMs(-1), which is 0.
    return strokeEndMs(int(m_durations.size()) - 1);
}

void AnimationView::showAt(int ms)
{
    // The timer is stopped, so a frozen view neither repaints on its own nor emits finished.
    m_frameTimer.stop();
    m_frozenMs = qMax(0, ms);
    update();
}

int AnimationView::elapsedMs() const
{
    if (m_frozenMs >= 0)
        return m_frozenMs;
    // Before the first setMovie the clock is invalid and the time is 0. A very long run is capped
    // at INT_MAX so it cannot wrap negative.
    return m_clock.isValid() ? int(qMin<qint64>(m_clock.elapsed(), INT_MAX)) : 0;
}

void AnimationView::onFrame()
{
    update();
    // The view is repainted first, so the last frame is drawn before finished is emitted. The
    // timer then stops, so finished comes once per setMovie.
    if (elapsedMs() >= totalMs()) {
        m_frameTimer.stop();
        Q_EMIT finished();
    }
}

QTransform AnimationView::dataTransform(const QRectF &widgetRect)
{
    // For a 200×100 widget, side is 100 and the box's corner goes to (50,0). Data y 900 then maps
    // to the top of the square and y −124 to its bottom, since (900 + 124) · 100/1024 = 100.
    const double side = qMin(widgetRect.width(), widgetRect.height());
    const double scale = side / kBox;
    const QPointF origin(widgetRect.center().x() - side / 2, widgetRect.center().y() - side / 2);
    // x' = origin.x + x·s,  y' = origin.y + (900 − y)·s
    return QTransform(scale, 0, 0, -scale, origin.x(), origin.y() + kBaseline * scale);
}

void AnimationView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(dataTransform(QRectF(rect())));
    painter.setPen(Qt::NoPen);

    const int now = elapsedMs();
    const bool done = now >= totalMs();
    // The whole character in a faint grey, so the child sees where the strokes are going.
    if (!done) {
        for (const QPainterPath &outline : std::as_const(m_strokes.outlines))
            painter.fillPath(outline, kHintColour);
    }
    // strokeStart is where stroke i begins: the earlier durations plus one pause after each. It is
    // moved on before the checks so the next stroke uses it.
    int strokeStart = 0;
    for (qsizetype i = 0; i < m_strokes.outlines.size(); ++i) {
        const int duration = m_durations[i];
        const int into = now - strokeStart;
        strokeStart += duration + kPauseMs;
        // A stroke that has not begun ends the loop, since every later stroke starts later still.
        if (into <= 0)
            break;
        const QPainterPath &outline = m_strokes.outlines[i];
        if (into >= duration) {
            painter.fillPath(outline, kInkColour);
            continue;
        }
        const QPolygonF &median = m_strokes.medians[i];
        // The part of the median drawn is proportional to the time spent in the stroke: halfway
        // through its duration draws half the median's length.
        const QPolygonF prefix = polylinePrefix(median, polylineLength(median) * into / duration);
        painter.save();
        painter.setClipPath(outline);
        QPen brush(kActiveColour, kBrushWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(brush);
        painter.setBrush(Qt::NoBrush);
        // At the very start of a stroke the prefix is one point; a point drawn with the wide round
        // pen shows as a dot.
        if (prefix.size() == 1)
            painter.drawPoint(prefix.first());
        else
            painter.drawPolyline(prefix);
        // Restoring removes the clip and pen, so the next stroke's fill is not cut to this
        // outline.
        painter.restore();
    }
}

void ShowCharacterAnimation(const QString &character, AnimationView *view,
                            const QString &programFolder, const PrivateTempFolder &tempFolder,
                            QByteArrayView containerKey)
{
    const QString trimmed = TextFile::trimSpaces(character);
    // A character that is empty after trimming, or no view, leaves everything untouched, including
    // what the view shows.
    if (trimmed.isEmpty() || !view)
        return;
    const QString container = AssetContainer::animationContainerPath(programFolder, trimmed);
    // The view is cleared before the checks, so a missing container or temp folder leaves it empty
    // rather than showing the previous character.
    view->clear();
    if (!tempFolder.isValid() || !QFileInfo::exists(container))
        return;
    // The container's content is extracted into the private temp folder as "pp" and loaded from
    // there. If the extraction returns false, the view stays empty.
    if (AssetContainer::ExtractContainer(container, tempFolder.path(), u"pp"_s, containerKey))
        view->setMovie(tempFolder.filePath(u"pp"_s));
}
