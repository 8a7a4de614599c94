// miroka-tool network-time ADDRESS ZONE: the whole network time check against a web server,
// with the zone as hours east (+8) or west (-5) of Greenwich; prints the local date and time
// the check would set ("YYYY-MM-DD HH:MM:SS"). The machine's clock is never set.

#include "../common/commandregistry.h"
#include "clock/networktimecheck.h"
#include "platform/qthttpclient.h"
#include "platform/systemclock.h"
#include "platform/tcpconnectivity.h"

#include <QEventLoop>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

int networkTime(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2) {
        err << "usage: network-time ADDRESS ZONE\n";
        return 2;
    }
    bool ok = false;
    const int zone = args[1].toInt(&ok);
    if (!ok || zone < -12 || zone > 13) {
        err << "network-time: the zone is a whole number of hours from -12 to +13\n";
        return 2;
    }
    TcpConnectivity network;
    QtHttpClient http;
    SystemClock clock;
    NetworkTimeCheck check({&network, &http, nullptr, &clock, NetworkTimeCheck::kTimeoutMs});
    // The companion has nothing else to do meanwhile: it waits for the check's answer here.
    std::optional<NetworkTimeCheck::Outcome> answered;
    QEventLoop wait;
    check.run(args[0], zone, nullptr, [&](const NetworkTimeCheck::Outcome &result) {
        answered = result;
        wait.quit();
    });
    if (!answered)
        wait.exec();
    const NetworkTimeCheck::Outcome outcome = *answered;
    switch (outcome.status) {
    case NetworkTimeCheck::Outcome::Status::NoNetwork:
        err << QString::fromUtf16(NetworkTimeCheck::kNoNetwork) << '\n';
        return 1;
    case NetworkTimeCheck::Outcome::Status::Failed:
        err << NetworkTimeCheck::errorMessage(outcome).replace(u"\r\n"_s, u"\n"_s) << '\n';
        return 1;
    case NetworkTimeCheck::Outcome::Status::Succeeded:
        break;
    }
    out << outcome.newTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) << '\n';
    return 0;
}

const CommandRegistry::Add kNetworkTime({u"network-time"_s, u"ADDRESS ZONE"_s, networkTime});

} // namespace
