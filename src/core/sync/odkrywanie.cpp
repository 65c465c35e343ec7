/*
 * Finds the event calendars behind a CalDAV address and turns server replies into Polish messages.
 * The discovery sends one PROPFIND at a time: to the address itself, then to the calendar home it
 * names, or first to the principal that names the home; a bare server is also tried at
 * /.well-known/caldav. Each reply leads either to the next request or to the final callback. The
 * object carrying this state is kept alive by the callbacks, while the client is only referenced.
 * Error texts combine the client's own message, the DAV:error body and the status code.
 */
#include "odkrywanie.h"

#include <QHash>
#include <QXmlStreamReader>

#include <memory>

namespace kt {

namespace {

// Asks at once for all that poZasobie() chooses between, which saves requests: is this a calendar,
// and if not, where are the home or the principal.
const QByteArray kZapytanieZasobu =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
                      "<d:resourcetype/><d:displayname/><d:current-user-principal/><c:calendar-home-set/>"
                      "<c:supported-calendar-component-set/></d:prop></d:propfind>");

const QByteArray kZapytanieDomu =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
                      "<c:calendar-home-set/></d:prop></d:propfind>");

// Sent to the home with depth 1, so the answer describes each collection directly inside it.
const QByteArray kZapytanieKalendarzy = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
    "<d:resourcetype/><d:displayname/><c:supported-calendar-component-set/></d:prop></d:propfind>");

// What a refusal's DAV:error body says (RFC 4918 section 16, RFC 4791 section 5.3.2.1, RFC 4331):
// the names of the preconditions that failed and the server's own words about it.
struct BladDav {
    // Local names in the server's order, repeats included.
    QStringList warunki;
    // A separate message of the server, else the first usable text found inside a precondition.
    QString tekst;
};

// The server's words fit for a message: one line, no control characters, not too long.
QString slowaSerwera(QString t) {
    // Control characters become spaces first, because simplified() merges only white space and
    // would leave the others in.
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    t = t.simplified();
    if (t.size() > 300) t = t.left(300) + QStringLiteral("…");
    return t;
}

// A body that is not a DAV:error document, such as an HTML page or nothing, gives an empty result,
// and the caller falls back on the status code.
BladDav czytajBladDav(const QByteArray& cialo) {
    BladDav b;
    QXmlStreamReader x(cialo);
    if (!x.readNextStartElement() || x.namespaceUri() != QLatin1String("DAV:") ||
        x.name() != QLatin1String("error"))
        return b;
    QString wewnatrz;
    while (x.readNextStartElement()) {
        const QString nazwa = x.name().toString();
        const bool sabre = x.namespaceUri() == QLatin1String("http://sabredav.org/ns");
        // Reading the text also consumes nested elements, so the loop sees just the direct
        // children of the error element.
        const QString tekst = slowaSerwera(x.readElementText(QXmlStreamReader::IncludeChildElements));
        if ((x.namespaceUri() == QLatin1String("DAV:") && nazwa == QLatin1String("responsedescription")) ||
            (sabre && nazwa == QLatin1String("message"))) {
            if (b.tekst.isEmpty()) b.tekst = tekst;
        } else if (!sabre) {
            // The namespace is dropped: DAV and CalDAV preconditions share one list and are looked
            // up by local name.
            b.warunki << nazwa;
            // A precondition may carry the words itself; an href inside it (no-uid-conflict) is not words.
            if (wewnatrz.isEmpty() && !tekst.startsWith(QLatin1Char('/'))) wewnatrz = tekst;
        }
    }
    if (b.tekst.isEmpty()) b.tekst = wewnatrz;
    return b;
}

