#pragma once

#include "platform/notifier.h"

#include <QList>

// Records the desktop notifications a test's code sent; the desktop never sees them.
class FakeNotifier : public Notifier
{
public:
    struct Sent
    {
        QString title;
        QString text;
    };
    QList<Sent> sent;

    bool notify(const QString &title, const QString &text) override
    {
        sent.append({title, text});
        return true;
    }
};
