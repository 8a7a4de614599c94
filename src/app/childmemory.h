#pragma once

#include "memory/memorystore.h"
#include "memory/reviewqueue.h"
#include "memory/reviewsettings.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class Clock;
class Prompter;
class QWidget;

// The logged-in child's memory of the characters met: the memory file opened once the main
// window has loaded, the day's review queue, and the evidence the activities report (what was
// heard, how a quiz question or a written character went). The windows only say what happened;
// the grades FSRS takes are decided here.
class ChildMemory : public QObject
{
    Q_OBJECT
public:
    static constexpr QStringView kReviewTitle = u"今日复习";
    static constexpr QStringView kSetAside
        = u"复习记录文件已损坏或不是本程序的文件，已另存为：\n%1\n复习记录将重新开始。";
    static constexpr QStringView kCannotOpen = u"复习记录文件打不开，本次不记录复习：\n%1";

    // How a written character went in the writing window.
    enum class Writing { Passed, Failed, Learnt };

    explicit ChildMemory(const Clock &clock, QObject *parent = nullptr);
    ~ChildMemory() override;

    // The parent's review settings for the children beside the one of userFolder.
    static QString settingsFile(const QString &userFolder);

    // Opens <userFolder>/memory.sqlite with the parent's settings from the users' folder above
    // it. A damaged or foreign file is set aside and the parent told, through prompter when
    // there is one (owner: the box's window).
    void open(const QString &userFolder, Prompter *prompter = nullptr, QWidget *owner = nullptr);
    void close();
    bool isOpen() const;

    // Null while no child's memory is open.
    MemoryStore *store();
    ReviewQueue *queue();

    // The parent changed the settings: the scheduler and the day's limit follow at once.
    void applySettings(const ReviewSettings &settings);

    // Looks once a minute whether the day has changed: a new day brings new characters due.
    QTimer dayCheck;

    // The characters to review today, in order, and how many there are; empty while closed.
    QString todayCharacters();
    int dueCount() const;

    // The grade of a quiz question: right at the first try Good, right after one wrong answer
    // Hard; two wrong answers (the last choice left is no knowledge) or a question left after
    // a wrong answer Again. None while the question is still open (not right, not left).
    static std::optional<Rating> quizRating(int wrongAnswers, bool answeredRight);
    static Rating writingRating(Writing result);

public Q_SLOTS:
    // The child heard the character in a lesson: the first time, it enters the memory.
    void heard(const QString &character);
    // A quiz question ended (right, or left) after this many wrong answers.
    void quizQuestionEnded(const QString &character, int wrongAnswers, bool answeredRight);
    void written(const QString &character, ChildMemory::Writing result);
    // A double click in the reading window moved the character to the familiar set.
    void movedToFamiliar(const QString &character);

Q_SIGNALS:
    // The file was opened for a child.
    void opened();
    // What is due today may have changed.
    void changed();

private:
    void rate(const QString &character, Rating rating, ReviewSource source);

    const Clock &m_clock;
    QDate m_day; // the day the list was last given for
    std::unique_ptr<MemoryStore> m_store;
    std::unique_ptr<ReviewQueue> m_queue;
};
