#pragma once

#include "platform/httpclient.h"

#include <QNetworkAccessManager>

// HTTP and HTTPS through Qt's network access; redirects are not followed, since any answer of
// the server carries its clock.
class QtHttpClient : public HttpClient
{
public:
    void get(const QUrl &url, const Headers &headers, int timeoutMs, QObject *context,
             std::function<void(const Response &)> done) override;

private:
    QNetworkAccessManager m_manager;
};
