#pragma once

#include "platform/httpclient.h"

// HTTP and HTTPS through Qt's network access; redirects are not followed, since any answer of
// the server carries its clock.
class QtHttpClient : public HttpClient
{
public:
    Response get(const QUrl &url, const Headers &headers, int timeoutMs) override;
};
