#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

class QObject;

// One web request: the network time check asks a web server for its clock this way. It returns
// at once; the response arrives later, or a failure once the time limit has passed.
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
    // done is dropped when context is destroyed before the answer.
    virtual void get(const QUrl &url, const Headers &headers, int timeoutMs, QObject *context,
                     std::function<void(const Response &)> done)
        = 0;
};
