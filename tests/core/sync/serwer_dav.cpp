/*
 * Plays a CalDAV server over plain HTTP for one calendar kept in a map. A new connection is wired
 * to czytaj, which gathers bytes per socket until a request is whole, records it and passes it to
 * odpowiedz; the result goes out through wyslij, which then closes the connection. A hook or the
 * login check can answer before the calendar does. The counter m_wersja gives each object stored
 * by dodaj its ETag and the collection its ctag, so a client sees such a change through either.
 */
#include "serwer_dav.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace kt::test {

namespace {

const QString kKolekcja = QStringLiteral("/cal/");

// Bytes as XML text, invalid UTF-8 left as it is.
QByteArray tekstXml(const QByteArray& b) {
    QByteArray w;
    w.reserve(b.size() + b.size() / 8);
    // An XML parser turns a plain CR LF into LF, so CR is written as a character reference;
    // otherwise the calendar data would reach the client with other line ends than were stored.
    for (const char c : b) {
        if (c == '&')
            w += "&amp;";
        else if (c == '<')
            w += "&lt;";
        else if (c == '>')
            w += "&gt;";
        else if (c == '\r')
            w += "&#13;";
        else
            w += c;
    }
    return w;
}

// Map keys are decoded paths, hrefs are not: "/cal/a b.ics" goes out as "/cal/a%20b.ics", and an
// "&" in it is then escaped for XML.
QByteArray sciezkaXml(const QString& s) {
    return tekstXml(QUrl(s).toEncoded(QUrl::FullyEncoded));
}

const QByteArray kGlowa = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
                          "xmlns:cs=\"http://calendarserver.org/ns/\">";

QByteArray odpowiedzObiektu(const QString& sciezka, const SerwerDav::Obiekt& o, bool zDanymi) {
    QByteArray w = "<d:response><d:href>" + sciezkaXml(sciezka) + "</d:href><d:propstat><d:prop><d:getetag>" +
                   tekstXml(o.etag) + "</d:getetag>";
    if (zDanymi) w += "<c:calendar-data>" + tekstXml(o.dane) + "</c:calendar-data>";
    return w + "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

} // namespace

SerwerDav::SerwerDav(const QHostAddress& adres) {
    listen(adres);
}

QUrl SerwerDav::adres(const QString& sciezka) const {
    return QUrl(
        QStringLiteral("http://%1:%2%3").arg(serverAddress().toString()).arg(serverPort()).arg(sciezka));
}

void SerwerDav::dodaj(const QString& sciezka, const QByteArray& dane) {
    // The counter moves on every store, even of equal bytes, so a rewritten object gets a new
    // ETag: the first is "e1", quotes included, the next "e2".
    obiekty.insert(sciezka, {"\"e" + QByteArray::number(++m_wersja) + "\"", dane});
}

QByteArray SerwerDav::multistatusKolekcji(bool zObiektami) const {
    // The ctag is the counter, "c3" after three changes made through dodaj or DELETE; writing into
    // obiekty directly leaves it as it was.
    QByteArray w =
        kGlowa + "<d:response><d:href>" + sciezkaXml(kKolekcja) +
        "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/></d:resourcetype>"
        "<d:displayname>Kalendarz</d:displayname><cs:getctag>c" +
        QByteArray::number(m_wersja) +
        "</cs:getctag><c:supported-calendar-component-set><c:comp name=\"VEVENT\"/>"
        "</c:supported-calendar-component-set></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
        "</d:propstat></d:response>";
    if (zObiektami)
        for (auto it = obiekty.cbegin(); it != obiekty.cend(); ++it)
            w += odpowiedzObiektu(it.key(), it.value(), false);
    return w + "</d:multistatus>";
}

QByteArray SerwerDav::multiget(const QStringList& sciezki) const {
    QByteArray w = kGlowa;
    for (const QString& s : sciezki) {
        // Answers keep the order asked for, repeats included; a missing object gets its own 404
        // inside the 207.
        if (obiekty.contains(s))
            w += odpowiedzObiektu(s, obiekty.value(s), true);
        else
            w += "<d:response><d:href>" + sciezkaXml(s) +
                 "</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>";
    }
    return w + "</d:multistatus>";
}

void SerwerDav::czytaj(QTcpSocket* s) {
    QByteArray& bufor = m_bufory[s];
    // TCP may deliver a request in several pieces, so an early return leaves the bytes here for
    // the next readyRead.
    bufor += s->readAll();
    const qsizetype koniec = bufor.indexOf("\r\n\r\n");
    if (koniec < 0) return;
    ZadanieDav z;
    const QList<QByteArray> linie = bufor.left(koniec).split('\n');
    const QList<QByteArray> pierwsza = linie.value(0).trimmed().split(' ');
    z.metoda = pierwsza.value(0);
    z.sciezka = QString::fromUtf8(pierwsza.value(1));
    for (qsizetype i = 1; i < linie.size(); ++i) {
        const qsizetype dwukropek = linie[i].indexOf(':');
        if (dwukropek > 0)
            z.naglowki.insert(linie[i].left(dwukropek).trimmed().toLower(),
                              linie[i].mid(dwukropek + 1).trimmed());
    }
    const qsizetype dlugosc = z.naglowek("Content-Length").toLongLong();
    // With the blank line found at 100 and a declared length of 20, the request is whole at 124
    // bytes; without the header the length is 0.
    if (bufor.size() < koniec + 4 + dlugosc) return;
    z.cialo = bufor.mid(koniec + 4, dlugosc);
    bufor.clear();
    zadania << z;
    wyslij(s, odpowiedz(z));
}

OdpowiedzDavTestowa SerwerDav::odpowiedz(const ZadanieDav& z) {
    // The hook comes before the login check, so a test can also answer requests that carry no
    // password.
    if (przechwyc)
        if (std::optional<OdpowiedzDavTestowa> o = przechwyc(z)) return *o;
    if (!wymaganeLogowanie.isEmpty() &&
        z.naglowek("Authorization") != "Basic " + wymaganeLogowanie.toBase64())
        return {401, "zaloguj", "WWW-Authenticate: Basic realm=\"test\"\r\n"};
    const QString sciezka = QUrl::fromPercentEncoding(z.sciezka.toUtf8());
    if (z.metoda == "PROPFIND") {
        if (sciezka == kKolekcja) return {207, multistatusKolekcji(z.naglowek("Depth") == "1")};
        if (obiekty.contains(sciezka))
            return {207,
                    kGlowa + odpowiedzObiektu(sciezka, obiekty.value(sciezka), false) + "</d:multistatus>"};
        return {404, {}};
    }
    if (z.metoda == "REPORT") {
        QStringList sciezki;
        static const QRegularExpression href(QStringLiteral("<(?:\\w+:)?href>([^<]*)</(?:\\w+:)?href>"));
        for (auto it = href.globalMatch(QString::fromUtf8(z.cialo)); it.hasNext();)
            sciezki << QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        return {207, multiget(sciezki)};
    }
    if (z.metoda == "GET") {
        if (!obiekty.contains(sciezka)) return {404, {}};
        return {200, obiekty.value(sciezka).dane, "ETag: " + obiekty.value(sciezka).etag + "\r\n"};
    }
    if (z.metoda == "PUT") {
        const bool jest = obiekty.contains(sciezka);
        if (z.naglowek("If-None-Match") == "*" && jest) return {412, {}};
        // If-Match on a missing object fails as well, so an update cannot bring back what was
        // deleted meanwhile.
        if (!z.naglowek("If-Match").isEmpty() &&
            (!jest || obiekty.value(sciezka).etag != z.naglowek("If-Match")))
            return {412, {}};
        dodaj(sciezka, z.cialo);
        return {jest ? 204 : 201, {}, "ETag: " + obiekty.value(sciezka).etag + "\r\n"};
    }
    if (z.metoda == "DELETE") {
        if (!obiekty.remove(sciezka)) return {404, {}};
        // dodaj is not called here, so the counter has to move by hand, or the ctag would hide the
        // deletion.
        ++m_wersja;
        return {204, {}};
    }
    return {405, {}};
}

void SerwerDav::wyslij(QTcpSocket* s, const OdpowiedzDavTestowa& o) {
    QByteArray naglowek = "HTTP/1.1 " + QByteArray::number(o.kod) + " X\r\nConnection: close\r\n";
    if (o.kod == 207) naglowek += "Content-Type: application/xml; charset=utf-8\r\n";
    naglowek += "Content-Length: " + QByteArray::number(o.dlugosc >= 0 ? o.dlugosc : o.cialo.size()) + "\r\n";
    s->write(naglowek + o.naglowki + "\r\n");
    // Unless dlugosc says otherwise, the declared length stays that of the whole body, so the
    // client can tell that it was cut.
    if (o.zamknijWPolowie) {
        s->write(o.cialo.left(o.cialo.size() / 2));
        s->disconnectFromHost();
        return;
    }
    if (o.kapanieMs <= 0) {
        s->write(o.cialo);
        s->disconnectFromHost();
        return;
    }
    // One byte at a time: a connection that is never quiet for long, and never done.
    auto* zegar = new QTimer(s);
    // Shared with the timer's lambda, which outlives this call and the reference o.
    auto reszta = std::make_shared<QByteArray>(o.cialo);
    connect(zegar, &QTimer::timeout, s, [s, zegar, reszta] {
        if (reszta->isEmpty()) {
            zegar->stop();
            s->disconnectFromHost();
            return;
        }
        s->write(reszta->left(1));
        reszta->remove(0, 1);
    });
    zegar->start(o.kapanieMs);
}

void SerwerDav::incomingConnection(qintptr deskryptor) {
    auto* s = new QTcpSocket(this);
    s->setSocketDescriptor(deskryptor);
    connect(s, &QTcpSocket::readyRead, this, [this, s] { czytaj(s); });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    // A later socket can get the same address, so a leftover buffer would be put before its first
    // request.
    connect(s, &QObject::destroyed, this, [this, s] { m_bufory.remove(s); });
}

QByteArray obiektDnia(const QByteArray& uid, const QByteArray& tytul, const QByteArray& data) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Inny klient//PL\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:" + data + "\r\nSUMMARY:" + tytul +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace kt::test