// Several names share one text on purpose; bladOdpowiedzi() then shows that text once.
QString opisWarunku(const QString& w) {
    static const QHash<QString, QString> opisy{
        {QStringLiteral("valid-calendar-data"), QStringLiteral("niepoprawne dane kalendarza")},
        {QStringLiteral("valid-calendar-object-resource"), QStringLiteral("niepoprawne dane kalendarza")},
        {QStringLiteral("supported-calendar-data"), QStringLiteral("niepoprawne dane kalendarza")},
        {QStringLiteral("supported-calendar-component"), QStringLiteral("niepoprawne dane kalendarza")},
        {QStringLiteral("no-uid-conflict"),
         QStringLiteral("konflikt UID: wydarzenie o tym UID jest już w kalendarzu")},
        {QStringLiteral("max-resource-size"), QStringLiteral("wydarzenie za duże dla serwera")},
        {QStringLiteral("quota-not-exceeded"), QStringLiteral("brak miejsca na serwerze")},
        {QStringLiteral("sufficient-disk-space"), QStringLiteral("brak miejsca na serwerze")},
        {QStringLiteral("min-date-time"), QStringLiteral("data poza zakresem przyjmowanym przez serwer")},
        {QStringLiteral("max-date-time"), QStringLiteral("data poza zakresem przyjmowanym przez serwer")},
        {QStringLiteral("max-instances"), QStringLiteral("zbyt wiele powtórzeń")},
        {QStringLiteral("max-attendees-per-instance"), QStringLiteral("zbyt wielu uczestników")},
        {QStringLiteral("need-privileges"), QStringLiteral("brak uprawnień")},
        {QStringLiteral("calendar-collection-location-ok"),
         QStringLiteral("to miejsce nie przyjmuje wydarzeń")},
    };
    // An unknown precondition is shown under its own name rather than lost.
    return opisy.value(w, w);
}

// A server that lists no components has set no limit, so the calendar is accepted; one listing
// only VTODO is not.
bool wydarzenia(const ZasobDav& z) {
    return z.skladniki.isEmpty() || z.skladniki.contains(QLatin1String("VEVENT"));
}

// Without the closing slash a relative name would replace the last segment: "a.ics" against "/kal"
// gives "/a.ics", against "/kal/" it gives "/kal/a.ics".
QUrl katalog(QUrl u) {
    if (!u.path().endsWith(QLatin1Char('/'))) u.setPath(u.path() + QLatin1Char('/'));
    return u;
}

// The answer about the requested resource itself: the response whose href is its path (or the
// only one).
const ZasobDav* zasobAdresu(const Multistatus& m, const QUrl& url) {
    const QString sciezka = url.path(QUrl::FullyDecoded);
    for (const ZasobDav& z : m.zasoby) {
        const QString s = sciezkaZasobu(url, z.href);
        // Servers differ about the closing slash, so "/kal" and "/kal/" count as the same
        // resource.
        if (s == sciezka || s == sciezka + QLatin1Char('/') || s + QLatin1Char('/') == sciezka) return &z;
    }
    // The pointer leads into `m`, which must outlive its use. Several responses without a match
    // give null, as guessing could pick a child.
    return m.zasoby.size() == 1 ? &m.zasoby.front() : nullptr;
}

// State of one discovery. It must be owned by a shared_ptr, since every request captures one to
// keep the object alive until the reply. `klient` is a bare reference and has to outlive the whole
// discovery.
struct Odkrywanie : std::enable_shared_from_this<Odkrywanie> {
    KlientDav& klient;
    QUrl adres;
    std::function<void(const WynikOdkrywania&)> gotowe;
    // Set before the second attempt, so poZasobie() makes it at most once.
    bool wellKnown = false;
    // The error about the address the user typed; it is reported even if the second attempt fails
    // differently.
    QString pierwszyBlad;

    Odkrywanie(KlientDav& k, QUrl a, std::function<void(const WynikOdkrywania&)> g)
        : klient(k), adres(std::move(a)), gotowe(std::move(g)) {}

    void koniec(const WynikOdkrywania& w) { gotowe(w); }
    void blad(const QString& tekst) { koniec(WynikOdkrywania{tekst, {}, false, {}}); }
    // Led to another server: not asked, but offered.
    bool przekierowano(const OdpowiedzDav& o) {
        // Each step asks this first, before a redirect could be described as an ordinary failure.
        if (o.przekierowanie.isEmpty()) return false;
        koniec(WynikOdkrywania{o.blad, {}, false, o.przekierowanie});
        return true;
    }

    void start() {
        auto self = shared_from_this();
        klient.xml("PROPFIND", adres, 0, kZapytanieZasobu,
                   [self](const OdpowiedzDav& o) { self->poZasobie(o); });
    }

