/*
 * Sends CalDAV requests through Qt Network and reads the multistatus answers. wyslij wraps a
 * request in a shared Zadanie, wyslijProbe checks its address and starts one attempt, and
 * zakonczProbe judges the finished reply: it hands a result to gotowe, or goes back to wyslijProbe
 * for a redirect or, after a pause, a retry. A task carries the value m_pokolenie had when it was
 * made; zatrzymaj changes that counter, so callbacks of stopped tasks are dropped.
 * czytajMultistatus works apart from the client, on the bytes of an answer. sciezkaZasobu and
 * adresZasobu turn hrefs into comparable paths and paths back into addresses.
 */
#include "dav.h"

#include <QAuthenticator>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

namespace kt {

namespace {

// Five redirects of one task are followed; the sixth ends it with an error.
constexpr int kNajwiecejPrzekierowan = 5;
// Properties set on a reply by its signal handlers and read when it has finished. They are needed
// because abort() leaves only OperationCanceledError, which does not tell an answer that is too
// large from one that takes too long.
const char* const kWlasciwoscSsl = "kt_bledy_ssl";
const char* const kWlasciwoscZaDuza = "kt_za_duza";
const char* const kWlasciwoscZaDlugo = "kt_za_dlugo";

// Elements are matched by these namespace URIs, since each server picks its own prefixes.
const QString kDav = QStringLiteral("DAV:");
const QString kCaldav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString kCs = QStringLiteral("http://calendarserver.org/ns/");

bool przekierowanie(int kod) {
    return kod == 301 || kod == 302 || kod == 303 || kod == 307 || kod == 308;
}

// Failures that may pass by themselves: a server that restarts, a network that comes back. A
// name that resolves to nothing or a certificate does not change in a second.
bool przejsciowy(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    // Qt's transfer timeout aborts the reply, so it can arrive as a cancelled operation. The
    // client's own aborts over size and total time give the same error, but zakonczProbe handles
    // them before it asks here.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Too many requests, or a server or gateway in trouble for now. Other 5xx codes, such as 501,
// would be the same on the next attempt and are not retried.
bool przejsciowyKod(int kod) {
    return kod == 429 || kod == 500 || kod == 502 || kod == 503 || kod == 504;
}

// Describes a reply that brought no usable answer. Messages name the host alone, so nothing from
// the path or the user part of the address gets into them.
QString opisBledu(QNetworkReply* r) {
    const QString host = r->url().host();
    switch (r->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Serwer %1 nie przyjmuje połączeń (czy działa?).").arg(host);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Serwer %1 zamknął połączenie.").arg(host);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Nie znaleziono serwera %1 (sprawdź adres i połączenie z siecią).").arg(host);
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Serwer %1 nie odpowiedział w wyznaczonym czasie.").arg(host);
    case QNetworkReply::SslHandshakeFailedError: {
        // The list is filled by the sslErrors handler in wyslijProbe; it is empty when the
        // handshake failed for a reason other than the certificate checks, and Qt's own text is
        // used then.
        const QStringList ssl = r->property(kWlasciwoscSsl).toStringList();
        return QStringLiteral(
                   "Nie udało się nawiązać bezpiecznego połączenia (TLS 1.2 lub nowszy, certyfikat "
                   "sprawdzony) z serwerem %1: %2")
            .arg(host, ssl.isEmpty() ? r->errorString() : ssl.join(QStringLiteral("; ")));
    }
    default:
        return QStringLiteral("Błąd połączenia z serwerem %1: %2").arg(host, r->errorString());
    }
}

bool wPodsieci(const QHostAddress& a, const char* siec) {
    return a.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(siec)));
}

} // namespace

QUrl adresZTekstu(const QString& tekst) {
    QString t = tekst.trimmed();
    if (t.isEmpty()) return {};
    if (!t.contains(QLatin1String("://"))) t.prepend(QStringLiteral("https://"));
    return QUrl(t, QUrl::TolerantMode);
}

