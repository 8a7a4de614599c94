#pragma once

#include <QString>

// A desktop notification: a title and a short text that the desktop shows by itself, beside
// the program's own windows, and keeps in its list of messages.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // Hands the notification over without waiting for the desktop; false when there is no one
    // to hand it to. The text is plain: nothing in it is read as markup.
    virtual bool notify(const QString &title, const QString &text) = 0;
};
