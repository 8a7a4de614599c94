/*
 * Lays the report out on A4 pages of any paged paint device, so printing and PDF share one path.
 * Page keeps a vertical cursor, m_y, inside the printable area, and starts a new page whenever the
 * next text block or chart would not fit below it. paint draws the heading, the summary, the four
 * charts two to a page, then the due and hardest lists, in that fixed order. writePdf wraps paint
 * with a QPdfWriter and removes the file when painting fails.
 */
#include "reportdocument.h"

#include "reportcharts.h"
#include "reporttext.h"

#include <QChart>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace ReportDocument {

namespace {

// Device pixels per inch for the PDF; Page measures all text, spacing and chart heights in these
// device pixels.
constexpr int kPdfResolution = 300;
// Charts are laid out at screen pixels (96 per inch) and scaled onto the page, so that their
// fonts keep the proportions seen in the window.
constexpr qreal kScreenDpi = 96;

class Page
{
public:
    Page(QPainter &painter, QPagedPaintDevice &device)
        : m_painter(painter), m_device(device),
          m_area(device.pageLayout().paintRectPixels(device.logicalDpiX())), m_y(0)
    {
        // Only the size of the printable rectangle is kept; positions are measured from 0, the
        // top-left corner where drawing starts.
        m_area.moveTo(0, 0);
    }

    qreal width() const { return m_area.width(); }
    qreal left() const { return m_area.height() - m_y; }

    // The wrapped block is measured before anything is drawn; if it is taller than the space left,
    // it moves to the top of a new page. m_y then advances by at least one font line, so an empty
    // string still leaves a blank line.
    void text(const QString &line, const QFont &font, const QColor &colour = Qt::black)
    {
        m_painter.setFont(font);
        m_painter.setPen(colour);
        const QFontMetricsF metrics(font, &m_device);
        const QRectF box(0, m_y, width(), m_area.height() - m_y);
        const QRectF used = m_painter.boundingRect(box, Qt::TextWordWrap, line);
        if (used.height() > left())
            newPage();
        m_painter.drawText(QRectF(0, m_y, width(), used.height()), Qt::TextWordWrap, line);
        m_y += std::max(used.height(), metrics.height());
    }

    void space(qreal lines)
    {
        // Measured in lines of the 11-point body font at device resolution: 0.5 is half a body
        // line.
        m_y += lines * QFontMetricsF(ReportCharts::chineseFont(11), &m_device).height();
    }

    // heightShare is a fraction of the full printable height, for example 0.36 of it. The chart is
    // laid out at screen size and then scaled: at 300 dpi the scale is 3.125, so a target about
    // 2126 pixels wide is laid out about 680 pixels wide, and its fonts keep their window
    // proportions.
    void chart(QChart *chart, qreal heightShare)
    {
        const qreal height = m_area.height() * heightShare;
        if (height > left())
            newPage();
        const QRectF target(0, m_y, width(), height);
        const qreal scale = m_device.logicalDpiX() / kScreenDpi;
        const QSizeF size(target.width() / scale, target.height() / scale);
        // The scene is local, so the chart goes with it when this method returns, and each call
        // needs a newly made chart.
        QGraphicsScene scene; // owns the chart from here
        scene.addItem(chart);
        chart->resize(size);
        // Activating the layout places the axes, legend and plot area for the new size before the
        // one and only render.
        if (chart->layout())
            chart->layout()->activate();
        // Fixing the scene rect to the chart's size makes render map exactly that area onto the
        // target rectangle.
        scene.setSceneRect(QRectF(QPointF(0, 0), size));
        scene.render(&m_painter, target, scene.sceneRect());
        m_y += height;
    }

    void newPage()
    {
        m_device.newPage();
        m_y = 0;
    }

private:
    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    QRectF m_area;
    qreal m_y;
};

} // namespace

bool paint(const LearningReport &report, LearningReport::Period period, QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter;
    // When the device cannot be painted on, the result is false and nothing is drawn.
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Page page(painter, device);

    QFont title = ReportCharts::chineseFont(20);
    title.setBold(true);
    page.text(ReportText::heading(report), title);
    const QFont body = ReportCharts::chineseFont(11);
    const QStringList summary = ReportText::summary(report);
    for (const QString &line : summary)
        page.text(line, body);
    // An empty report prints only its heading and summary, and the result is whether the painter
    // ended cleanly.
    if (report.isEmpty())
        return painter.end();

    page.space(0.5);
    page.chart(ReportCharts::known(report, period), 0.36);
    page.chart(ReportCharts::minutes(report), 0.36);
    // The first two charts take 0.72 of page one; the break puts the weekly charts and the lists
    // on the next page.
    page.newPage();
    page.chart(ReportCharts::rates(report), 0.3);
    page.chart(ReportCharts::arithmetic(report), 0.26);

    QFont section = body;
    section.setBold(true);
    page.space(0.5);
    page.text(u"今天该复习的字（共 %1 个）"_s.arg(report.dueCount), section);
    const QStringList due = ReportText::characterLines(report.due);
    for (const QString &line : due)
        page.text(line, body);
    // An empty due list still gets a line saying so; the hardest list gets no such line.
    if (due.isEmpty())
        page.text(u"今天没有要复习的字。"_s, body);
    page.space(0.5);
    page.text(u"最难记的字"_s, section);
    const QStringList hardest = ReportText::characterLines(report.hardest);
    for (const QString &line : hardest)
        page.text(line, body);
    return painter.end();
}

bool writePdf(const LearningReport &report, LearningReport::Period period, const QString &file,
              QString *error)
{
    {
        QPdfWriter writer(file);
        writer.setResolution(kPdfResolution);
        writer.setTitle(ReportText::heading(report));
        writer.setCreator(u"Miroka"_s);
        if (paint(report, period, writer))
            return true;
    }
    if (error)
        *error = u"cannot write "_s + file;
    QFile::remove(file);
    return false;
}

} // namespace ReportDocument