bool hostPetli(const QString& host) {
    const QString h = host.toLower();
    if (h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost"))) return true;
    // Only the text is judged, with no name lookup: a host name gives a null address and so does
    // not count as this machine, whatever it resolves to.
    const QHostAddress a(h);
    return !a.isNull() && a.isLoopback();
}

bool hostLokalny(const QString& host) {
    if (hostPetli(host)) return true;
    const QString h = host.toLower();
    const QHostAddress a(h);
    // Literal addresses must be settled before the name rules below: an IPv6 address such as
    // 2001:db8::1 has no dot and would pass there as a local name.
    if (!a.isNull()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return wPodsieci(a, "10.0.0.0/8") || wPodsieci(a, "172.16.0.0/12") ||
                   wPodsieci(a, "192.168.0.0/16") || wPodsieci(a, "169.254.0.0/16");
        return a.isUniqueLocalUnicast() || a.isLinkLocal();
    }
    return !h.isEmpty() && (!h.contains(QLatin1Char('.')) || h.endsWith(QLatin1String(".local")) ||
                            h.endsWith(QLatin1String(".lan")) || h.endsWith(QLatin1String(".home.arpa")) ||
                            h.endsWith(QLatin1String(".internal")));
}

// Returns the message of the first rule broken, or an empty string when the address may be used.
// wyslijProbe calls it before every attempt, so it also covers redirect targets and addresses
// built from stored paths.
QString sprawdzAdres(const QUrl& adres, bool bezUzytkownika) {
    if (!adres.isValid() || adres.host().isEmpty())
        return QStringLiteral("Adres serwera jest niepoprawny. Podaj go w postaci https://serwer/ścieżka/.");
    if (!adres.password().isEmpty())
        return QStringLiteral("Adres serwera nie może zawierać hasła. Wpisz hasło w polu „Hasło”.");
    const QString schemat = adres.scheme().toLower();
    if (schemat != QLatin1String("https") && !(schemat == QLatin1String("http") && hostPetli(adres.host())))
        return QStringLiteral("Dozwolone są tylko połączenia szyfrowane (adres https://); http:// tylko do "
                              "serwera na tym komputerze.");
    if (bezUzytkownika && !hostLokalny(adres.host()))
        return QStringLiteral(
            "Bez nazwy użytkownika można łączyć się tylko z serwerem na tym komputerze lub w "
            "sieci lokalnej. Podaj nazwę użytkownika i hasło.");
    return {};
}

bool tenSamSerwer(const QUrl& a, const QUrl& b) {
    const QString schemat = a.scheme().toLower();
    const int domyslny = schemat == QLatin1String("https") ? 443 : 80;
    return schemat == b.scheme().toLower() && a.host().toLower() == b.host().toLower() &&
           a.port(domyslny) == b.port(domyslny);
}

QString opisSerwera(const QUrl& u) {
    // Built up from an empty QUrl instead of trimming a copy, so that user name, password, path
    // and query cannot reach a message. A port that was not given is -1, and toString then leaves
    // it out.
    QUrl s;
    s.setScheme(u.scheme().toLower());
    s.setHost(u.host().toLower());
    s.setPort(u.port());
    return s.toString();
}

// Whole megabytes are given as MB, anything else from 1024 bytes up as kB rounded up: 64 << 20
// gives "64 MB", 1572864 gives "1536 kB" and 1025 gives "2 kB".
QString opisRozmiaru(qint64 bajty) {
    if (bajty >= (qint64(1) << 20) && bajty % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bajty >> 20);
    if (bajty >= 1024) return QStringLiteral("%1 kB").arg((bajty + 1023) / 1024);
    return QStringLiteral("%1 B").arg(bajty);
}

// One request through all its attempts and redirects. The lambdas waiting for a timer or a reply
// share ownership, so it lives until the last of them is gone. proba and przekierowania are never
// reset, which bounds the whole task and not just one address.
struct KlientDav::Zadanie {
    QByteArray metoda;
    QUrl url;
    QByteArray cialo;
    Naglowki naglowki;
    Gotowe gotowe;
    int proba = 1;
    int przekierowania = 0;
    quint64 pokolenie = 0;
};

KlientDav::KlientDav(PolaczenieDav polaczenie, QObject* parent)
    : QObject(parent), m_polaczenie(std::move(polaczenie)) {
    // Digest and other schemes answer the server's question once; a second question means the
    // name or the password is wrong, and the request then ends with its 401.
    connect(&m_siec, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply* r, QAuthenticator* a) {
                // The mark sits on the reply, so each attempt may answer once. Returning with the
                // authenticator unfilled lets Qt finish the request with the 401.
                if (m_polaczenie.uzytkownik.isEmpty() || r->property("kt_zapytano").toBool()) return;
                r->setProperty("kt_zapytano", true);
                a->setUser(m_polaczenie.uzytkownik);
                a->setPassword(m_polaczenie.haslo);
            });
}

