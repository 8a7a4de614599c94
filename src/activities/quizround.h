#pragma once

#include "activities/quizdraw.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One run of the quiz through a practice list: one question per character, in list order. In
// pinyin practice the child picks the reading of a shown character, in character practice the
// character of a heard and shown reading.
class QuizRound
{
public:
    enum class Mode { Pinyin, Characters };
    enum class Outcome { Ignored, Wrong, Right };

    struct Question
    {
        QString character;
        QString reading; // the default reading, tone-marked
        int slot = 0; // 1 to 3: where the right answer is
        // The three answers offered, slot 1 first: readings in pinyin practice, characters in
        // character practice.
        std::array<QString, 3> choices;
    };

    QuizRound(const PinyinTable &table, Random &random);

    // A new list starts again at its first character.
    void setList(const QString &list);
    const QString list() const { return m_characters.join(QString()); }

    // Character practice starts again at the first character; pinyin practice goes on where it
    // was.
    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    int position() const { return m_position; } // 1-based
    // True once the position has passed the end of the list.
    bool finished() const { return m_position > m_characters.size(); }

    // Sets the question at the position, moving past characters without a usable reading.
    // False when the list is done.
    bool SetNextQuestion();
    const Question &question() const { return m_question; }

    // The child picked an answer with this text. Right moves the position on; the caller then
    // sets the next question. After the end of the list answers are ignored.
    Outcome answer(QStringView text);
    // The text that counts as right now.
    QString rightAnswer() const;
    // Wrong answers given to the question set last.
    int wrongAnswers() const { return m_wrongAnswers; }

private:
    const PinyinTable &m_table;
    QuizDraw m_draw;
    QStringList m_characters;
    int m_position = 1;
    Mode m_mode = Mode::Pinyin;
    Question m_question;
    int m_wrongAnswers = 0;
};
