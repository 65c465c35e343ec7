/*
 * A signal handler may call only async-signal-safe functions, so this one just writes a byte to a
 * socket pair; a QSocketNotifier on the other end then runs the callback from the event loop,
 * where ordinary code is allowed.
 */
#include "sygnaly.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kt {

namespace {
int g_para[2] = {-1, -1};

void obsluz(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_para[0], &c, 1);
}
} // namespace

void przechwycSygnalyZakonczenia(std::function<void()> zakoncz) {
    // A second call changes nothing: the first callback stays in place.
    if (g_para[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_para) != 0) return;
    // Owned by the application, so it goes with it at the end of main.
    auto* n = new QSocketNotifier(g_para[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(n, &QSocketNotifier::activated, [zakoncz = std::move(zakoncz)] {
        char c;
        [[maybe_unused]] auto r = ::read(g_para[1], &c, 1);
        zakoncz();
    });
    // Installed last, once the handler has a descriptor to write to.
    struct sigaction sa = {};
    sa.sa_handler = obsluz;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

} // namespace kt
