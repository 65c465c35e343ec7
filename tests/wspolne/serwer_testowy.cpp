/*
 * Provides the tests with a small HTTP or HTTPS server, throwaway certificates, a signing key and
 * a wait that keeps events running. A request is collected per socket until its headers are
 * complete, then noted in zadania and answered from the table of set answers. Certificates, key
 * and signed releases come from outside programs, which are slow, so they are made on first use
 * and kept for the whole process. The server works only while an event loop runs, which is what
 * czekaj is for.
 */
#include "serwer_testowy.h"

#include "wspolne/srodowisko.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace kt::test {

// With no port given the system picks a free one, so several servers can run side by side; adres
// reads the number back.
SerwerTestowy::SerwerTestowy(std::optional<QSslConfiguration> tls) : m_tls(std::move(tls)) {
    listen(QHostAddress::LocalHost);
}

// The path follows the port directly, so it must start with a slash.
QUrl SerwerTestowy::adres(const QString& sciezka) const {
    return QUrl(
        QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(serverPort()).arg(sciezka));
}

void SerwerTestowy::incomingConnection(qintptr deskryptor) {
    QTcpSocket* s;
    if (m_tls) {
        auto* ssl = new QSslSocket(this);
        ssl->setSocketDescriptor(deskryptor);
        // The certificate and key must be in place before the encryption starts, as the handshake
        // uses them.
        ssl->setSslConfiguration(*m_tls);
        ssl->startServerEncryption();
        s = ssl;
    } else {
        s = new QTcpSocket(this);
        s->setSocketDescriptor(deskryptor);
    }
    connect(s, &QTcpSocket::readyRead, this, [this, s] { czytaj(s); });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    // Removes the buffer together with its socket; a later socket at the same memory address would
    // otherwise inherit old bytes.
    connect(s, &QObject::destroyed, this, [this, s] { m_bufory.remove(s); });
}

// A request may arrive in pieces, so bytes are gathered until the blank line that ends the
// headers. Until then nothing is answered.
void SerwerTestowy::czytaj(QTcpSocket* s) {
    QByteArray& bufor = m_bufory[s];
    bufor += s->readAll();
    const qsizetype koniec = bufor.indexOf("\r\n\r\n");
    if (koniec < 0) return;
    // "GET /pakiet.deb HTTP/1.1" splits into three parts, of which the second is the path.
    const QList<QByteArray> wiersz = bufor.left(bufor.indexOf("\r\n")).split(' ');
    bufor.remove(0, koniec + 4);
    const QString sciezka = wiersz.size() > 1 ? QString::fromUtf8(wiersz[1]) : QString();
    zadania << sciezka;

    // Paths that were not set get a 404, and the request has been recorded by then, so tests see
    // those too.
    const Odpowiedz o = m_odpowiedzi.value(sciezka, Odpowiedz{404, "brak"});
    QByteArray naglowek = "HTTP/1.1 " + QByteArray::number(o.kod) + (o.kod == 200 ? " OK" : " Blad") + "\r\n";
    naglowek += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    // Without a length the client knows the end of the body only by the closing of the connection,
    // hence "Connection: close" above.
    if (!o.bezDlugosci) naglowek += "Content-Length: " + QByteArray::number(o.cialo.size()) + "\r\n";
    // Extra headers must bring their own line endings, since only the final blank line is added
    // after them.
    naglowek += o.naglowki;
    s->write(naglowek + "\r\n");
    if (o.wstrzymajWPolowie) {
        // The end of the half comes a moment later: Qt reports progress at most every 100 ms.
        const qsizetype polowa = o.cialo.size() / 2;
        // For 288890 bytes the half is 144445: 144345 go out now, 100 after the pause and the
        // other 144445 on dokoncz. The body needs at least 200 bytes, or this cut would be
        // negative.
        s->write(o.cialo.left(polowa - 100));
        // The socket is the timer's context, so the write is dropped if the socket is deleted
        // first.
        QTimer::singleShot(300, s, [s, reszta = o.cialo.mid(polowa - 100, 100)] { s->write(reszta); });
        m_wstrzymane.append({s, o.cialo.mid(polowa)});
        return;
    }
    s->write(o.cialo);
    s->disconnectFromHost();
}

// Sends the held halves and closes. It must come after the delayed 100 bytes, or the body would
// arrive out of order. A second call finds an empty list and does nothing.
void SerwerTestowy::dokoncz() {
    for (auto& [s, reszta] : m_wstrzymane)
        if (s) {
            s->write(reszta);
            s->disconnectFromHost();
        }
    m_wstrzymane.clear();
}