    // Takes the reply for both the typed address and the well-known one. A calendar wins over a
    // home, and a home over a principal, because each further step costs another request.
    void poZasobie(const OdpowiedzDav& o) {
        if (przekierowano(o)) return;
        // No answer or a refused login ends the search: another path on the same server would not
        // help.
        if (o.kod == 0 || o.kod == 401) return blad(bladOdpowiedzi(o, QString()));
        const Multistatus m = czytajMultistatus(o.cialo);
        // A failed request, an unreadable body and an unmatched resource all leave `z` null and
        // meet in the error branch below.
        const ZasobDav* z = o.ok() && m.poprawny ? zasobAdresu(m, o.url) : nullptr;
        if (z && z->kalendarz) {
            // The user named this very calendar, so the search ends here instead of offering
            // others.
            if (!wydarzenia(*z))
                return blad(QStringLiteral("Kalendarz pod adresem %1 nie przyjmuje wydarzeń (tylko zadania).")
                                .arg(o.url.toDisplayString()));
            WynikOdkrywania w;
            w.adresToKalendarz = true;
            // The name may be empty here; dom() puts the path in its place, this branch does not.
            w.kalendarze.push_back({katalog(o.url), z->nazwa});
            return koniec(w);
        }
        if (z && !z->domKalendarzy.isEmpty())
            return dom(adresZasobu(o.url, sciezkaZasobu(o.url, z->domKalendarzy)));
        if (z && !z->principal.isEmpty())
            return principal(adresZasobu(o.url, sciezkaZasobu(o.url, z->principal)));
        if (pierwszyBlad.isEmpty())
            pierwszyBlad =
                o.ok() ? QStringLiteral("Pod adresem %1 nie ma kalendarza.").arg(adres.toDisplayString())
                       : bladOdpowiedzi(
                             o, QStringLiteral("kalendarza pod adresem %1").arg(adres.toDisplayString()));
        // An address with a path names a place on the server: what is wrong there is the answer.
        // A bare server gets one more chance.
        const QString sciezka = adres.path();
        // With "/kal/jan" the search stops here; with an empty path or "/" it goes on once.
        if (wellKnown || (!sciezka.isEmpty() && sciezka != QLatin1String("/"))) return blad(pierwszyBlad);
        // The server's own pointer to its CalDAV service.
        wellKnown = true;
        QUrl wk = adres;
        wk.setPath(QStringLiteral("/.well-known/caldav"));
        // A query typed with the address belongs to that address and is not carried over.
        wk.setQuery(QString());
        auto self = shared_from_this();
        klient.xml("PROPFIND", wk, 0, kZapytanieZasobu,
                   [self](const OdpowiedzDav& o) { self->poZasobie(o); });
    }

    // Asks the principal only for the calendar home. A failure here is final: the well-known
    // address is not tried afterwards.
    void principal(const QUrl& url) {
        auto self = shared_from_this();
        klient.xml("PROPFIND", url, 0, kZapytanieDomu, [self, url](const OdpowiedzDav& o) {
            if (self->przekierowano(o)) return;
            if (!o.ok()) return self->blad(bladOdpowiedzi(o, QStringLiteral("konta użytkownika")));
            const Multistatus m = czytajMultistatus(o.cialo);
            const ZasobDav* z = m.poprawny ? zasobAdresu(m, o.url) : nullptr;
            if (!z || z->domKalendarzy.isEmpty())
                return self->blad(
                    QStringLiteral("Serwer nie podał, gdzie są kalendarze użytkownika. Podaj adres "
                                   "samego kalendarza."));
            self->dom(adresZasobu(o.url, sciezkaZasobu(o.url, z->domKalendarzy)));
        });
    }

    void dom(const QUrl& url) {
        auto self = shared_from_this();
        // Depth 1 also returns the home itself, which the calendar test in the loop drops unless
        // it is a calendar.
        klient.xml("PROPFIND", katalog(url), 1, kZapytanieKalendarzy, [self](const OdpowiedzDav& o) {
            if (self->przekierowano(o)) return;
            if (!o.ok()) return self->blad(bladOdpowiedzi(o, QStringLiteral("kalendarzy użytkownika")));
            const Multistatus m = czytajMultistatus(o.cialo);
            WynikOdkrywania w;
            for (const ZasobDav& z : m.zasoby) {
                // Leaves out ordinary collections, calendars without events and resources the
                // server reported with a status of 300 or more.
                if (!z.kalendarz || !wydarzenia(z) || z.status >= 300) continue;
                const QUrl url = katalog(adresZasobu(o.url, sciezkaZasobu(o.url, z.href)));
                // A calendar without a display name is listed by its decoded path, so the user has
                // something to choose by.
                w.kalendarze.push_back({url, z.nazwa.isEmpty() ? url.path(QUrl::FullyDecoded) : z.nazwa});
            }
            // An empty list is reported as an error although the request succeeded.
            if (w.kalendarze.empty())
                w.blad = QStringLiteral("Na serwerze nie ma żadnego kalendarza wydarzeń tego użytkownika.");
            self->koniec(w);
        });
    }
};

} // namespace

