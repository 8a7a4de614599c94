/*
 * Steps through a character list one question at a time. setList splits the text into characters
 * and goes back to position 1. SetNextQuestion builds the question at the position, with the slot
 * and wrong answers drawn by QuizDraw. answer checks a pick against rightAnswer and moves on only
 * when it is right. The position is 1-based, and finished turns true once it passes the list size,
 * so the caller sets the next question after each Right.
 */
#include "activities/quizround.h"

#include "language/pinyintable.h"
#include "text/gbk.h"

QuizRound::QuizRound(const PinyinTable &table, Random &random)
    : m_table(table), m_draw(table, random)
{
}

void QuizRound::setList(const QString &list)
{
    m_characters.clear();
    for (QStringView c : Gbk::characters(list))
        m_characters.append(c.toString());
    m_position = 1;
}

void QuizRound::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Characters)
        m_position = 1;
}

bool QuizRound::SetNextQuestion()
{
    m_wrongAnswers = 0;
    for (;;) {
        if (finished())
            return false;
        // Every question draws all three numbers, also one whose character is then skipped.
        const int slot = m_draw.drawSlot();
        const int first = m_draw.drawFirstDistance();
        const int second = m_draw.drawSecondDistance();
        const QString character = m_characters.at(m_position - 1);
        const QString reading = m_table.DefaultReading(character);
        // An empty reading, or one of kTooLongReading letters or more, moves the position on and
        // the loop retries; past the end it returns false.
        if (reading.isEmpty() || reading.size() >= QuizDraw::kTooLongReading) {
            ++m_position;
            continue;
        }
        Question q;
        q.character = character;
        q.reading = reading;
        q.slot = slot;
        if (m_mode == Mode::Pinyin) {
            for (int i = 1; i <= 3; ++i)
                q.choices[i - 1] = i == slot ? reading : m_draw.distractorReading(character);
        } else {
            const QString wrong[2] = {m_draw.distractorCharacter(character, first),
                                      m_draw.distractorCharacter(character, second)};
            // The two wrong characters fill the non-slot positions in order: slot 2 gives
            // wrong[0], the character, wrong[1].
            int next = 0;
            for (int i = 1; i <= 3; ++i)
                q.choices[i - 1] = i == slot ? character : wrong[next++];
        }
        m_question = q;
        return true;
    }
}

QString QuizRound::rightAnswer() const
{
    return m_mode == Mode::Pinyin ? m_question.reading : m_question.character;
}

QuizRound::Outcome QuizRound::answer(QStringView text)
{
    if (finished())
        return Outcome::Ignored;
    // A wrong pick counts but leaves the position, so the same question stays.
    if (text != rightAnswer()) {
        ++m_wrongAnswers;
        return Outcome::Wrong;
    }
    ++m_position;
    return Outcome::Right;
}
