#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// One web request that waits for its answer: the network time check asks a web server for its
// clock this way. Pending events run while it waits, and it gives up after the time limit.
class HttpClient
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Response
    {
        // True when the server answered (whatever its status); false when the request failed or
        // ran out of time.
        bool completed = false;
        int status = 0;
        // Every header line of the answer, "Name: value" each ended by CR LF.
        QByteArray headerText;
        // Why the request did not complete: the system's error number and its description.
        int errorNumber = 0;
        QString errorText;
    };

    virtual ~HttpClient() = default;
    virtual Response get(const QUrl &url, const Headers &headers, int timeoutMs) = 0;
};