KlientDav::~KlientDav() {
    // Done in the destructor's body, while m_pokolenie and the other members still exist for the
    // finished handlers that the aborts set off.
    zatrzymaj();
}

void KlientDav::zatrzymaj() {
    // The counter must change before the aborts: abort() emits finished at once, and zakonczProbe
    // has to see the old number in the task to drop it. Pending retries and refusals compare the
    // same number when their timers fire. Requests sent afterwards carry the new number, so the
    // client can be used again.
    ++m_pokolenie;
    for (QNetworkReply* r : m_siec.findChildren<QNetworkReply*>())
        r->abort();
}

void KlientDav::wyslij(const QByteArray& metoda, const QUrl& url, const QByteArray& cialo,
                       const Naglowki& naglowki, Gotowe gotowe) {
    auto z = std::make_shared<Zadanie>();
    z->metoda = metoda;
    z->url = url;
    z->cialo = cialo;
    z->naglowki = naglowki;
    z->gotowe = std::move(gotowe);
    z->pokolenie = m_pokolenie;
    wyslijProbe(std::move(z));
}

void KlientDav::xml(const QByteArray& metoda, const QUrl& url, int glebokosc, const QByteArray& cialo,
                    Gotowe gotowe) {
    wyslij(metoda, url, cialo,
           {{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", QByteArray::number(glebokosc)}},
           std::move(gotowe));
}

void KlientDav::wyslijProbe(std::shared_ptr<Zadanie> z) {
    // Every request is checked like the first address, and goes only to the server of that
    // address: an href or a stored address naming another server gets nothing, the password least
    // of all.
    QString odmowa = sprawdzAdres(z->url, m_polaczenie.uzytkownik.isEmpty());
    if (odmowa.isEmpty() && !tenSamSerwer(z->url, m_polaczenie.adres))
        odmowa = QStringLiteral("Program nie wysyła zapytań do serwera %1: w ustawieniach jest serwer %2.")
                     .arg(opisSerwera(z->url), opisSerwera(m_polaczenie.adres));
    if (!odmowa.isEmpty()) {
        OdpowiedzDav o;
        o.url = z->url;
        o.blad = odmowa;
        // A refusal is delivered from the event loop, like a network answer, so that gotowe does
        // not run before the caller's wyslij has returned.
        QTimer::singleShot(0, this, [this, z, o] {
            if (z->pokolenie == m_pokolenie) z->gotowe(o);
        });
        return;
    }
    QNetworkRequest req(z->url);
    // Qt must not follow redirects itself: zakonczProbe has to see the target first and compare
    // its server.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(m_polaczenie.limitCzasuMs);
    req.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Kalendarz-Terminolik"));
    if (z->url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Added to the system's authorities, not put in their place. The change is to this
        // request's copy of the configuration, so other users of the default are not affected.
        if (!m_polaczenie.dodatkoweCa.isEmpty()) tls.addCaCertificates(m_polaczenie.dodatkoweCa);
        req.setSslConfiguration(tls);
    }
    // The credentials go out with the first attempt, without waiting for the server to ask, which
    // saves a round trip. The authenticationRequired handler serves servers that want another
    // scheme, such as Digest.
    if (!m_polaczenie.uzytkownik.isEmpty())
        req.setRawHeader(
            "Authorization",
            "Basic " + (m_polaczenie.uzytkownik + QLatin1Char(':') + m_polaczenie.haslo).toUtf8().toBase64());
    for (const auto& [nazwa, wartosc] : z->naglowki)
        req.setRawHeader(nazwa, wartosc);
    QNetworkReply* r = m_siec.sendCustomRequest(req, z->metoda, z->cialo);
    ++m_zadania;
    // Bounded memory: the reply holds at most one byte above the bound, and is then dropped.
    const qint64 granica = m_polaczenie.najwiekszaOdpowiedz;
    r->setReadBufferSize(granica + 1);
    // Nothing is read from the reply before it finishes, so bytesAvailable is all that has
    // arrived. The declared length stops a large answer as soon as its headers are in; the byte
    // count catches answers that declare none. The property is set before abort(), because abort()
    // runs zakonczProbe at once.
    auto zaDuza = [r, granica] {
        if (r->isFinished()) return;
        if (r->bytesAvailable() > granica ||
            r->header(QNetworkRequest::ContentLengthHeader).toLongLong() > granica) {
            r->setProperty(kWlasciwoscZaDuza, true);
            r->abort();
        }
    };
    connect(r, &QNetworkReply::metaDataChanged, r, zaDuza);
    connect(r, &QNetworkReply::readyRead, r, zaDuza);
    // The transfer timeout restarts with every byte; a server trickling its answer meets this one.
    QTimer::singleShot(m_polaczenie.najdluzszeZadanieMs, r, [r] {
        if (r->isFinished()) return;
        r->setProperty(kWlasciwoscZaDlugo, true);
        r->abort();
    });
    // The errors are only noted, never ignored, so the handshake still fails; opisBledu then shows
    // them to the user.
    connect(r, &QNetworkReply::sslErrors, r, [r](const QList<QSslError>& bledy) {
        QStringList opisy;
        for (const QSslError& b : bledy)
            opisy << b.errorString();
        r->setProperty(kWlasciwoscSsl, opisy);
    });
    connect(r, &QNetworkReply::finished, this, [this, z, r] { zakonczProbe(z, r); });
}

void KlientDav::zakonczProbe(std::shared_ptr<Zadanie> z, QNetworkReply* r) {
    // Scheduled before any return, so every path below frees the reply, while it stays readable
    // until control is back in the event loop.
    r->deleteLater();
    if (z->pokolenie != m_pokolenie) return;
    const int kod = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // Set even if gotowe does nothing with the code, so that odrzuconoHaslo can be asked later.
    // Without a user name a 401 does not mean a rejected password.
    if (kod == 401 && !m_polaczenie.uzytkownik.isEmpty()) m_odrzucono = true;

    // Bounds are not failures that pass by themselves: no further attempt.
    if (r->property(kWlasciwoscZaDuza).toBool() || r->property(kWlasciwoscZaDlugo).toBool()) {
        OdpowiedzDav o;
        o.url = z->url;
        o.blad =
            r->property(kWlasciwoscZaDuza).toBool()
                ? QStringLiteral("Odpowiedź serwera %1 jest za duża (ponad %2); przerwano ją.")
                      .arg(opisSerwera(z->url), opisRozmiaru(m_polaczenie.najwiekszaOdpowiedz))
                : QStringLiteral("Serwer %1 nie skończył odpowiedzi w wyznaczonym czasie (%2 s); przerwano "
                                 "ją.")
                      .arg(opisSerwera(z->url))
                      .arg((m_polaczenie.najdluzszeZadanieMs + 999) / 1000);
        z->gotowe(o);
        return;
    }

    if (przekierowanie(kod)) {
        QUrl cel = r->url().resolved(QUrl::fromEncoded(r->rawHeader("Location")));
        // Some servers write the credentials into the target; they never go into an address.
        cel.setUserInfo(QString());
        OdpowiedzDav o;
        o.url = z->url;
        // Counted before the comparison, so values 1 to 5 go on and 6 stops. A target that is no
        // valid address ends the task the same way.
        if (++z->przekierowania > kNajwiecejPrzekierowan || !cel.isValid()) {
            o.blad = QStringLiteral("Serwer %1 przekierowuje zbyt wiele razy.").arg(z->url.host());
            z->gotowe(o);
            return;
        }
        // Another server is the user's to accept (in the settings), never the server's to decide.
        if (!tenSamSerwer(cel, z->url)) {
            o.przekierowanie = cel;
            o.blad =
                QStringLiteral("Serwer %1 kieruje do innego serwera: %2. Program nie wysyła tam hasła ani "
                               "danych. Jeśli to właściwy serwer, przyjmij jego adres w ustawieniach "
                               "(Synchronizacja, przycisk „Sprawdź połączenie”).")
                    .arg(opisSerwera(z->url), opisSerwera(cel));
            z->gotowe(o);
            return;
        }
        // Only the address changes: method, body and headers are sent again as they were, since a
        // PROPFIND or REPORT turned into a GET would ask for something else. wyslijProbe checks
        // the new address in full.
        z->url = cel;
        wyslijProbe(z);
        return;
    }

    // An answer whose connection broke before its end: its body is not the server's answer.
    // Qt does not always say so: a body shorter than its Content-Length (when not compressed, where
    // the length counts the compressed bytes) is cut off too.
    const QNetworkReply::NetworkError e = r->error();
    const QByteArray kodowanie = r->rawHeader("Content-Encoding").trimmed().toLower();
    const QVariant dlugosc = r->header(QNetworkRequest::ContentLengthHeader);
    // This must be worked out before readAll empties the reply. With a declared length of 1000 and
    // 400 bytes present the answer counts as cut off; with gzip the two numbers measure different
    // things, so they are not compared.
    const bool krotsza = (kodowanie.isEmpty() || kodowanie == "identity") && dlugosc.isValid() &&
                         r->bytesAvailable() < dlugosc.toLongLong();
    // Qt's errors below ContentAccessDenied come from the network or a proxy, those from there on
    // mostly from the HTTP status. A plain 404 is therefore a complete answer, while a 200 whose
    // connection closed early is not.
    const bool urwana = kod != 0 && ((e > QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied) ||
                                     e == QNetworkReply::ProtocolFailure || krotsza);
    const bool bezOdpowiedzi = kod == 0 || urwana;
    if (((bezOdpowiedzi && przejsciowy(e)) || przejsciowyKod(kod)) && z->proba < m_polaczenie.proby) {
        // The pause doubles with each attempt: with the default 1000 ms and three attempts it is
        // 1000 << 0 = 1000 ms, then 1000 << 1 = 2000 ms.
        const int przerwa = m_polaczenie.przerwaMs << (z->proba - 1);
        ++z->proba;
        QTimer::singleShot(przerwa, this, [this, z] {
            if (z->pokolenie == m_pokolenie) wyslijProbe(z);
        });
        return;
    }

    OdpowiedzDav o;
    o.url = z->url;
    if (urwana) {
        o.blad = QStringLiteral("Serwer %1 przerwał odpowiedź w połowie%2. Spróbuj ponownie później.")
                     .arg(opisSerwera(z->url), krotsza ? QStringLiteral(" (odebrano %1 z %2)")
                                                             .arg(opisRozmiaru(r->bytesAvailable()),
                                                                  opisRozmiaru(dlugosc.toLongLong()))
                                                       : QString());
        z->gotowe(o);
        return;
    }
    // Any complete answer ends here, also a 404 or a 503 left after the last attempt: kod is set
    // and blad stays empty, so callers must look at both. blad is filled only when there was no
    // status at all.
    o.kod = kod;
    if (r->isOpen()) o.cialo = r->readAll();
    o.etag = r->rawHeader("ETag").trimmed();
    if (bezOdpowiedzi) o.blad = opisBledu(r);
    z->gotowe(o);
}

// ---- Multistatus ----

namespace {

// Takes the second word of the status line. A line too short or without a number gives 0, which is
// outside 2xx, so properties under it are dropped.
int kodStatusu(const QString& linia) {
    // "HTTP/1.1 404 Not Found"
    const QStringList czesci = linia.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return czesci.size() >= 2 ? czesci[1].toInt() : 0;
}

bool jest(const QXmlStreamReader& x, const QString& ns, const char* nazwa) {
    return x.namespaceUri() == ns && x.name() == QLatin1String(nazwa);
}

// The href inside an element (current-user-principal, calendar-home-set).
QString hrefWewnatrz(QXmlStreamReader& x) {
    QString href;
    while (x.readNextStartElement()) {
        // The first href that is not empty wins. Further elements are skipped whole, to leave the
        // reader at the end of the enclosing element, where the caller's loop expects it.
        if (jest(x, kDav, "href") && href.isEmpty())
            href = x.readElementText().trimmed();
        else
            x.skipCurrentElement();
    }
    return href;
}

// Enters on the start of prop and leaves on its end. Each branch must consume its element
// completely, or the loop would take a nested end for the end of prop and lose the properties
// after it.
void czytajProp(QXmlStreamReader& x, ZasobDav& z) {
    while (x.readNextStartElement()) {
        if (jest(x, kDav, "getetag")) {
            z.etag = x.readElementText().trimmed().toUtf8();
        } else if (jest(x, kCs, "getctag")) {
            z.ctag = x.readElementText().trimmed().toUtf8();
        } else if (jest(x, kDav, "sync-token")) {
            z.token = x.readElementText().trimmed().toUtf8();
        } else if (jest(x, kCaldav, "calendar-data")) {
            z.dane = x.readElementText().toUtf8();
        } else if (jest(x, kDav, "displayname")) {
            z.nazwa = x.readElementText().trimmed();
        } else if (jest(x, kDav, "current-user-principal")) {
            z.principal = hrefWewnatrz(x);
        } else if (jest(x, kCaldav, "calendar-home-set")) {
            z.domKalendarzy = hrefWewnatrz(x);
        } else if (jest(x, kDav, "resourcetype")) {
            while (x.readNextStartElement()) {
                if (jest(x, kDav, "collection")) z.kolekcja = true;
                if (jest(x, kCaldav, "calendar")) z.kalendarz = true;
                // Consumes the empty type element; without this the next call would meet its end
                // tag and the loop would stop after the first type.
                x.skipCurrentElement();
            }
        } else if (jest(x, kDav, "supported-report-set")) {
            // supported-report / report / <the report>; Xandikos leaves <report> out.
            while (x.readNextStartElement()) {
                // Goes through the children of supported-report: either the report element, whose
                // children the inner loop checks, or the report's name directly. In both cases the
                // inner loop reads up to the end of that child.
                while (x.readNextStartElement()) {
                    if (jest(x, kDav, "sync-collection")) z.syncCollection = true;
                    while (x.readNextStartElement()) {
                        if (jest(x, kDav, "sync-collection")) z.syncCollection = true;
                        x.skipCurrentElement();
                    }
                }
            }
        } else if (jest(x, kCaldav, "supported-calendar-component-set")) {
            while (x.readNextStartElement()) {
                if (jest(x, kCaldav, "comp"))
                    z.skladniki << x.attributes().value(QLatin1String("name")).toString().toUpper();
                x.skipCurrentElement();
            }
        } else {
            x.skipCurrentElement();
        }
    }
}

ZasobDav czytajResponse(QXmlStreamReader& x) {
    ZasobDav z;
    while (x.readNextStartElement()) {
        if (jest(x, kDav, "href")) {
            z.href = x.readElementText().trimmed();
        } else if (jest(x, kDav, "status")) {
            z.status = kodStatusu(x.readElementText());
        } else if (jest(x, kDav, "propstat")) {
            // The properties count only under a 2xx status, which follows them.
            ZasobDav wlasciwosci;
            // A propstat without a status line counts as successful.
            int status = 200;
            while (x.readNextStartElement()) {
                if (jest(x, kDav, "prop"))
                    czytajProp(x, wlasciwosci);
                else if (jest(x, kDav, "status"))
                    status = kodStatusu(x.readElementText());
                else
                    x.skipCurrentElement();
            }
            // The loop above has already read to the end of this propstat, so nothing is left to
            // skip.
            if (status < 200 || status >= 300) continue;
            // Only values that are present are copied, so a second successful propstat adds to the
            // first and does not erase it. Flags are joined with "or" and component names appended
            // for the same reason.
            if (!wlasciwosci.etag.isEmpty()) z.etag = wlasciwosci.etag;
            if (!wlasciwosci.ctag.isEmpty()) z.ctag = wlasciwosci.ctag;
            if (!wlasciwosci.token.isEmpty()) z.token = wlasciwosci.token;
            if (!wlasciwosci.dane.isEmpty()) z.dane = wlasciwosci.dane;
            if (!wlasciwosci.nazwa.isEmpty()) z.nazwa = wlasciwosci.nazwa;
            if (!wlasciwosci.principal.isEmpty()) z.principal = wlasciwosci.principal;
            if (!wlasciwosci.domKalendarzy.isEmpty()) z.domKalendarzy = wlasciwosci.domKalendarzy;
            z.kolekcja = z.kolekcja || wlasciwosci.kolekcja;
            z.kalendarz = z.kalendarz || wlasciwosci.kalendarz;
            z.syncCollection = z.syncCollection || wlasciwosci.syncCollection;
            z.skladniki += wlasciwosci.skladniki;
        } else {
            x.skipCurrentElement();
        }
    }
    return z;
}

} // namespace

Multistatus czytajMultistatus(const QByteArray& xml) {
    Multistatus m;
    QXmlStreamReader x(xml);
    // Another root element, or bytes that are no XML, such as a login page, return with poprawny
    // false and no resources.
    if (!x.readNextStartElement() || !jest(x, kDav, "multistatus")) return m;
    while (x.readNextStartElement()) {
        if (jest(x, kDav, "response"))
            m.zasoby.push_back(czytajResponse(x));
        else if (jest(x, kDav, "sync-token"))
            m.token = x.readElementText().trimmed().toUtf8();
        else
            x.skipCurrentElement();
    }
    // An error in the middle, such as a truncated document, leaves the resources read so far in
    // zasoby. Callers must check poprawny before taking the list as complete, or the rest would
    // look deleted.
    m.poprawny = !x.hasError();
    return m;
}

QString sciezkaZasobu(const QUrl& baza, const QString& href) {
    return baza.resolved(QUrl::fromEncoded(href.toUtf8(), QUrl::TolerantMode)).path(QUrl::FullyDecoded);
}

bool wKolekcji(const QString& sciezka, const QString& katalog) {
    // The collection itself is not inside itself. The final "/" of katalog matters: with "/cal"
    // the path "/calendar2/x" would pass too.
    if (sciezka.size() <= katalog.size() || !sciezka.startsWith(katalog)) return false;
    // Whole segments are compared, so "/cal/../x" is refused under "/cal/", while a file named
    // "a..b.ics" is accepted.
    for (const QStringView czesc : QStringView(sciezka).mid(katalog.size()).split(QLatin1Char('/')))
        if (czesc == QLatin1String(".") || czesc == QLatin1String("..")) return false;
    return true;
}

QUrl adresZasobu(const QUrl& baza, const QString& sciezka) {
    // Scheme, host and port come from the base; its user part, query and fragment belong to
    // another address and are cleared.
    QUrl u = baza;
    u.setUserInfo(QString());
    u.setQuery(QString());
    u.setFragment(QString());
    // DecodedMode takes the path literally, matching the decoded form sciezkaZasobu returns: a
    // percent sign in a name is encoded as %25 and not read as the start of an escape.
    u.setPath(sciezka, QUrl::DecodedMode);
    return u;
}

} // namespace kt
