#include "jedna_instancja.h"

#include "blokada_instancji.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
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

const QString kNieOdpowiada = QStringLiteral(
    "Program Kalendarz & Terminolik nie może wystartować: jego poprzednia kopia albo polecenie "
    "datolik (np. --importuj) wciąż pracuje na danych i nie odpowiada. Spróbuj ponownie za chwilę.");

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

JednaInstancja::JednaInstancja(QObject* parent) : QObject(parent) {
    if (const std::optional<QString> folder = folderInstancji(&m_blad)) m_folder = *folder;
}

JednaInstancja::JednaInstancja(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder) {}

JednaInstancja::~JednaInstancja() {
    // The socket goes before the lock: the next owner may bind it as soon as the lock is free.
    delete m_serwer;
}

bool JednaInstancja::czyDziala(const QString& folder) {
    return blokadaZajeta(folder);
}

JednaInstancja::Wynik JednaInstancja::przejmij(int czekajMs, const std::function<bool()>& przerwano) {
    if (m_folder.isEmpty()) return Wynik::Blad;
    m_blokada = std::make_unique<BlokadaInstancji>(m_folder);
    const QString gniazdo = QDir(m_folder).filePath(QString::fromLatin1(kNazwaGniazda));
    QDeadlineTimer termin(czekajMs);
    // The connection to the copy asked to end stays open: that copy's end closes it.
    QLocalSocket polaczenie;
    pid_t zapytany = 0;
    bool zakonczony = false;
    for (;;) {
        if (m_blokada->zajmij()) {
            if (!sluchaj())
                qWarning("Kalendarz & Terminolik: no listening on %s; a later start cannot reach this copy",
                         qPrintable(gniazdo));
            return Wynik::Wlasciciel;
        }
        if (!m_blokada->blad().isEmpty()) {
            m_blad = QStringLiteral("Nie można bezpiecznie sprawdzić, czy program już działa: %1.")
                         .arg(m_blokada->blad());
            return Wynik::Blad;
        }
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        if (przerwano && przerwano()) return Wynik::Przerwany;

        if (polaczenie.state() == QLocalSocket::UnconnectedState) {
            // Between two owners nobody listens for a moment; the socket of a killed copy refuses.
            polaczenie.connectToServer(gniazdo);
            if (polaczenie.waitForConnected(200)) {
                const Rozmowca r = rozmowca(polaczenie);
                if (r.uid != ::geteuid() || r.pid <= 0) {
                    polaczenie.abort();
                } else if (zapytany == 0) {
                    zapytany = r.pid;
                    polaczenie.write(kPolecenie);
                    polaczenie.waitForBytesWritten(1000);
                } else if (r.pid != zapytany) {
                    // The copy asked to end is gone and another new start took its place: that
                    // one is the fresh copy.
                    polaczenie.abort();
                    return Wynik::Ustapil;
                }
            } else {
                polaczenie.abort();
                QThread::msleep(20);
            }
        } else {
            polaczenie.waitForDisconnected(20);
        }

        if (termin.hasExpired()) {
            if (zapytany == 0 || zakonczony) {
                m_blad = kNieOdpowiada;
                return Wynik::Blad;
            }
            polaczenie.abort();
            zakonczProces(zapytany);
            zakonczony = true;
            termin.setRemainingTime(2000);
        }
    }
}

bool JednaInstancja::sluchaj() {
    const QString gniazdo = QDir(m_folder).filePath(QString::fromLatin1(kNazwaGniazda));
    // Left by a copy that was killed; only the lock's holder ever touches it.
    QLocalServer::removeServer(gniazdo);
    m_serwer = new QLocalServer(this);
    m_serwer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_serwer->listen(gniazdo)) return false;
    connect(m_serwer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_serwer->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (rozmowca(*s).uid != ::geteuid()) {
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
