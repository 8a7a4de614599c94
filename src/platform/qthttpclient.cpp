/*
 * Sends one GET per call through the shared access manager and turns the finished reply into a
 * Response handed to done. A single-shot timer aborts the reply when the limit passes and marks
 * it, so the finish handler can report ETIMEDOUT rather than Qt's abort error. Any reply carrying
 * an HTTP status counts as completed, whatever the code. Only failures with no status fill the
 * error fields.
 */
#include "platform/qthttpclient.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <cstring>

void QtHttpClient::get(const QUrl &url, const Headers &headers, int timeoutMs, QObject *context,
                       std::function<void(const Response &)> done)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_manager.get(request);
    // A child of the reply, the timer is deleted with it and cannot fire at a reply that is gone.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply] {
        // Set before abort(), since the finished handler reads the mark to tell a timeout from any
        // other failure.
        reply->setProperty("timedOut", true);
        reply->abort(); // finishes the reply
    });
    const QPointer<QObject> asker(context);
    // A guarded pointer reads null both for no context and for one since destroyed, so whether a
    // context was given is kept apart.
    const bool owned = context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, asker, owned, done = std::move(done)] {
                         // Deferred, since the reply is still emitting finished.
                         reply->deleteLater();
                         Response response;
                         if (reply->property("timedOut").toBool()) {
                             response.errorNumber = ETIMEDOUT;
                             response.errorText = QString::fromLocal8Bit(std::strerror(ETIMEDOUT));
                         } else if (const QVariant status
                                    = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                                    status.isValid()) {
                             response.completed = true;
                             response.status = status.toInt();
                             for (const auto &[name, value] : reply->rawHeaderPairs())
                                 response.headerText += name + ": " + value + "\r\n";
                         } else {
                             response.errorNumber = int(reply->error());
                             response.errorText = reply->errorString();
                         }
                         if (!owned || asker)
                             done(response);
                     });
    limit->start(timeoutMs);
}