// Returns the standard output, or nothing if the program fails, can't start or runs past 30
// seconds. A quiet success is empty too, so callers look at the files it should have made.
QByteArray uruchom(const QString& program, const QStringList& argumenty, const QStringList& srodowisko) {
    QProcess p;
    if (!srodowisko.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Entries are split at the first equals sign only: "A=b=c" sets A to "b=c".
        for (const QString& zmienna : srodowisko)
            env.insert(zmienna.section('=', 0, 0), zmienna.section('=', 1));
        p.setProcessEnvironment(env);
    }
    p.start(program, argumenty);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

const Certyfikaty& Certyfikaty::wspolne() {
    // The order is fixed: the CA and the server's request must exist before the CA can sign the
    // request. The keys get no passphrase, so they can be read without asking.
    static const Certyfikaty c = [] {
        const QString f = nowyFolder() + QLatin1Char('/');
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        uruchom("openssl",
                QStringList{"req", "-x509"} + ec +
                    QStringList{"-keyout", f + "ca.key", "-out", f + "ca.pem", "-days", "2", "-subj",
                                "/CN=Kalendarz Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        uruchom("openssl", QStringList{"req"} + ec +
                               QStringList{"-keyout", f + "serwer.key", "-out", f + "serwer.csr", "-subj",
                                           "/CN=127.0.0.1"});
        // Clients compare the address they connect to with this list, so the loopback address has
        // to be in it.
        zapiszPlik(f + "ext.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                  "extendedKeyUsage=serverAuth\nkeyUsage=digitalSignature\n");
        uruchom("openssl",
                {"x509", "-req", "-in", f + "serwer.csr", "-CA", f + "ca.pem", "-CAkey", f + "ca.key",
                 "-CAcreateserial", "-days", "2", "-out", f + "serwer.pem", "-extfile", f + "ext.cnf"});
        Certyfikaty w;
        w.ca = QSslCertificate(czytajPlik(f + "ca.pem"));
        w.serwer = QSslCertificate(czytajPlik(f + "serwer.pem"));
        w.klucz = QSslKey(czytajPlik(f + "serwer.key"), QSsl::Ec);
        return w;
    }();
    return c;
}

const KluczTestowy& KluczTestowy::wspolny() {
    static const KluczTestowy k = [] {
        KluczTestowy w;
        w.folder = nowyFolder() + QStringLiteral("/klucz");
        uruchom(QStringLiteral(KT_ZRODLA "/tools/podpisz_wydanie.sh"),
                {QStringLiteral("--nowy-klucz"), w.folder});
        w.publiczny = czytajPlik(w.folder + QStringLiteral("/klucz_aktualizacji.pem"));
        return w;
    }();
    return k;
}

std::pair<QByteArray, QByteArray> KluczTestowy::wydanie(const QByteArray& pakiet,
                                                        const QString& wersja) const {
    // The script runs openssl several times: each release is signed once per process.
    static QHash<QByteArray, std::pair<QByteArray, QByteArray>> podpisane;
    // The checksum always takes 32 bytes, so the version after it can't be confused with it. The
    // same package under "4,8" and "4.8" is signed twice.
    const QByteArray klucz = QCryptographicHash::hash(pakiet, QCryptographicHash::Sha256) + wersja.toUtf8();
    if (const auto it = podpisane.constFind(klucz); it != podpisane.cend()) return *it;
    const QString p = nowyFolder() + QStringLiteral("/pakiet.deb");
    zapiszPlik(p, pakiet);
    // The script leaves the description and the signature beside the package, from where they are
    // read below.
    uruchom(QStringLiteral(KT_ZRODLA "/tools/podpisz_wydanie.sh"),
            {folder + QStringLiteral("/klucz_prywatny.pem"), wersja, p},
            {QStringLiteral("KT_KLUCZ_AKTUALIZACJI=") + folder + QStringLiteral("/klucz_aktualizacji.pem")});
    return podpisane[klucz] = {czytajPlik(p + QStringLiteral(".wydanie")),
                               czytajPlik(p + QStringLiteral(".wydanie.sig"))};
}

// The settings in o apply to the package alone; description and signature are always answered with
// 200.
void KluczTestowy::opublikuj(SerwerTestowy& s, const QString& sciezka, const QByteArray& pakiet, Odpowiedz o,
                             const QString& wersja) const {
    const auto [opis, podpis] = wydanie(pakiet, wersja);
    o.cialo = pakiet;
    s.ustaw(sciezka, o);
    s.ustaw(sciezka + QStringLiteral(".wydanie"), {200, opis});
    s.ustaw(sciezka + QStringLiteral(".wydanie.sig"), {200, podpis});
}

QSslConfiguration konfiguracjaSerwera(bool tylkoStary) {
    const Certyfikaty& c = Certyfikaty::wspolne();
    QSslConfiguration k = QSslConfiguration::defaultConfiguration();
    k.setLocalCertificate(c.serwer);
    k.setPrivateKey(c.klucz);
    // The server asks its clients for no certificate.
    k.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (tylkoStary) {
        k.setProtocol(QSsl::AnyProtocol);
        k.setBackendConfigurationOption("MinProtocol", "TLSv1");
        k.setBackendConfigurationOption("MaxProtocol", "TLSv1.1");
        k.setBackendConfigurationOption("CipherString", "DEFAULT@SECLEVEL=0");
    }
    return k;
}

// Checks the condition at once, then every 5 ms while events are handled, and a last time at the
// end. It is called repeatedly, so it should change nothing. With one that stays false, this is a
// pause of ms during which events still run.
bool czekaj(const std::function<bool()>& warunek, int ms) {
    if (warunek()) return true;
    QDeadlineTimer termin(ms);
    QEventLoop petla;
    QTimer zegar;
    QObject::connect(&zegar, &QTimer::timeout, &petla, [&] {
        if (warunek() || termin.hasExpired()) petla.quit();
    });
    zegar.start(5);
    petla.exec();
    return warunek();
}

} // namespace kt::test
