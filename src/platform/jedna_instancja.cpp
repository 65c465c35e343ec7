#include "jedna_instancja.h"

#include "gniazdo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <csignal>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace kt {

namespace {
const QByteArray kPolecenie = "zakoncz\n";

struct Rozmowca {
    pid_t pid = 0;
    uid_t uid = static_cast<uid_t>(-1);
};

// Who is at the other end of a local socket, as the kernel knows it.
Rozmowca rozmowca(const QLocalSocket& s) {
    Rozmowca r;
    ucred c{};
    socklen_t dl = sizeof c;
    if (getsockopt(static_cast<int>(s.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &c, &dl) == 0) {
        r.pid = c.pid;
        r.uid = c.uid;
    }
    return r;
}

bool zyje(pid_t pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

// Ends a copy that did not end when asked: SIGTERM, then SIGKILL after a short grace.
void zakonczProces(pid_t pid) {
    if (pid <= 0 || pid == getpid()) return;
    ::kill(pid, SIGTERM);
    QDeadlineTimer laska(3000);
    while (zyje(pid) && !laska.hasExpired())
        QThread::msleep(50);
    if (zyje(pid)) ::kill(pid, SIGKILL);
}
} // namespace

JednaInstancja::JednaInstancja(QString sciezka, QObject* parent)
    : QObject(parent), m_sciezka(std::move(sciezka)) {}

JednaInstancja::~JednaInstancja() = default;

QString JednaInstancja::sciezkaGniazda() {
    return kt::sciezkaGniazda();
}

bool JednaInstancja::czyDziala(const QString& sciezka) {
    return kopiaSlucha(sciezka);
}

bool JednaInstancja::przejmij(int czekajMs) {
    QDeadlineTimer termin(czekajMs);
    {
        QLocalSocket s;
        s.connectToServer(m_sciezka);
        if (s.waitForConnected(1000)) {
            const Rozmowca stary = rozmowca(s);
            // Only a copy of the same user is asked, and ended.
            if (stary.uid == getuid()) {
                s.write(kPolecenie);
                s.waitForBytesWritten(1000);
                // The old copy closes the connection when its process ends.
                while (s.state() != QLocalSocket::UnconnectedState && !termin.hasExpired())
                    s.waitForDisconnected(100);
                if (s.state() != QLocalSocket::UnconnectedState) {
                    s.abort();
                    zakonczProces(stary.pid);
                }
            }
        }
    }
    QLocalServer::removeServer(m_sciezka);
    m_serwer = new QLocalServer(this);
    m_serwer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_serwer->listen(m_sciezka)) return false;
    connect(m_serwer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_serwer->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (rozmowca(*s).uid != getuid()) {
                s->abort();
                continue;
            }
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("zakoncz")) emit koniecZadany();
            });
        }
    });
    return true;
}

} // namespace kt
