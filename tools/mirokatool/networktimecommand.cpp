// miroka-tool network-time ADDRESS ZONE: the whole network time check against a web server,
// with the zone as hours east (+8) or west (-5) of Greenwich; prints the local date and time
// the check would set ("YYYY-MM-DD HH:MM:SS"). The machine's clock is never set.

#include "../common/commandregistry.h"
#include "clock/networktimecheck.h"
#include "platform/qthttpclient.h"
#include "platform/systemclock.h"
#include "platform/tcpconnectivity.h"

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
    const auto outcome = check.run(args[0], zone);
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
