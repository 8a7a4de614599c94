#include "platform/qthttpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cerrno>
#include <cstring>

HttpClient::Response QtHttpClient::get(const QUrl &url, const Headers &headers, int timeoutMs)
{
    Response response;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (timedOut) {
        reply->abort();
        response.errorNumber = ETIMEDOUT;
        response.errorText = QString::fromLocal8Bit(std::strerror(ETIMEDOUT));
    } else {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            response.completed = true;
            response.status = status.toInt();
            for (const auto &[name, value] : reply->rawHeaderPairs())
                response.headerText += name + ": " + value + "\r\n";
        } else {
            response.errorNumber = int(reply->error());
            response.errorText = reply->errorString();
        }
    }
    delete reply;
    return response;
}
