#pragma once

#include "learningreport.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class Clock;
class Prompter;
class QChartView;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class Speaker;

// The parent's window "学习报告": one child at a time, chosen in the list at the top, with the
// charts of what the child knows, the time spent and the weekly rates, the characters due today
// and the hardest ones (a click plays each), and the report printed or saved as a PDF. It reads
// each child's memory file for itself, read-only, whoever is logged in.
class ReportWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr auto kTitle = u"学习报告";
    static constexpr auto kChild = u"孩子：";
    static constexpr auto kPeriod = u"曲线：";
    static constexpr auto kPrint = u"打印";
    static constexpr auto kSavePdf = u"保存为PDF";
    static constexpr auto kDue = u"今天该复习的字（点一下听读音）";
    static constexpr auto kNoDue = u"今天没有要复习的字。";
    static constexpr auto kHardest = u"最难记的字（点一下听读音）";
    static constexpr auto kNotSaved = u"PDF 没有保存成功：";
    static constexpr auto kUnreadable = u"这个孩子的学习记录打不开：";

    struct Child
    {
        QString name;
        QString folder; // the child's user folder, which holds memory.sqlite
    };
    struct Deps
    {
        QList<Child> children;
        int current = 0; // the child shown first: the one logged in
        const Clock *clock = nullptr;
        Speaker *speaker = nullptr; // plays a character's syllable; none: silent
        Prompter *prompter = nullptr; // the save dialog and the messages
    };

    explicit ReportWindow(Deps deps, QWidget *parent = nullptr);
    ~ReportWindow() override;

    const LearningReport &report() const { return m_report; }

    // Shows the report of the child at index in the list.
    void showChild(int index);
    void setPeriod(LearningReport::Period period);

    // Writes the report shown as a PDF file; false (and a message) when it cannot.
    bool savePdf(const QString &file);

    QComboBox *childList = nullptr;
    QComboBox *periodList = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *pdfButton = nullptr;
    QStackedWidget *pages = nullptr; // the empty page or the charts
    QLabel *emptyLabel = nullptr;
    QLabel *summaryLabel = nullptr;
    QList<QChartView *> charts; // known, minutes, rates, arithmetic
    QWidget *dueRow = nullptr;
    QWidget *hardestRow = nullptr;

Q_SIGNALS:
    void pdfSaved(const QString &file);
    void printed();

private:
    void build();
    void fill();
    void fillCharacters(QWidget *row, const QList<LearningReport::Character> &characters,
                        const QString &none);
    void print();
    void askPdfFile();

    Deps m_deps;
    LearningReport m_report;
    LearningReport::Period m_period = LearningReport::Period::Day;
    std::unique_ptr<QPrinter> m_printer;
};
