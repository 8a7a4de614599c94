#pragma once

#include <QUrl>
#include <functional>

class QObject;

// Whether the network can be reached, asked before a page of the program goes online.
class Connectivity
{
public:
    virtual ~Connectivity() = default;
    // Starts the check and returns; answer runs with the result later (or at once when the
    // address cannot be reached at all). It is dropped when context is destroyed first.
    virtual void checkReachable(const QUrl &url, QObject *context,
                                std::function<void(bool)> answer)
        = 0;
};
