#pragma once

#include "activities/additionbonds.h"
#include "activities/answermark.h"
#include "activities/multiplicationbonds.h"
#include "activities/practiceset.h"
#include "activities/rhymetable.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class Random;
class Speaker;
struct RunState;

// The arithmetic window: the addition and multiplication tables read aloud cell by cell
// ("口诀"), 20 sums of one kind ("练习"), and two number-bond figures with four questions each
// ("加减", "乘除").
class frm_suanshu : public QDialog
{
    Q_OBJECT

public:
    static constexpr QStringView kUserSuffix = u"- 算术";
    static constexpr QStringView kPlay = u"播放口诀";
    static constexpr QStringView kStop = u"停止播放";
    static constexpr QStringView kAdditionRhymes = u"加法口诀";
    static constexpr QStringView kMultiplicationRhymes = u"乘法口诀";
    static constexpr QStringView kBackToMain = u"返回主画面";
    static constexpr int kCellPauseMs = 200;

    frm_suanshu(RunState &state, Speaker &speaker, Random &random, QWidget *parent = nullptr);
    ~frm_suanshu() override;

    // The normal background of a grid cell: the system's menu colour.
    static QColor normalCellColour();

    RhymeTable::Kind rhymeKind() const { return m_rhymeKind; }
    bool stopFlag() const { return m_stop; }
    PracticeSet::Kind practiceKind() const { return m_practiceKind; }
    const QList<PracticeSet::Question> &practiceSet() const { return m_practice; }
    const BondFigure &additionFigure() const { return m_additionFigure; }
    const BondFigure &multiplicationFigure() const { return m_multiplicationFigure; }

    // The controls, by their names.
    QTabWidget *SSTab1 {};
    std::array<QLabel *, 4> Image1 {};
    QPushButton *Command2 {};
    // "口诀"
    QGroupBox *Frame3 {};
    QTableWidget *MSHFlexGrid1 {};
    QTableWidget *MSHFlexGrid2 {};
    QCheckBox *Check1 {};
    QPushButton *Command5 {};
    QPushButton *Command6 {};
    QPushButton *Command7 {};
    // "练习"
    QGroupBox *Frame1 {};
    std::array<QLabel *, 20> Label1 {};
    std::array<QLineEdit *, 20> Text1 {};
    std::array<QLabel *, 20> Label2 {};
    QLabel *Lab_jifen {};
    QLabel *lab_user1 {};
    QGroupBox *Frame2 {};
    std::array<QRadioButton *, 4> Opt_LianXi {};
    std::array<QRadioButton *, 2> Num10_20 {};
    QPushButton *Command1 {};
    // "加减"
    QLabel *Num_s0 {};
    QLabel *Num_s1 {};
    QLabel *Num_s2 {};
    QLabel *Lab_ss0 {};
    QLabel *Lab_ss1 {};
    QLabel *Lab_ss2 {};
    QGroupBox *Frame4 {};
    std::array<QLabel *, 4> lab_ti_before {};
    std::array<QLineEdit *, 4> Num_t_s {};
    std::array<QLabel *, 4> lab_ti_after {};
    std::array<QLabel *, 4> lab_ti_if {};
    QLabel *Lab_jifen2 {};
    QLabel *lab_user2 {};
    QGroupBox *Frame5 {};
    QRadioButton *Option2 {};
    QRadioButton *Option1 {};
    QLineEdit *Text_s {};
    QLabel *Label4 {};
    QPushButton *Command3 {};
    // "乘除"
    std::array<QLabel *, 2> lab_cc0 {};
    std::array<QLabel *, 2> lab_cc1 {};
    std::array<QLabel *, 2> lab_cc2 {};
    QGroupBox *Frame6 {};
    std::array<QLabel *, 4> lab_t_before {};
    std::array<QLineEdit *, 4> t_123 {};
    std::array<QLabel *, 4> lab_t_after {};
    std::array<QLabel *, 4> lab_r {};
    QLabel *Lab_jifen3 {};
    QLabel *lab_user3 {};
    QGroupBox *Frame7 {};
    std::array<QRadioButton *, 3> Opt_cc {};
    QLineEdit *Text2 {};
    QLabel *Label15 {};
    QPushButton *Command4 {};

Q_SIGNALS:
    // Every question of a set has its mark, the first time: right of total were right. drill is
    // "practice" (练习), "addition" (加减) or "multiplication" (乘除).
    void setScored(const QString &drill, int right, int total);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildRhymePage();
    QWidget *buildPracticePage();
    QWidget *buildAdditionPage();
    QWidget *buildMultiplicationPage();

    void BuildAdditionTable();
    void BuildMultiplicationTable();
    void clearGrids();
    void ReadTableAloud();
    void gridCellClicked(QTableWidget *grid, int row, int column);
    void speakCell(const QString &text, std::function<void()> then = {});
    void readNextCell(int run);

    void MakePracticeSet();
    void practiceAnswerChanged(int i);
    void showPracticeScore();

    void NewAdditionFigure();
    void additionAnswerChanged(int i);
    void NewMultiplicationFigure();
    void multiplicationAnswerChanged(int i);

    RunState &m_state;
    Speaker &m_speaker;
    Random &m_random;

    RhymeTable::Kind m_rhymeKind = RhymeTable::Kind::Addition;
    bool m_stop = true;
    int m_tableGeneration = 0; // counts the rebuilds, which replace every cell
    // The reading of the table aloud, a cell at a time.
    int m_readRun = 0; // counts the starts and stops: an old reading never goes on
    RhymeTable::Kind m_readKind {};
    QList<RhymeTable::Step> m_readSteps;
    qsizetype m_readNext = 0;
    int m_readGeneration = 0;

    PracticeSet::Kind m_practiceKind = PracticeSet::Kind::Addition;
    QList<PracticeSet::Question> m_practice;
    std::array<AnswerMark::Mark, 20> m_practiceMarks {};

    AdditionBonds m_additionBonds;
    BondFigure m_additionFigure;
    std::array<AnswerMark::Mark, 4> m_additionMarks {};
    MultiplicationBonds m_multiplicationBonds;
    BondFigure m_multiplicationFigure;
    std::array<AnswerMark::Mark, 4> m_multiplicationMarks {};
    // Whether the set on each page was scored already: a corrected answer is not a new set.
    std::array<bool, 3> m_scored {};
    void scoreWhenComplete(int page, const QString &drill, const QList<AnswerMark::Mark> &marks);
};
