#pragma once

#include "platform/connectivity.h"

#include <QList>

// Answers whatever the test sets and records what was asked.
class FakeConnectivity : public Connectivity
{
public:
    bool online = true;
    QList<QUrl> asked;
    bool reachable(const QUrl &url) override
    {
        asked.append(url);
        return online;
    }
};
