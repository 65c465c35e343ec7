#include "jedna_instancja.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace kt {

namespace {
const QByteArray kPolecenie = "zakoncz\n";
}

JednaInstancja::JednaInstancja(QString klucz, QObject* parent) : QObject(parent), m_klucz(std::move(klucz)) {}

JednaInstancja::~JednaInstancja() = default;

QString JednaInstancja::kluczDlaUzytkownika(const QString& tytul) {
    QString k;
    for (const QChar c : tytul)
        k += c.isLetterOrNumber() ? c : QLatin1Char('_');
    return k + QLatin1Char('-') + QString::number(getuid());
}

bool JednaInstancja::przejmij(int czekajMs) {
    QDeadlineTimer termin(czekajMs);
    {
        QLocalSocket s;
        s.connectToServer(m_klucz);
        if (s.waitForConnected(1000)) {
            s.write(kPolecenie);
            s.waitForBytesWritten(1000);
            // The old copy closes the connection when its process ends.
            while (s.state() != QLocalSocket::UnconnectedState && !termin.hasExpired())
                s.waitForDisconnected(100);
        }
    }
    // Wait until nobody answers on the name any more, then take it.
    while (!termin.hasExpired()) {
        QLocalSocket s;
        s.connectToServer(m_klucz);
        if (!s.waitForConnected(200)) break;
        s.disconnectFromServer();
        QThread::msleep(50);
    }
    QLocalServer::removeServer(m_klucz);
    m_serwer = new QLocalServer(this);
    m_serwer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_serwer->listen(m_klucz)) return false;
    connect(m_serwer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_serwer->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("zakoncz")) emit koniecZadany();
            });
        }
    });
    return true;
}

} // namespace kt
