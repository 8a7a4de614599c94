#pragma once

#include <QUrl>

// Whether the network can be reached, asked before a page of the program goes online.
class Connectivity
{
public:
    virtual ~Connectivity() = default;
    virtual bool reachable(const QUrl &url) = 0;
};
