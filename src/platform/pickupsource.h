#pragma once

#include <QObject>
#include <QString>

// The screen text capture: watches the pointer and, once it has rested over text for the set
// interval, reports the pointer position in screen pixels, the text around it and the index of
// the character under the pointer in that text. Events arrive on the thread that owns the
// object (the main window's); nothing arrives while the pointer moves, nothing for empty text,
// one event per resting place, and nothing at all after release().
class PickupSource : public QObject
{
    Q_OBJECT
public:
    // The wait a start or interval change of 0 ms or less stands for.
    static constexpr int kDefaultIntervalMs = 500;
    static int effectiveInterval(int intervalMs)
    {
        return intervalMs <= 0 ? kDefaultIntervalMs : intervalMs;
    }

    using QObject::QObject;
    ~PickupSource() override = default;

    // Begins watching with the given rest interval.
    virtual void start(int intervalMs) = 0;
    // A new rest interval for the watching instance.
    virtual void setInterval(int intervalMs) = 0;
    // Stops watching; no event arrives afterwards.
    virtual void release() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    // lLoc: zero-based index (UTF-16 units) of the character under the pointer in sentence.
    void QueryWord(int lCursorX, int lCursorY, const QString &SentenceString, int lLoc);
};
