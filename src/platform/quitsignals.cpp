/*
 * Turns quit signals into an event-loop signal through a socket pair: the handler writes the
 * signal number as one byte into one end, and a notifier on the other end emits quitRequested for
 * each byte read.
 */
#include "platform/quitsignals.h"

#include "platform/logging.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int number)
{
    // The write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    // A pipe still open from a live instance leaves this one inactive.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        qCWarning(lcMiroka, "quit signals: no pipe; a kill ends the program without its shutdown");
        return;
    }
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // Handlers revert before the pipe closes, so none writes to a closed descriptor.
    for (int number : kSignals)
        ::signal(number, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitSignals::readPipe()
{
    char byte = 0;
    // The read end is nonblocking, so the loop stops once every queued byte is read.
    while (::read(g_pipe[1], &byte, 1) == 1)
        Q_EMIT quitRequested(int(byte));
}
