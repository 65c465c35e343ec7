#pragma once
// The HTTP side of CalDAV: requests with WebDAV methods over Qt Network, asynchronous, with the
// rules every request keeps: https with TLS 1.2 or newer and checked certificates (plain http
// only to this machine), the password only in the Authorization header (never in an address, a
// log or a message), a time limit, a bounded number of attempts with growing pauses, a bounded
// size of an answer, redirects followed by hand and only within the server of the address (the
// scheme, the host and the port): nothing, the password least of all, goes to another server.
// And the reader of WebDAV's multistatus.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace kt {

struct PolaczenieDav {
    QUrl adres;         // the address as the user gave it, with the scheme added
    QString uzytkownik; // empty: the server asks for no authentication
    QString haslo;
    int limitCzasuMs = 30000; // a request that transfers nothing this long fails
    int proby = 3;            // attempts of one request after a network failure or a server's 5xx
    int przerwaMs = 1000;     // pause before the second attempt; doubled before each further one
    qint64 najwiekszaOdpowiedz = qint64(64) << 20; // a longer answer is cut off and the request fails
    int najdluzszeZadanieMs = 10 * 60 * 1000;      // a request still under way after this fails
    // Certificate authorities trusted besides the system's (tests with their own server).
    QList<QSslCertificate> dodatkoweCa;
};

// The address typed by the user: https:// is assumed when no scheme is given.
QUrl adresZTekstu(const QString& tekst);
// This machine: "localhost", 127.0.0.0/8, ::1.
bool hostPetli(const QString& host);
// The local network: private and link-local addresses, ".local", ".lan", ".home.arpa" and names
// without a dot.
bool hostLokalny(const QString& host);
// Why the address cannot be used, or empty: no host, a password inside it, anything but https
// except to this machine; without a user name, a server beyond this machine and the local
// network.
QString sprawdzAdres(const QUrl& adres, bool bezUzytkownika);
// The same scheme, host and port (an origin, RFC 6454): the only server requests may go to.
bool tenSamSerwer(const QUrl& a, const QUrl& b);
// "https://dav.example.org" or "http://127.0.0.1:5232": the server as messages name it.
QString opisSerwera(const QUrl& u);
// A size as messages give it: "64 MB", "200 kB", "512 B".
QString opisRozmiaru(qint64 bajty);

struct OdpowiedzDav {
    int kod = 0; // HTTP status; 0 when no answer came
    QByteArray cialo;
    QByteArray etag;
    QUrl url;            // the address that answered, after redirects
    QString blad;        // Polish description when no answer came (network, TLS, time limit)
    QUrl przekierowanie; // another server the answer led to, not followed (blad says so)
    bool ok() const { return kod >= 200 && kod < 300; }
};

class KlientDav : public QObject {
    Q_OBJECT
public:
    explicit KlientDav(PolaczenieDav polaczenie, QObject* parent = nullptr);
    ~KlientDav() override;

    using Gotowe = std::function<void(const OdpowiedzDav&)>;
    using Naglowki = QList<QPair<QByteArray, QByteArray>>;

    // `gotowe` runs once, on this object's thread, unless the client is destroyed or stopped first.
    void wyslij(const QByteArray& metoda, const QUrl& url, const QByteArray& cialo, const Naglowki& naglowki,
                Gotowe gotowe);
    // PROPFIND or REPORT with an XML body and a Depth header.
    void xml(const QByteArray& metoda, const QUrl& url, int glebokosc, const QByteArray& cialo,
             Gotowe gotowe);

    // Requests sent so far (every attempt and every redirect counts).
    int liczbaZadan() const { return m_zadania; }
    // The server answered 401 to a request with the user's name and password.
    bool odrzuconoHaslo() const { return m_odrzucono; }
    const PolaczenieDav& polaczenie() const { return m_polaczenie; }
    // Stops every request under way; their `gotowe` never run.
    void zatrzymaj();

private:
    struct Zadanie;
    void wyslijProbe(std::shared_ptr<Zadanie> z);
    void zakonczProbe(std::shared_ptr<Zadanie> z, class QNetworkReply* r);

    PolaczenieDav m_polaczenie;
    QNetworkAccessManager m_siec;
    int m_zadania = 0;
    bool m_odrzucono = false;
    quint64 m_pokolenie = 0;
};

// What a multistatus answer says about one resource.
struct ZasobDav {
    QString href;     // as the server wrote it (see sciezkaZasobu)
    int status = 200; // the response's own status (404: gone, in a sync-collection report)
    QByteArray etag;
    QByteArray ctag;
    QByteArray token;      // sync-token of a collection
    QByteArray dane;       // calendar-data
    QString nazwa;         // displayname
    QString principal;     // current-user-principal
    QString domKalendarzy; // calendar-home-set
    bool kolekcja = false;
    bool kalendarz = false;
    bool syncCollection = false; // the sync-collection report is offered
    QStringList skladniki;       // supported-calendar-component-set ("VEVENT", "VTODO")
};

struct Multistatus {
    bool poprawny = false; // a multistatus document was read
    std::vector<ZasobDav> zasoby;
    QByteArray token; // the report's new sync-token
};

Multistatus czytajMultistatus(const QByteArray& xml);

// A resource path as compared and stored: an href resolved against the address that answered,
// percent-decoded, so that two spellings of one path are one.
QString sciezkaZasobu(const QUrl& baza, const QString& href);
// The address of a stored path on the server of `baza`.
QUrl adresZasobu(const QUrl& baza, const QString& sciezka);
// A path inside the collection `katalog` (a path ending in "/"): below it, and no segment "." or
// ".." that would lead out of it again.
bool wKolekcji(const QString& sciezka, const QString& katalog);

} // namespace kt
