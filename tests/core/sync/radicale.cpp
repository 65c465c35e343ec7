/*
 * Runs Radicale as a child process from a password file and a configuration written into the
 * temporary folder, and reports success once its port accepts connections. When the port is 0, the
 * script's first line of output supplies the number; it is kept after a stop, so a later start
 * asks for the same port.
 */
#include "radicale.h"

#include "wspolne/srodowisko.h"

#include <csignal>

namespace kt::test {

SerwerRadicale::SerwerRadicale() : m_folder(nowyFolder() + QStringLiteral("/radicale-XXXXXX")) {}

SerwerRadicale::~SerwerRadicale() {
    zatrzymaj();
}

bool SerwerRadicale::uruchom() {
    if (dziala()) return true;
    const QString folder = m_folder.path();
    zapiszPlik(folder + QStringLiteral("/uzytkownicy"),
               (kUzytkownik + QLatin1Char(':') + kHaslo + QLatin1Char('\n') + kUzytkownik2 +
                QLatin1Char(':') + kHaslo + QLatin1Char('\n'))
                   .toUtf8());
    zapiszPlik(
        folder + QStringLiteral("/konfiguracja"),
        QStringLiteral(
            "[auth]\ntype = htpasswd\nhtpasswd_filename = %1/uzytkownicy\nhtpasswd_encryption = plain\n"
            "delay = 0\n[storage]\nfilesystem_folder = %1/dane\n[rights]\ntype = owner_only\n"
            "[logging]\nlevel = error\n[web]\ntype = none\n")
            .arg(folder)
            .toUtf8());
    m_proces = std::make_unique<QProcess>();
    // The port is read from standard output below, so messages on standard error must not mix with
    // it.
    m_proces->setProcessChannelMode(QProcess::SeparateChannels);
    m_proces->start(QStringLiteral(KT_PYTHON3),
                    {QStringLiteral(KT_RADICALE_TESTOWY), folder + QStringLiteral("/konfiguracja"),
                     QString::number(m_port)});
    // Nothing needs stopping here: the process never ran, so dziala() stays false and the next
    // start replaces the object.
    if (!m_proces->waitForStarted(10000)) {
        m_blad = QStringLiteral("nie można uruchomić %1: %2").arg(KT_PYTHON3, m_proces->errorString());
        return false;
    }
    if (m_port == 0) {
        if (!m_proces->waitForReadyRead(20000)) {
            m_blad = QStringLiteral("Radicale nie podał portu: %1")
                         .arg(QString::fromUtf8(m_proces->readAllStandardError()));
            zatrzymaj();
            return false;
        }
        m_port = m_proces->readLine().trimmed().toInt();
    }
    if (czekajNaPort(m_port, *m_proces)) return true;
    // Read before zatrzymaj(), which destroys the process object and its unread output.
    m_blad =
        QStringLiteral("Radicale nie słucha: %1").arg(QString::fromUtf8(m_proces->readAllStandardError()));
    zatrzymaj();
    return false;
}

void SerwerRadicale::zatrzymaj() {
    zakonczSerwer(m_proces, SIGTERM);
}

bool SerwerRadicale::dziala() const {
    return m_proces && m_proces->state() == QProcess::Running;
}

} // namespace kt::test
