/*
 * Owns the open child's MemoryStore and the ReviewQueue built on it, both made in open and dropped
 * in close, and turns what the activities report into FSRS ratings handed to the queue. Reports
 * about characters that fail the Han test are dropped. A rating the queue accepts, new settings,
 * or a new day seen by the minute timer is announced through changed().
 */
#include "app/childmemory.h"

#include "platform/clock.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A character worth remembering: one Chinese character, not a letter, digit or mark.
bool isHanzi(const QString &character)
{
    if (character.isEmpty())
        return false;
    // Only the first code point is tested; a length of at most two UTF-16 units lets a character
    // outside the basic plane through as a surrogate pair.
    const char32_t c = character.toUcs4().value(0);
    return character.size() <= 2 && QChar::script(c) == QChar::Script_Han
        && QChar::category(c) == QChar::Letter_Other;
}

} // namespace

ChildMemory::ChildMemory(const Clock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    dayCheck.setInterval(60 * 1000);
    connect(&dayCheck, &QTimer::timeout, this, [this] {
        // m_day moves on only in todayCharacters, so after the date changes, changed() fires every
        // minute until the list is asked for again.
        if (m_store && m_clock.now().date() != m_day)
            Q_EMIT changed();
    });
}

ChildMemory::~ChildMemory() = default;

QString ChildMemory::settingsFile(const QString &userFolder)
{
    // cleanPath drops a trailing slash first, so the parent of "users/a/" is "users" and not
    // "users/a".
    return ReviewSettings::fileIn(QFileInfo(QDir::cleanPath(userFolder)).path());
}

void ChildMemory::open(const QString &userFolder, Prompter *prompter, QWidget *owner)
{
    // Any earlier child's memory is closed first; after a failed open the memory stays closed,
    // with no timer running and no signal sent.
    close();
    const ReviewSettings settings = ReviewSettings::load(settingsFile(userFolder));
    auto store = std::make_unique<MemoryStore>(m_clock, Fsrs(settings.retention));
    const MemoryDatabase::Opening opening = store->open(userFolder);
    switch (opening.outcome) {
    case MemoryDatabase::Outcome::Failed:
        if (prompter)
            prompter->message(kCannotOpen.toString().arg(opening.error), QString(),
                              Prompter::Icon::Warning, owner);
        return;
    case MemoryDatabase::Outcome::SetAside:
        if (prompter)
            prompter->message(kSetAside.toString().arg(QDir::toNativeSeparators(opening.asideFile)),
                              QString(), Prompter::Icon::Warning, owner);
        break;
    case MemoryDatabase::Outcome::Opened:
    case MemoryDatabase::Outcome::Created:
        break;
    }
    m_store = std::move(store);
    m_queue = std::make_unique<ReviewQueue>(*m_store, m_clock, settings.dailyLimit);
    dayCheck.start();
    Q_EMIT opened();
    Q_EMIT changed();
}

void ChildMemory::close()
{
    dayCheck.stop();
    // The queue holds a reference to the store, so it is destroyed first.
    m_queue.reset();
    m_store.reset();
}

bool ChildMemory::isOpen() const
{
    return m_store != nullptr;
}

MemoryStore *ChildMemory::store()
{
    return m_store.get();
}

ReviewQueue *ChildMemory::queue()
{
    return m_queue.get();
}

void ChildMemory::applySettings(const ReviewSettings &settings)
{
    if (!m_store)
        return;
    const ReviewSettings b = settings.bounded();
    m_store->setScheduler(Fsrs(b.retention));
    m_queue->setDailyLimit(b.dailyLimit);
    Q_EMIT changed();
}

QString ChildMemory::todayCharacters()
{
    m_day = m_clock.now().date();
    return m_queue ? m_queue->todayCharacters().join(QString()) : QString();
}

int ChildMemory::dueCount() const
{
    return m_queue ? m_queue->count() : 0;
}

std::optional<Rating> ChildMemory::quizRating(int wrongAnswers, bool answeredRight)
{
    // Two wrong answers give Again even when the question then ended right; one wrong answer and
    // the question left gives Again; no wrong answer and not right gives no rating.
    if (wrongAnswers >= 2)
        return Rating::Again;
    if (answeredRight)
        return wrongAnswers == 0 ? Rating::Good : Rating::Hard;
    return wrongAnswers > 0 ? std::optional(Rating::Again) : std::nullopt;
}

Rating ChildMemory::writingRating(Writing result)
{
    switch (result) {
    case Writing::Passed:
        return Rating::Good;
    case Writing::Failed:
        return Rating::Again;
    case Writing::Learnt:
        return Rating::Easy;
    }
    // Reached only for a value outside the three enumerators.
    return Rating::Good;
}

void ChildMemory::heard(const QString &character)
{
    // A character met today falls due tomorrow at the earliest: today's list stays.
    if (m_queue && isHanzi(character))
        m_queue->met(character);
}

void ChildMemory::quizQuestionEnded(const QString &character, int wrongAnswers, bool answeredRight)
{
    if (const auto rating = quizRating(wrongAnswers, answeredRight))
        rate(character, *rating, ReviewSource::Quiz);
}

void ChildMemory::written(const QString &character, Writing result)
{
    rate(character, writingRating(result), ReviewSource::Writing);
}

void ChildMemory::movedToFamiliar(const QString &character)
{
    rate(character, Rating::Easy, ReviewSource::Reading);
}

void ChildMemory::rate(const QString &character, Rating rating, ReviewSource source)
{
    if (!m_queue || !isHanzi(character))
        return;
    // changed() is emitted only when the queue reports that it took the rating.
    if (m_queue->rated(character, rating, source))
        Q_EMIT changed();
}
