#pragma once

#include "activities/quizround.h"

#include <QDialog>
#include <QPoint>
#include <array>
#include <functional>

class Prompter;
class QLabel;
class QPushButton;
class QRadioButton;
class Random;
class SoundStore;
class Speaker;
struct RunState;

// The quiz ("练一练"): one question per character of the new or the familiar set. In pinyin
// practice the child picks the reading of the shown character, in character practice the
// character of the heard reading; "×" lets the child try again, "√" moves on.
class frm_ShiTi1 : public QDialog
{
    Q_OBJECT

public:
    static constexpr QStringView kCaption = u"练习测试";
    static constexpr QStringView kTitle = u"练一练";
    static constexpr QStringView kUserSuffix = u"- 试题";
    static constexpr QStringView kAllDone = u"已完成所有作业";
    static constexpr QStringView kDone = u"完成";
    static constexpr QStringView kNewSet = u"生字";
    static constexpr QStringView kFamiliarSet = u"熟字";
    static constexpr QStringView kReviewSet = u"复习";
    static constexpr QStringView kPinyinPractice = u"练习拼音";
    static constexpr QStringView kCharacterPractice = u"练习汉字";
    static constexpr QStringView kByStrokes = u"按笔画学习";
    static constexpr QStringView kBackToMain = u"返回主画面";
    static constexpr QStringView kFullScreen = u"全屏";
    static constexpr QStringView kLeaveFullScreen = u"退出全屏";

    frm_ShiTi1(RunState &state, const PinyinTable &table, SoundStore &store, Speaker &speaker,
               Prompter &prompter, Random &random, QWidget *parent = nullptr);

    const QuizRound &round() const { return m_round; }
    // The question's syllable still plays: its choices show once it has.
    bool choicesPending() const { return m_choicesPending; }

    // The controls, by their names.
    QLabel *Label1;
    QLabel *lab_user;
    QLabel *Image1;
    QLabel *Image2;
    QLabel *Image3;
    QLabel *Image4;
    std::array<QLabel *, 4> zi_xs;
    std::array<QLabel *, 4> py_xs;
    QLabel *duicuo;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Com_bihua;
    QPushButton *Command3; // 复习: shown once there is a review to draw from
    std::array<QRadioButton *, 2> Option1;

    // Where the "复习" list comes from: the characters due today, in order. Until it is set the
    // button stays hidden.
    void setReviewList(std::function<QString()> reviewList);

Q_SIGNALS:
    // A question ended: answered right after wrongAnswers wrong ones, or left unanswered (a new
    // list or mode, the window closed) after a wrong answer; said once per question, and at
    // the second wrong answer, since the last choice left then shows nothing of what is known.
    void questionEnded(const QString &character, int wrongAnswers, bool answeredRight);
    // The window's own full-screen mode: the display to 800 × 600, and back to the recorded mode.
    void fullScreenDisplayRequested();
    void displayRestoreRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SetNextQuestion();
    void showChoices();
    void answerClicked(QLabel *label);
    void questionClicked();
    void choosePinyinPractice();
    void chooseCharacterPractice();
    enum class List { New, Familiar, Review };
    void chooseList(List list);
    // The question set last is left: said as ended when it had a wrong answer.
    void leaveQuestion();
    void playReading(const QString &reading);
    bool mayDrag() const;

    RunState &m_state;
    SoundStore &m_store;
    Speaker &m_speaker;
    Prompter &m_prompter;
    QuizRound m_round;
    QPoint m_dragOffset;
    bool m_dragging = false;
    int m_question = 0; // counts the questions set
    bool m_choicesPending = false; // the question's syllable plays; its choices come after it
    std::function<QString()> m_reviewList;
    QString m_asked; // the character of the question set last, until it is said as ended
};
