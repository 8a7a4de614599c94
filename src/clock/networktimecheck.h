#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class QObject;

class Clock;
class Connectivity;
class HttpClient;
class SystemClockSetter;

// "校时": one request to a web server, its Date header read by our own code, turned into the
// chosen zone's local time with the time the request took, and the machine's clock set to it.
class NetworkTimeCheck
{
public:
    static constexpr auto kNoNetwork = u"网络未连接，请连上互联网再操作！";
    static constexpr auto kNoNetworkTitle = u"提示";
    static constexpr auto kTitle = u"网络校时";
    static constexpr auto kError = u"获取网络时间时发生错误，请选择其它网址";
    static constexpr auto kSucceeded = u"校时成功！";
    static constexpr int kTimeoutMs = 10000;

    struct Deps
    {
        Connectivity *network = nullptr;
        HttpClient *http = nullptr;
        SystemClockSetter *setter = nullptr; // null: work out the time, set nothing
        Clock *clock = nullptr;
        int timeoutMs = kTimeoutMs;
    };

    // The server's clock in GMT as the Date header gives it.
    struct ServerTime
    {
        QDate date;
        QTime time;
        QString timeText; // the header's "15:24:58"
    };

    struct Outcome
    {
        enum class Status { NoNetwork, Failed, Succeeded };
        Status status = Status::Failed;
        int errorNumber = 0;
        QString errorText;
        QDateTime newTime; // local time set (or that would be set)
        int delaySeconds = 0;
        QString serverTime; // "15:24:58"
    };

    explicit NetworkTimeCheck(Deps deps) : m_deps(deps) { }

    // The whole check against the typed address with the zone offset in hours. Returns at once;
    // done runs with the outcome (dropped when context is destroyed first).
    void run(const QString &typedAddress, int zoneHours, QObject *context,
             std::function<void(const Outcome &)> done);

    // "http://" goes in front of an address without a scheme; http and https are kept.
    static QString completeAddress(const QString &typed);
    // East: the index (0 to 13); west: minus the index, an index above 12 counting as 12.
    static int zoneOffset(bool east, int index);
    // The date and time after "date:" in the header text (letters in any case), or nothing.
    static std::optional<ServerTime> parseDateHeader(const QByteArray &headerText);
    // Server time plus the zone and the time the request took, as a local date and time.
    static QDateTime localTime(const ServerTime &server, int zoneHours, int delaySeconds);

    // Texts the window shows for an outcome.
    static QString errorMessage(const Outcome &outcome);
    static QString resultLine(const Outcome &outcome); // Label8
    static QString todayLine(const QDate &date); // Label15
    static QString successMessage(const Outcome &outcome);

private:
    Deps m_deps;
};
