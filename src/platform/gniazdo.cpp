/*
 * Finds the program's Unix socket from the environment and probes it with plain POSIX calls, so a
 * caller gets a yes or no without an event loop; a failure at any step before the peer is
 * identified reads as no.
 */
#include "gniazdo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kt {

QString sciezkaGniazda() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("kalendarz-terminolik.sock"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kalendarz-terminolik-%1.sock").arg(getuid()));
}

bool kopiaSlucha(const QString& sciezka) {
    const QByteArray plik = QFile::encodeName(sciezka);
    sockaddr_un adres{};
    adres.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which the zeroed struct supplies: with the
    // 108 bytes of sun_path on Linux, 107 fit and 108 are refused.
    if (plik.isEmpty() || size_t(plik.size()) >= sizeof adres.sun_path) return false;
    std::memcpy(adres.sun_path, plik.constData(), size_t(plik.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    bool jest = false;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) == 0) {
        // Only a copy of the same user counts.
        ucred c{};
        socklen_t dl = sizeof c;
        jest = getsockopt(s, SOL_SOCKET, SO_PEERCRED, &c, &dl) == 0 && c.uid == getuid();
    }
    ::close(s);
    return jest;
}

} // namespace kt
