#pragma once

#include "platform/connectivity.h"

// The network counts as reachable when a connection to the address's host and port opens
// within the time limit. Pending events run while it waits, so windows keep painting.
class TcpConnectivity : public Connectivity
{
public:
    explicit TcpConnectivity(int timeoutMs = 3000) : m_timeoutMs(timeoutMs) { }
    bool reachable(const QUrl &url) override;

private:
    int m_timeoutMs;
};
