#pragma once

#include "platform/connectivity.h"

// The network counts as reachable when a connection to the address's host and port opens
// within the time limit. Nothing waits: the socket's own signals answer.
class TcpConnectivity : public Connectivity
{
public:
    explicit TcpConnectivity(int timeoutMs = 3000) : m_timeoutMs(timeoutMs) { }
    void checkReachable(const QUrl &url, QObject *context,
                        std::function<void(bool)> answer) override;

private:
    int m_timeoutMs;
};
