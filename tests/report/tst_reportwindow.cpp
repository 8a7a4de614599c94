/*
 * Drives ReportWindow directly with three children's folders, a fake clock set to 2024-05-03
 * 19:00, and a scripted prompter that answers file choices and records message boxes. Each test
 * builds a window from deps, passing the index of the child to show first. The tests then check
 * the summary, the character rows, the charts, switching child, the empty page, the PDF read back
 * with pdftotext, the print dialog, and a failed save. shownText gathers every visible label,
 * button and chart title, so that one child's characters can be shown never to appear on another
 * child's report.
 */
#include "doubles/fakeclock.h"
#include "doubles/scriptedprompter.h"
#include "historyscript.h"
#include "report/reportwindow.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every text the window shows: labels, buttons, chart titles and series names.
QString shownText(QWidget *window)
{
    QStringList texts;
    // isVisibleTo counts only widgets visible relative to the window, so pages the stack is not
    // showing are left out.
    const auto labels = window->findChildren<QLabel *>();
    for (const QLabel *l : labels)
        if (l->isVisibleTo(window))
            texts << l->text();
    const auto buttons = window->findChildren<QPushButton *>();
    for (const QPushButton *b : buttons)
        if (b->isVisibleTo(window))
            texts << b->text();
    const auto views = window->findChildren<QChartView *>();
    for (const QChartView *v : views)
        if (v->isVisibleTo(window))
            texts << v->chart()->title();
    return texts.join(u'\n');
}

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    // A timeout returns empty text, so the contains checks that follow fail instead of reading
    // partial output.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeClock m_clock;
    ScriptedPrompter m_prompter;
    // Name and folder of each child, in the order the child list shows them; deps hands over the
    // whole list every time.
    QList<ReportWindow::Child> m_children;

    ReportWindow::Deps deps(int current)
    {
        ReportWindow::Deps d;
        d.children = m_children;
        d.current = current;
        d.clock = &m_clock;
        d.prompter = &m_prompter;
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // 小明 learnt 山 and 目, misses 水; 小红 only ever met 火; 乖宝贝 has not started.
        for (const QString &name : {u"小明"_s, u"小红"_s, u"乖宝贝"_s}) {
            QVERIFY(QDir(m_dir.path()).mkpath(name));
            m_children.append({name, m_dir.filePath(name)});
        }
        // The first child's script covers two days with logins, and 'day 2' brings it to
        // 2024-05-03, the fake clock's date.
        playHistory(m_children[0].folder,
                    u"login; stay main; quiz 山 3; quiz 水 1; read 目 4; wait 20; stay quiz;"
                    " wait 10; stay arithmetic; sums 15 20; wait 5; logout; day 1; login;"
                    " stay practice; write 山 3; write 水 1; wait 12; logout; day 2"_s);
        playHistory(m_children[1].folder, u"login; stay reading; quiz 火 1; wait 7; logout"_s);
        m_clock.at = QDateTime(QDate(2024, 5, 3), QTime(19, 0));
    }

    void theChildLoggedInIsShownFirst()
    {
        ReportWindow w(deps(0));
        w.show();
        QCOMPARE(w.windowTitle(), u"学习报告"_s);
        QCOMPARE(w.childList->count(), 3);
        QCOMPARE(w.childList->currentText(), u"小明"_s);
        QCOMPARE(w.pages->currentIndex(), 1);
        const QString summary = w.summaryLabel->text();
        // 目, read with the top rating, is familiar; 山 and 水 are new.
        QVERIFY2(summary.contains(u"熟字 1 个，生字 2 个"_s), qPrintable(summary));
        QVERIFY2(summary.contains(u"共 2 次登录"_s), qPrintable(summary));
        // 47 minutes are 20 on the main screen, 10 in the quiz and 5 in arithmetic on the first
        // day, plus 12 of practice on the second.
        QVERIFY2(summary.contains(u"共学习 47 分钟"_s), qPrintable(summary));
        QCOMPARE(w.charts.size(), 4);
        // 水, failed twice, is due and the hardest; each with a button that plays it.
        const auto due = w.dueRow->findChildren<QPushButton *>();
        QVERIFY(!due.isEmpty());
        QCOMPARE(due.constFirst()->text(), u"水"_s);
        const auto hardest = w.hardestRow->findChildren<QPushButton *>();
        // The three rated characters are listed, with 水 first because it failed both in the quiz
        // and in writing.
        QCOMPARE(hardest.size(), 3);
        QCOMPARE(hardest.constFirst()->text(), u"水"_s);
    }

    // Nothing of one child ever shows on another's report.
    void anotherChildsHistoryNeverShows()
    {
        ReportWindow w(deps(1));
        w.show();
        QCOMPARE(w.childList->currentText(), u"小红"_s);
        QString shown = shownText(&w);
        QVERIFY2(shown.contains(u"火"_s), qPrintable(shown));
        for (const QString &c : {u"山"_s, u"水"_s, u"目"_s})
            QVERIFY2(!shown.contains(c), qPrintable(c));
        w.childList->setCurrentIndex(0);
        // The new buttons show once the window's events have run.
        QTRY_VERIFY(shownText(&w).contains(u"水"_s));
        // After the switch, the sister's 火 must no longer be visible anywhere in the window.
        QVERIFY(!shownText(&w).contains(u"火"_s));
    }

    void aChildWithoutHistoryGetsAFriendlyPage()
    {
        ReportWindow w(deps(2));
        w.show();
        // A child with no history gets the empty label as the current page, and the period choice
        // is disabled.
        QCOMPARE(w.pages->currentWidget(), w.emptyLabel);
        QVERIFY(w.emptyLabel->text().contains(u"乖宝贝"_s));
        QVERIFY(w.emptyLabel->text().contains(u"还没有学习记录"_s));
        QVERIFY(!w.periodList->isEnabled());
        // Nor was a memory file made by looking.
        QVERIFY(!QFile::exists(m_dir.filePath(u"乖宝贝/memory.sqlite"_s)));
    }

    void thePdfHoldsTheNameAndTheFigures()
    {
        ReportWindow w(deps(0));
        const QString file = m_dir.filePath(u"小明.pdf"_s);
        // The prompter answers the save dialog with this path. The test waits for pdfSaved because
        // saving may finish after click returns.
        m_prompter.files = {file};
        QSignalSpy saved(&w, &ReportWindow::pdfSaved);
        w.pdfButton->click();
        QTRY_COMPARE(saved.size(), 1);
        const QString text = pdfText(file);
        QVERIFY2(text.contains(u"学习报告 — 小明"_s), qPrintable(text));
        QVERIFY2(text.contains(u"熟字 1 个，生字 2 个"_s), qPrintable(text));
        QVERIFY2(text.contains(u"今天该复习"_s), qPrintable(text));
        QVERIFY2(text.contains(u"认识的字"_s), qPrintable(text)); // a chart's title
        QVERIFY(!text.contains(u"火"_s));
    }

    void theEmptyPdfSaysSoKindly()
    {
        ReportWindow w(deps(2));
        const QString file = m_dir.filePath(u"乖宝贝.pdf"_s);
        // savePdf takes the path directly, with no dialog, and returns true once the file is
        // written.
        QVERIFY(w.savePdf(file));
        const QString text = pdfText(file);
        QVERIFY2(text.contains(u"乖宝贝"_s), qPrintable(text));
        QVERIFY2(text.contains(u"还没有学习记录"_s), qPrintable(text));
    }

    // "打印" opens the print dialog without waiting in it; the window goes on meanwhile.
    void printOpensTheDialog()
    {
        ReportWindow w(deps(0));
        w.show();
        w.printButton->click();
        // The dialog is found by its object name among the window's children, and the window stays
        // enabled while the dialog is shown.
        auto *dialog = w.findChild<QPrintDialog *>(u"printDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(w.isEnabled());
        // Rejecting closes the dialog without printing.
        dialog->reject();
    }

    void anUnwritablePdfIsToldToTheParent()
    {
        ReportWindow w(deps(0));
        m_prompter.boxes.clear();
        // A path inside folders that do not exist makes savePdf return false. The message box may
        // come later, hence the wait.
        QVERIFY(!w.savePdf(m_dir.filePath(u"no/such/folder/x.pdf"_s)));
        QTRY_VERIFY(!m_prompter.boxes.isEmpty());
        QVERIFY(m_prompter.boxes.constLast().text.contains(u"PDF 没有保存成功"_s));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