// Goes from the most to the least specific source: the client's own text, a refused login, the
// preconditions, the bare status. `co` is a phrase in the genitive that completes the sentence;
// when empty, each sentence supplies its own default.
QString bladOdpowiedzi(const OdpowiedzDav& o, const QString& co) {
    if (o.kod == 0) return o.blad;
    if (!o.blad.isEmpty()) return o.blad;
    if (o.kod == 401)
        return QStringLiteral("Serwer odrzucił nazwę użytkownika lub hasło. Sprawdź je w ustawieniach "
                              "(Synchronizacja).");
    const BladDav b = czytajBladDav(o.cialo);
    QStringList warunki;
    // Compared after translation: valid-calendar-data and supported-calendar-data together give
    // "niepoprawne dane kalendarza" once.
    for (const QString& w : b.warunki)
        if (!warunki.contains(opisWarunku(w))) warunki << opisWarunku(w);
    // Only when the body names no precondition does the status stand in for one: 507 then reads
    // "brak miejsca na serwerze".
    if (warunki.isEmpty()) {
        if (o.kod == 507) warunki << opisWarunku(QStringLiteral("quota-not-exceeded"));
        if (o.kod == 413) warunki << opisWarunku(QStringLiteral("max-resource-size"));
        if (o.kod == 415) warunki << opisWarunku(QStringLiteral("supported-calendar-data"));
    }
    // Carries its own colon and space, so it can be placed before the full stop and vanish when
    // the server said nothing.
    const QString slowa = b.tekst.isEmpty() ? QString() : QStringLiteral(": „%1”").arg(b.tekst);
    // Comes before the switch, so a 403 with need-privileges reads "Serwer odrzucił zapis zmiany
    // (błąd 403 – brak uprawnień)." when `co` is empty.
    if (!warunki.isEmpty())
        return QStringLiteral("Serwer odrzucił zapis %1 (błąd %2 – %3)%4.")
            .arg(co.isEmpty() ? QStringLiteral("zmiany") : co)
            .arg(o.kod)
            .arg(warunki.join(QStringLiteral("; ")), slowa);
    switch (o.kod) {
    case 403:
        return QStringLiteral("Serwer nie pozwala na dostęp do %1 (błąd 403)%2.")
            .arg(co.isEmpty() ? QStringLiteral("tego zasobu") : co, slowa);
    case 404:
    case 410:
        return QStringLiteral("Na serwerze nie ma %1 (błąd %2). Sprawdź adres w ustawieniach.")
            .arg(co.isEmpty() ? QStringLiteral("takiego zasobu") : co)
            .arg(o.kod);
    default:
        break;
    }
    // 507 does not get this far, as it was given a precondition above; the other server errors
    // suggest trying again.
    if (o.kod >= 500)
        return QStringLiteral("Serwer zgłosił błąd (%1)%2. Spróbuj ponownie później.").arg(o.kod).arg(slowa);
    return QStringLiteral("Serwer odpowiedział nieoczekiwanie (błąd %1)%2.").arg(o.kod).arg(slowa);
}

// The untranslated names, for callers that decide by the precondition; empty when the body is no
// DAV:error.
QStringList warunkiBleduDav(const QByteArray& cialo) {
    return czytajBladDav(cialo).warunki;
}

// Returns once the first request is sent. The temporary pointer ends with this statement, and from
// then on the pending callback alone owns the discovery.
void odkryjKalendarze(KlientDav& klient, const QUrl& adres,
                      std::function<void(const WynikOdkrywania&)> gotowe) {
    std::make_shared<Odkrywanie>(klient, adres, std::move(gotowe))->start();
}

} // namespace kt
