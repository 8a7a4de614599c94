/*
 * A dialog that shows one child's report: child and period choosers on top, then either a centred
 * message for an empty report or a scrolling page with the summary, four charts in a two-by-two
 * grid and rows of due and hardest characters. Choosing a child reads that child's whole history
 * again and refills everything; choosing a period rebuilds only the first chart. Print and Save
 * PDF pass the current report and period to ReportDocument, so the paper matches the window. The
 * clock, prompter and speaker in Deps are each checked before use.
 */
#include "reportwindow.h"

#include "platform/clock.h"
#include "platform/prompter.h"
#include "reportcharts.h"
#include "reportdocument.h"
#include "reportfigures.h"
#include "reporttext.h"
#include "speech/speaker.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

// The minimum height, in pixels, of each of the four chart views.
constexpr int kChartHeight = 300;

} // namespace

ReportWindow::ReportWindow(Deps deps, QWidget *parent) : QDialog(parent), m_deps(std::move(deps))
{
    setObjectName(u"frm_baogao"_s);
    setWindowTitle(text(kTitle));
    // Never larger than the screen it opens on (the desk's is 800 × 600): the page scrolls.
    QSize size(1040, 760);
    // The size only ever shrinks, to the available area less 16 × 48: a screen with 800 × 600
    // available turns 1040 × 760 into 784 × 552.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(size);
    build();
    const int current = std::clamp(m_deps.current, 0, int(m_deps.children.size()) - 1);
    if (current >= 0) {
        // The blocked signal stops setCurrentIndex from calling showChild. The explicit call below
        // then runs exactly once, even for index 0, where the combo box would emit nothing because
        // it is already on 0.
        const QSignalBlocker quiet(childList);
        childList->setCurrentIndex(current);
        showChild(current);
    }
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::build()
{
    auto *top = new QHBoxLayout;
    auto *childLabel = new QLabel(text(kChild));
    childLabel->setFont(ReportCharts::chineseFont(12));
    childList = new QComboBox;
    childList->setObjectName(u"childList"_s);
    childList->setFont(ReportCharts::chineseFont(12));
    childList->setMinimumWidth(160);
    for (const Child &c : std::as_const(m_deps.children))
        childList->addItem(c.name);
    auto *periodLabel = new QLabel(text(kPeriod));
    periodLabel->setFont(ReportCharts::chineseFont(12));
    periodList = new QComboBox;
    periodList->setObjectName(u"periodList"_s);
    periodList->setFont(ReportCharts::chineseFont(12));
    // The item order must match the values of LearningReport::Period, because the index is cast to
    // a Period when the choice changes and back to an int when showChild sets it.
    periodList->addItems({u"按日"_s, u"按周"_s, u"按月"_s});
    printButton = new QPushButton(text(kPrint));
    printButton->setObjectName(u"printButton"_s);
    pdfButton = new QPushButton(text(kSavePdf));
    pdfButton->setObjectName(u"pdfButton"_s);
    for (QPushButton *b : {printButton, pdfButton})
        b->setFont(ReportCharts::chineseFont(12));
    top->addWidget(childLabel);
    top->addWidget(childList);
    top->addSpacing(20);
    top->addWidget(periodLabel);
    top->addWidget(periodList);
    top->addStretch();
    top->addWidget(printButton);
    top->addWidget(pdfButton);

    pages = new QStackedWidget;
    emptyLabel = new QLabel;
    emptyLabel->setObjectName(u"emptyLabel"_s);
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);
    emptyLabel->setFont(ReportCharts::chineseFont(20));
    emptyLabel->setStyleSheet(u"color: #1CA20D;"_s);
    // Page 0 is the empty-report message and page 1 the scroll area; fill picks between them.
    pages->addWidget(emptyLabel);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    summaryLabel = new QLabel;
    summaryLabel->setObjectName(u"summaryLabel"_s);
    summaryLabel->setFont(ReportCharts::chineseFont(13));
    summaryLabel->setWordWrap(true);
    column->addWidget(summaryLabel);
    auto *grid = new QGridLayout;
    // The views are kept in the order known, minutes, rates, arithmetic, which is how fill and
    // setPeriod index them; i / 2 and i % 2 place them in two rows of two.
    for (int i = 0; i < 4; ++i) {
        auto *view = new QChartView;
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(kChartHeight);
        charts.append(view);
        grid->addWidget(view, i / 2, i % 2);
    }
    column->addLayout(grid);
    // Adds a bold section title and an empty horizontal row beneath it, handing the row back
    // through the reference so fillCharacters can fill it later.
    auto section = [&](const char16_t *title, QWidget *&row) {
        auto *label = new QLabel(text(title));
        QFont font = ReportCharts::chineseFont(13);
        font.setBold(true);
        label->setFont(font);
        column->addWidget(label);
        row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        column->addWidget(row);
    };
    section(kDue, dueRow);
    dueRow->setObjectName(u"dueRow"_s);
    section(kHardest, hardestRow);
    hardestRow->setObjectName(u"hardestRow"_s);
    column->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    pages->addWidget(scroll);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages, 1);

    connect(childList, &QComboBox::currentIndexChanged, this, &ReportWindow::showChild);
    connect(periodList, &QComboBox::currentIndexChanged, this,
            [this](int index) { setPeriod(LearningReport::Period(index)); });
    connect(printButton, &QPushButton::clicked, this, &ReportWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, &ReportWindow::askPdfFile);
}

