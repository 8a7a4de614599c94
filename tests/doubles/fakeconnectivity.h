#pragma once

#include "platform/connectivity.h"

#include <QList>

// Answers at once whatever the test sets and records what was asked.
class FakeConnectivity : public Connectivity
{
public:
    bool online = true;
    QList<QUrl> asked;
    void checkReachable(const QUrl &url, QObject *, std::function<void(bool)> answer) override
    {
        asked.append(url);
        answer(online);
    }
};
