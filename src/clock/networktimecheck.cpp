/*
 * Sets the machine's clock from a web server's Date header. run first asks Connectivity whether
 * the address is reachable, then sends one GET through HttpClient, parses the header with
 * parseDateHeader, and shifts it by the zone and the seconds the request took with localTime. The
 * result goes to SystemClockSetter when one is given. Every failure and the success end by passing
 * an Outcome to done, and the static text helpers turn an Outcome into the window's messages.
 */
#include "clock/networktimecheck.h"

#include "platform/clock.h"
#include "platform/connectivity.h"
#include "platform/httpclient.h"
#include "platform/systemclocksetter.h"

#include <QUrl>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// Turns a month abbreviation in any case into 1–12; anything else gives 0, which makes the date
// invalid, so parsing fails.
int monthOf(QStringView name)
{
    static const char16_t *const kMonths[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                              u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    for (int i = 0; i < 12; ++i)
        if (name.compare(QStringView(kMonths[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

QString clockText(const QTime &time)
{
    return time.toString(u"H:mm:ss"_s);
}

} // namespace

QString NetworkTimeCheck::completeAddress(const QString &typed)
{
    const QString address = typed.trimmed();
    if (address.startsWith(u"http://"_s, Qt::CaseInsensitive)
        || address.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return address;
    return u"http://"_s + address;
}

int NetworkTimeCheck::zoneOffset(bool east, int index)
{
    if (east)
        return index;
    // Example: east index 8 gives +8; west index 13 gives -12.
    return -qMin(index, 12);
}

std::optional<NetworkTimeCheck::ServerTime>
NetworkTimeCheck::parseDateHeader(const QByteArray &headerText)
{
    QString text = QString::fromLatin1(headerText);
    // Without a "date:" the whole text is parsed as the date itself, so a bare date line also
    // works.
    const qsizetype at = text.indexOf(u"date:"_s, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        // Only this header's line: the next header never lends its text.
        qsizetype end = text.indexOf(u'\n', at);
        // 5 is the length of "date:"; the weekday before the comma and the trailing " GMT" are cut
        // next.
        QString line = text.mid(at + 5, end < 0 ? -1 : end - at - 5);
        const qsizetype comma = line.indexOf(u',');
        line = comma >= 0 ? line.mid(comma + 1) : line;
        line = line.trimmed();
        const qsizetype gmt = line.indexOf(u" GMT"_s);
        text = gmt >= 0 ? line.left(gmt) : line;
    }
    // "12 Dec 2011 15:24:58": the date, a space, and eight characters of time.
    if (text.size() < 9 + 8)
        return std::nullopt;
    // The time is the last 8 characters and the date is everything before the separating space,
    // which must sit right before them.
    const QString timeText = text.right(8);
    const QStringList dateParts = text.chopped(9).split(u' ', Qt::SkipEmptyParts);
    const QStringList timeParts = timeText.split(u':');
    if (dateParts.size() != 3 || timeParts.size() != 3 || text[text.size() - 9] != u' ')
        return std::nullopt;
    bool okD = false, okY = false, okH = false, okM = false, okS = false;
    const QDate date(dateParts[2].toInt(&okY), monthOf(dateParts[1]), dateParts[0].toInt(&okD));
    const QTime time(timeParts[0].toInt(&okH), timeParts[1].toInt(&okM), timeParts[2].toInt(&okS));
    if (!okD || !okY || !okH || !okM || !okS || !date.isValid() || !time.isValid())
        return std::nullopt;
    return ServerTime {date, time, timeText};
}

// Example: 23:30:00 GMT with zone +8 and a delay of 2 seconds gives 07:30:02 on the next day.
QDateTime NetworkTimeCheck::localTime(const ServerTime &server, int zoneHours, int delaySeconds)
{
    // Whole-clock arithmetic: the day moves when the zone or the delay crosses midnight.
    const QDateTime shifted = QDateTime(server.date, server.time, Qt::UTC)
                                  .addSecs(qint64(zoneHours) * 3600 + delaySeconds);
    // Rebuilt from the shifted fields without the UTC spec, so it reads as the local clock time.
    return QDateTime(shifted.date(), shifted.time());
}

void NetworkTimeCheck::run(const QString &typedAddress, int zoneHours, QObject *context,
                           std::function<void(const Outcome &)> done)
{
    const QUrl url(completeAddress(typedAddress));
    auto fail = [done](int number, const QString &text) {
        Outcome outcome;
        outcome.status = Outcome::Status::Failed;
        outcome.errorNumber = number;
        outcome.errorText = text;
        done(outcome);
    };
    auto offline = [done] {
        Outcome outcome;
        outcome.status = Outcome::Status::NoNetwork;
        done(outcome);
    };
    if (!m_deps.network) {
        offline();
        return;
    }
    // The dependencies outlive the check's window, which is the context of every answer.
    const Deps deps = m_deps;
    // The callbacks read only the copy deps, never this object's members.
    m_deps.network->checkReachable(url, context, [=](bool reachable) {
        if (!reachable) {
            offline();
            return;
        }
        // Checked only after reachability: a bad address or one without a host fails with EINVAL.
        if (!url.isValid() || url.host().isEmpty())
            return fail(EINVAL, systemError(EINVAL));
        const auto now = [deps] {
            const QDateTime t = deps.clock ? deps.clock->now() : QDateTime::currentDateTime();
            // Example: 10:00:00.900 becomes 10:00:00.
            return t.addMSecs(-t.time().msec()); // to the second
        };
        const QDateTime t0 = now();
        if (!deps.http)
            return fail(ENOSYS, systemError(ENOSYS));
        deps.http->get(
            url,
            {{"If-Modified-Since", "0"}, {"Cache-Control", "no-cache"}, {"Connection", "close"}},
            deps.timeoutMs, context, [=](const HttpClient::Response &response) {
                if (!response.completed)
                    return fail(response.errorNumber, response.errorText);
                const auto server = parseDateHeader(response.headerText);
                if (!server)
                    return fail(EBADMSG, systemError(EBADMSG));
                Outcome outcome;
                // Whole seconds between the truncated readings before and after the request;
                // example: 10:00:00 and 10:00:01 give 1.
                outcome.delaySeconds = int(t0.secsTo(now()));
                outcome.serverTime = server->timeText;
                outcome.newTime = localTime(*server, zoneHours, outcome.delaySeconds);
                // Without a setter the outcome still succeeds, with the time worked out but not
                // applied.
                if (deps.setter) {
                    const SystemClockSetter::Result set = deps.setter->setLocalTime(outcome.newTime);
                    if (!set.ok)
                        return fail(set.errorNumber, set.errorText);
                }
                outcome.status = Outcome::Status::Succeeded;
                done(outcome);
            });
    });
}

QString NetworkTimeCheck::errorMessage(const Outcome &outcome)
{
    // The error number and text follow the fixed message after a blank line.
    return QString::fromUtf16(kError) + u"\r\n\r\n错误原因:"_s
        + QString::number(outcome.errorNumber) + u' ' + outcome.errorText;
}

QString NetworkTimeCheck::resultLine(const Outcome &outcome)
{
    return u"现在时间： "_s + clockText(outcome.newTime.time()) + u"延时："_s
        + QString::number(outcome.delaySeconds) + u"秒 网络时间： "_s + outcome.serverTime;
}

QString NetworkTimeCheck::todayLine(const QDate &date)
{
    return u"今天是:"_s + date.toString(u"yyyy-M-d"_s);
}

QString NetworkTimeCheck::successMessage(const Outcome &outcome)
{
    return QString::fromUtf16(kSucceeded) + u"现在时间： "_s + clockText(outcome.newTime.time());
}
