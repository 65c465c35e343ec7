#include "radicale.h"

#include "wspolne/srodowisko.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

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
    m_proces->setProcessChannelMode(QProcess::SeparateChannels);
    m_proces->start(QStringLiteral(KT_PYTHON3),
                    {QStringLiteral(KT_RADICALE_TESTOWY), folder + QStringLiteral("/konfiguracja"),
                     QString::number(m_port)});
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
    // Listening once a connection is accepted.
    for (int i = 0; i < 400; ++i) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
        if (s.waitForConnected(100)) return true;
        if (m_proces->state() != QProcess::Running) break;
        QEventLoop petla;
        QTimer::singleShot(25, &petla, &QEventLoop::quit);
        petla.exec();
    }
    m_blad =
        QStringLiteral("Radicale nie słucha: %1").arg(QString::fromUtf8(m_proces->readAllStandardError()));
    zatrzymaj();
    return false;
}

void SerwerRadicale::zatrzymaj() {
    if (!m_proces) return;
    if (m_proces->state() != QProcess::NotRunning) {
        zakonczProces(*m_proces);
        if (!m_proces->waitForFinished(5000)) {
            m_proces->kill();
            m_proces->waitForFinished(2000);
        }
    }
    m_proces.reset();
}

bool SerwerRadicale::dziala() const {
    return m_proces && m_proces->state() == QProcess::Running;
}

QUrl SerwerRadicale::adres(const QString& sciezka) const {
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(m_port);
    u.setPath(sciezka);
    return u;
}

QUrl SerwerRadicale::nowyKalendarz(const QString& uzytkownik) {
    const QUrl u = adres(QStringLiteral("/%1/kalendarz-%2/").arg(uzytkownik).arg(++m_kalendarze));
    const QByteArray cialo =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:mkcalendar xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:set><d:prop><d:displayname>Kalendarz " +
        QByteArray::number(m_kalendarze) + "</d:displayname></d:prop></d:set></c:mkcalendar>";
    wyslij("MKCALENDAR", u, cialo, {{"Content-Type", "application/xml"}}, uzytkownik);
    return u;
}

OdpowiedzTestowa SerwerRadicale::wyslij(const QByteArray& metoda, const QUrl& url, const QByteArray& cialo,
                                        const QList<QPair<QByteArray, QByteArray>>& naglowki,
                                        const QString& uzytkownik) {
    QNetworkAccessManager siec;
    QNetworkRequest req(url);
    req.setRawHeader("Authorization",
                     "Basic " + (uzytkownik + QLatin1Char(':') + kHaslo).toUtf8().toBase64());
    for (const auto& [n, w] : naglowki)
        req.setRawHeader(n, w);
    QNetworkReply* r = siec.sendCustomRequest(req, metoda, cialo);
    QEventLoop petla;
    QObject::connect(r, &QNetworkReply::finished, &petla, &QEventLoop::quit);
    QTimer::singleShot(20000, &petla, &QEventLoop::quit);
    petla.exec();
    OdpowiedzTestowa o;
    o.kod = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    o.cialo = r->readAll();
    o.etag = r->rawHeader("ETag");
    delete r;
    return o;
}

QList<QPair<QString, QByteArray>> SerwerRadicale::obiekty(const QUrl& kalendarz, const QString& uzytkownik) {
    const QByteArray zapytanie =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:calendar-query xmlns:d=\"DAV:\" "
        "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:getetag/><c:calendar-data/></d:prop>"
        "<c:filter><c:comp-filter name=\"VCALENDAR\"/></c:filter></c:calendar-query>";
    const OdpowiedzTestowa o = wyslij("REPORT", kalendarz, zapytanie,
                                      {{"Depth", "1"}, {"Content-Type", "application/xml"}}, uzytkownik);
    QList<QPair<QString, QByteArray>> wynik;
    for (const ZasobDav& z : czytajMultistatus(o.cialo).zasoby)
        if (!z.dane.isEmpty()) wynik << qMakePair(sciezkaZasobu(kalendarz, z.href), z.dane);
    return wynik;
}

PolaczenieDav SerwerRadicale::polaczenie(const QUrl& a, const QString& uzytkownik) const {
    PolaczenieDav p;
    p.adres = a;
    p.uzytkownik = uzytkownik;
    p.haslo = kHaslo;
    p.limitCzasuMs = 10000;
    p.proby = 2;
    p.przerwaMs = 50;
    return p;
}

QByteArray zdarzenieTelefonu(const QByteArray& uid, const QByteArray& wlasciwosci) {
    QByteArray t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Telefon//PL\r\nBEGIN:VEVENT\r\nUID:" + uid +
                   "\r\nDTSTAMP:20250301T120000Z\r\n" + wlasciwosci;
    if (!t.endsWith("\r\n")) t += "\r\n";
    return t + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace kt::test