void ReportWindow::showChild(int index)
{
    // Any index outside the list, including the -1 of an emptied combo box, changes nothing.
    if (index < 0 || index >= m_deps.children.size())
        return;
    const Child &child = m_deps.children[index];
    const QDateTime now = m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTime();
    QString error;
    // Days 0 asks for the whole history. When the file cannot be read, the report is empty and the
    // warning below says why.
    m_report = ReportFigures::forChild(child.name, child.folder, now, 0, &error);
    if (!error.isEmpty() && m_deps.prompter)
        m_deps.prompter->message(text(kUnreadable) + error, text(kTitle), Prompter::Icon::Warning,
                                 this);
    // The report proposes its own period. The combo box is updated quietly, so setPeriod does not
    // rebuild a chart that fill is about to replace anyway.
    m_period = m_report.fittingPeriod();
    {
        const QSignalBlocker quiet(periodList);
        periodList->setCurrentIndex(int(m_period));
    }
    fill();
}

// Only the known chart depends on the period. For an empty report just the period is stored, and
// printing still uses it.
void ReportWindow::setPeriod(LearningReport::Period period)
{
    m_period = period;
    if (m_report.isEmpty())
        return;
    QChart *old = charts[0]->chart();
    charts[0]->setChart(ReportCharts::known(m_report, m_period));
    // setChart gives up ownership of the previous chart, so it is deleted here once the view holds
    // the new one.
    delete old;
}

void ReportWindow::fill()
{
    periodList->setEnabled(!m_report.isEmpty());
    if (m_report.isEmpty()) {
        emptyLabel->setText(m_report.child + u"\n\n"_s + text(ReportText::kEmpty));
        pages->setCurrentWidget(emptyLabel);
        return;
    }
    summaryLabel->setText(ReportText::summary(m_report).join(u'\n'));
    // The array order matches the chart views: the known chart goes to charts[0], the one
    // setPeriod replaces.
    QChart *made[4] = {ReportCharts::known(m_report, m_period), ReportCharts::minutes(m_report),
                       ReportCharts::rates(m_report), ReportCharts::arithmetic(m_report)};
    for (int i = 0; i < 4; ++i) {
        QChart *old = charts[i]->chart();
        charts[i]->setChart(made[i]);
        delete old;
    }
    fillCharacters(dueRow, m_report.due, text(kNoDue));
    fillCharacters(hardestRow, m_report.hardest, QString());
    pages->setCurrentIndex(1);
}

void ReportWindow::fillCharacters(QWidget *row, const QList<LearningReport::Character> &characters,
                                  const QString &none)
{
    QLayout *layout = row->layout();
    // Every item is taken out with its widget, including the stretch from the previous fill, which
    // has no widget, so stretches do not pile up across fills.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // An empty list shows the none text only when one is given; the hardest row passes an empty
    // string and stays blank.
    if (characters.isEmpty() && !none.isEmpty()) {
        auto *label = new QLabel(none);
        label->setFont(ReportCharts::chineseFont(12));
        layout->addWidget(label);
    }
    for (const LearningReport::Character &c : characters) {
        auto *cell = new QWidget;
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(2, 0, 2, 0);
        stack->setSpacing(0);
        auto *pinyin
            = new QLabel(m_deps.speaker ? m_deps.speaker->ReadingAt(c.character, 1) : QString());
        pinyin->setObjectName(u"pinyin"_s);
        pinyin->setAlignment(Qt::AlignCenter);
        pinyin->setFont(ReportCharts::pinyinFont(11));
        auto *button = new QPushButton(c.character);
        button->setObjectName(u"character"_s);
        button->setFont(ReportCharts::chineseFont(22));
        button->setFixedSize(48, 48);
        // The tooltip is the same line the printed list and the text report show for this
        // character.
        button->setToolTip(ReportText::characterLines({c}).constFirst());
        // The character is captured by value, so the button still knows it after this loop's c is
        // gone.
        connect(button, &QPushButton::clicked, this, [this, character = c.character] {
            if (m_deps.speaker)
                m_deps.speaker->SpeakText(character, this);
        });
        stack->addWidget(pinyin);
        stack->addWidget(button);
        layout->addWidget(cell);
    }
    // The cast relies on every row having been given a QHBoxLayout by the section lambda in build.
    static_cast<QHBoxLayout *>(layout)->addStretch();
}

void ReportWindow::print()
{
    // The printer is made once and reused, so the choices made in the dialog carry over to the
    // next print.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
    }
    auto *dialog = new QPrintDialog(m_printer.get(), this);
    dialog->setObjectName(u"printDialog"_s);
    // open() returns at once, and the dialog deletes itself when closed; printed is emitted only
    // when painting succeeds.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        if (ReportDocument::paint(m_report, m_period, *m_printer))
            Q_EMIT printed();
    });
    dialog->open();
}

void ReportWindow::askPdfFile()
{
    // Without a prompter there is no way to ask for a file, so the button does nothing.
    if (!m_deps.prompter)
        return;
    // The suggested file sits in the home folder and is named title-child-yyyyMMdd.pdf from the
    // report's own day.
    const QString suggested
        = QDir::home().filePath(text(kTitle) + u'-' + m_report.child + u'-'
                                + m_report.today.toString(u"yyyyMMdd"_s) + u".pdf"_s);
    m_deps.prompter->saveFile(text(kSavePdf), u"PDF (*.pdf)"_s, suggested, this,
                              [this](std::optional<QString> file) {
                                  // A cancelled dialog passes an empty optional, and nothing is
                                  // saved.
                                  if (file)
                                      savePdf(*file);
                              });
}

bool ReportWindow::savePdf(const QString &file)
{
    QString error;
    // On failure the message names the file and false is returned; only a written file emits
    // pdfSaved.
    if (!ReportDocument::writePdf(m_report, m_period, file, &error)) {
        if (m_deps.prompter)
            m_deps.prompter->message(text(kNotSaved) + file, text(kTitle), Prompter::Icon::Error,
                                     this);
        return false;
    }
    Q_EMIT pdfSaved(file);
    return true;
}
