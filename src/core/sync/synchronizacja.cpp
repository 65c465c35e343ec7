/*
 * Runs one synchronization between the entries in the local database and one CalDAV collection, as
 * a chain of requests in which an answer's callback starts the next step. A round lists the
 * collection, fetches what differs from the stored records, applies it in one transaction and then
 * uploads local changes; an upload that meets a newer object asks for another round. A record ties
 * an object (UID, path, ETag, raw data) to an entry and the fingerprint both sides last agreed on,
 * which shows who changed what. The lists of work are reset per round, while m_wynik and
 * m_odrzucone gather over the run.
 */
#include "synchronizacja.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "entries/cykle.h"
#include "store/baza_danych.h"
#include "sync/blokada.h"
#include "sync/ics_wpisy.h"
#include "sync/odkrywanie.h"
#include "sync/wpisy_bazy.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace kt {

namespace {

// "z 1 wpisu", "z 10 wpisów", "z 1 zsynchronizowanego wpisu".
QString zWpisow(qint64 n, bool zsynchronizowanych = false) {
    // After "z" the genitive plural is the same for 2 to 4 as for 5 and more, so the last two
    // forms are equal.
    if (zsynchronizowanych)
        return liczbaZNazwa(n, QStringLiteral("zsynchronizowanego wpisu"),
                            QStringLiteral("zsynchronizowanych wpisów"),
                            QStringLiteral("zsynchronizowanych wpisów"));
    return liczbaZNazwa(n, QStringLiteral("wpisu"), QStringLiteral("wpisów"), QStringLiteral("wpisów"));
}

// Needed for text placed in a request body: an ampersand or angle bracket in a sync token or href
// would otherwise make the XML malformed.
QString xml(const QString& t) {
    return t.toHtmlEscaped();
}

// The file name of a new object: its UID where that is a safe name, else a digest of it.
QString nazwaPliku(const QByteArray& uid) {
    QString n;
    // Works on bytes, so a character of two bytes in UTF-8 becomes two underscores; the UID "a
    // b/c" gives "a_b_c.ics".
    for (const char c : uid) {
        const bool bezpieczny = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '@';
        n += bezpieczny ? QLatin1Char(c) : QLatin1Char('_');
    }
    // 60 characters, a dash and 24 hex digits make 85 before the extension. The digest is taken
    // from the whole UID, so long UIDs that share their first 60 characters still get different
    // names.
    if (n.size() > 100)
        n = n.left(60) + QLatin1Char('-') +
            QString::fromLatin1(QCryptographicHash::hash(uid, QCryptographicHash::Sha256).toHex().left(24));
    return n + QStringLiteral(".ics");
}

// The form in which collection paths are compared: percent-decoded and ending in a slash.
// "/kal%20a" and "/kal a/" both give "/kal a/".
QString sciezkaKatalogu(const QUrl& u) {
    QString p = u.path(QUrl::FullyDecoded);
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

// The file name of a path, for messages.
QString nazwaPlikuSciezki(const QString& sciezka) {
    return sciezka.section(QLatin1Char('/'), -1);
}

// The SUMMARY of an object the program cannot read, for messages (invalid bytes replaced).
QString tytulNieczytelnego(const QByteArray& dane) {
    // The part before the colon lets parameters through, as in SUMMARY;LANGUAGE=pl:Title. The
    // value ends with its line, so the continuation of a folded title is not included. No match
    // gives an empty string, and the caller then uses the file name.
    static const QRegularExpression summary(QStringLiteral("^SUMMARY[^:\\r\\n]*:([^\\r\\n]*)"),
                                            QRegularExpression::MultilineOption);
    // Just the first 256 KiB are searched, since this also runs on objects refused for their size.
    const QString t = summary.match(QString::fromUtf8(dane.left(256 * 1024))).captured(1).trimmed();
    return t.left(100);
}

bool poprawneUtf8(const QByteArray& dane) {
    // Stateless makes a sequence cut off at the end of the data an error too, instead of a state
    // kept for a next call.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy result; turning it into a QString is what runs the decoding.
    // Without this variable hasError would have nothing to report.
    const QString tekst = d(dane);
    return !d.hasError();
}

// Description and date: an entry of the program found again on the server the first time.
QString kluczWpisu(const WpisIcs& w) {
    // The control character keeps the two parts apart, so a title that ends in digits cannot run
    // into the date.
    return w.opis + QLatin1Char('\x1f') + w.data.toString(Qt::ISODate);
}

// Asked once per collection: the resource type tells whether it is a calendar, the report set
// whether it offers sync-collection.
const QByteArray kZapytanieKolekcji = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
    "<d:resourcetype/><d:displayname/><d:supported-report-set/><cs:getctag/></d:prop></d:propfind>");

const QByteArray kZapytanieCtag = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop><cs:getctag/></d:prop>"
    "</d:propfind>");

// Asks for the collection's ctag together with the ETags of its objects, so that the stored ctag
// comes from the same answer as the listing.
const QByteArray kZapytanieListy =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:propfind xmlns:d=\"DAV:\" xmlns:cs=\"http://calendarserver.org/ns/\"><d:prop>"
                      "<d:resourcetype/><d:getetag/><cs:getctag/></d:prop></d:propfind>");

const QByteArray kZapytanieEtag =
    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop></d:propfind>");

} // namespace

// One upload or deletion waiting its turn or in flight. It is held by shared_ptr, because the
// callback of its request still needs it after the queue has moved on.
struct Synchronizacja::Wysylka {
    enum class Rodzaj { Nowy, Zmiana, Usuniecie } rodzaj = Rodzaj::Nowy;
    WpisIcs wpis;
    TozsamoscWpisu tozsamosc; // for a new object: its UID and path
    // Filled just before the PUT and kept until the answer, since an accepted body becomes the
    // data stored in the record.
    QByteArray cialo;
};

Synchronizacja::Synchronizacja(BazaDanych& baza, PolaczenieDav polaczenie, QObject* parent)
    : QObject(parent), m_baza(baza), m_klient(std::make_unique<KlientDav>(std::move(polaczenie))) {
    // Lets the result travel by value through queued signal connections.
    qRegisterMetaType<kt::WynikSynchronizacji>();
    m_straz.setSingleShot(true);
    connect(&m_straz, &QTimer::timeout, this, [this] {
        // Milliseconds are rounded up to whole seconds: 1500 gives (1500 + 999) / 1000 = 2, and a
        // limit below one second is not shown as 0.
        blad(QStringLiteral("Synchronizację przerwano po upływie limitu czasu (%1 s): serwer odpowiada zbyt "
                            "wolno. To, co zdążyło się zsynchronizować, jest zapisane; resztą zajmie się "
                            "następna synchronizacja.")
                 .arg((parametry.najdluzejMs + 999) / 1000));
    });
}

// Defined here, where the client and lock types held by smart pointers are complete; deleting them
// needs that.
Synchronizacja::~Synchronizacja() = default;

void Synchronizacja::uruchom() {
    // A call during a run is ignored and brings no signal of its own; the run in progress reports
    // once.
    if (m_trwa) return;
    m_trwa = true;
    m_runda = 0;
    m_wynik = {};
    m_odrzucone.clear();
    m_blokada = std::make_unique<BlokadaSynchronizacji>();
    QString zajeta;
    if (!m_blokada->zajmij(&zajeta)) {
        // The other run writes its own result; this one only says why it did not start.
        m_blokada.reset();
        m_wynik.zajeta = true;
        m_wynik.tekst = zajeta;
        // The signal is sent from the event loop, after uruchom has returned, so the caller gets
        // it the same way as after a full run. Until then m_trwa stays true and another start is
        // ignored.
        QTimer::singleShot(0, this, [this, w = m_wynik] {
            m_trwa = false;
            emit zakonczona(w);
        });
        return;
    }
    // Started once the lock is held; the limit covers the rounds of the run together, not one
    // request.
    m_straz.start(parametry.najdluzejMs);
    przygotujKolekcje();
}

void Synchronizacja::przygotujKolekcje() {
    const PolaczenieDav& p = m_klient->polaczenie();
    const QString odmowa = sprawdzAdres(p.adres, p.uzytkownik.isEmpty());
    if (!odmowa.isEmpty()) return blad(odmowa);
    try {
        // The tables have to exist before the state can be read from them.
        zapewnijTabeleSynchronizacji(m_baza);
        m_stan = czytajStanSynchronizacji(m_baza);
    } catch (const BladBazy& e) {
        return blad(opisBleduBazy(e));
    }
    // The address as configured is stored beside the collection found from it. When the address or
    // the user differs from the stored pair, the stored collection is not used and discovery runs
    // again.
    const QString adres = p.adres.toString();
    // A collection stored for another server (by an older version that followed a redirect) is
    // found again from the address.
    if (m_stan.adres == adres && m_stan.uzytkownik == p.uzytkownik && !m_stan.kolekcja.isEmpty() &&
        tenSamSerwer(QUrl(m_stan.kolekcja), p.adres)) {
        m_kolekcja = QUrl(m_stan.kolekcja);
        return sprawdzKolekcje();
    }
    odkryjKalendarze(*m_klient, p.adres, [this, adres](const WynikOdkrywania& w) {
        if (!w.blad.isEmpty()) return blad(w.blad);
        // A single calendar is taken without asking. With several, the stored collection decides
        // if it is among them; otherwise the run ends and the user has to choose.
        const KalendarzDav* wybrany = w.kalendarze.size() == 1 ? &w.kalendarze.front() : nullptr;
        // One of several, chosen before in the settings.
        for (const KalendarzDav& k : w.kalendarze)
            if (!wybrany && k.url.toString() == m_stan.kolekcja) wybrany = &k;
        if (!wybrany)
            return blad(QStringLiteral("Na serwerze jest kilka kalendarzy. Wybierz jeden w ustawieniach "
                                       "(przycisk „Sprawdź połączenie”)."));
        try {
            ustawKolekcje(m_baza, m_klient->polaczenie().uzytkownik, adres, wybrany->url.toString(),
                          wybrany->nazwa);
            // Read back, so that m_stan holds what belongs to the collection just set rather than
            // what was read before.
            m_stan = czytajStanSynchronizacji(m_baza);
        } catch (const BladBazy& e) {
            return blad(opisBleduBazy(e));
        }
        // wybrany points into the callback's argument, so the URL is kept in m_kolekcja before the
        // requests that follow.
        m_kolekcja = wybrany->url;
        sprawdzKolekcje();
    });
}

// syncCollection is an optional: unset means the server was not asked yet. The test below looks at
// whether it is set, not at its value, so a stored false also skips the question and pobierzZmiany
// then goes by ctag and ETags.
void Synchronizacja::sprawdzKolekcje() {
    // Known from an earlier run: straight to the changes, so that a quiet run is one request.
    if (m_stan.syncCollection) return pobierzZmiany();
    m_klient->xml("PROPFIND", m_kolekcja, 0, kZapytanieKolekcji, [this](const OdpowiedzDav& o) {
        const QString co = QStringLiteral("kalendarza pod adresem %1").arg(m_kolekcja.toDisplayString());
        if (!o.ok()) return blad(bladOdpowiedzi(o, co));
        const Multistatus m = czytajMultistatus(o.cialo);
        // The resource is matched by normalized path. If none matches, a lone resource is still
        // accepted, as a Depth 0 answer describes one resource and may name it by another path.
        // Two resources without a match leave z null and end the run with the message below.
        const ZasobDav* z = nullptr;
        for (const ZasobDav& zasob : m.zasoby)
            if (sciezkaKatalogu(QUrl(sciezkaZasobu(o.url, zasob.href))) == sciezkaKatalogu(m_kolekcja))
                z = &zasob;
        if (!z && m.zasoby.size() == 1) z = &m.zasoby.front();
        if (!z || !z->kalendarz)
            return blad(
                QStringLiteral("Pod adresem %1 nie ma kalendarza.").arg(m_kolekcja.toDisplayString()));
        // Set in memory only; zastosujPobrane writes it to the database with the rest of the
        // state.
        m_stan.syncCollection = z->syncCollection;
        pobierzZmiany();
    });
}

// Begins a round and drops what the previous one gathered. There are three ways on: a
// sync-collection report from the stored token, a full ETag listing when no ctag is stored, or a
// ctag question that may save the listing.
void Synchronizacja::pobierzZmiany() {
    m_pelna = false;
    m_lista.clear();
    m_usuniete.clear();
    m_doPobrania.clear();
    m_pobrane.clear();
    m_nowyToken.clear();
    m_nowyCtag.clear();
    m_etagiListy.clear();
    m_przyjete.clear();
    m_nieprzyjetyObiekt = false;
    if (m_stan.syncCollection.value_or(false)) return raportSync(m_stan.token);
    if (m_stan.ctag.isEmpty()) return listaEtagow();
    m_klient->xml("PROPFIND", m_kolekcja, 0, kZapytanieCtag, [this](const OdpowiedzDav& o) {
        if (!o.ok())
            return blad(bladOdpowiedzi(
                o, QStringLiteral("kalendarza pod adresem %1").arg(m_kolekcja.toDisplayString())));
        const Multistatus m = czytajMultistatus(o.cialo);
        const QByteArray ctag = m.zasoby.empty() ? QByteArray() : m.zasoby.front().ctag;
        // Nothing changed on the server. The empty list has to go in as not full: as a full one it
        // would mark every recorded object as deleted.
        if (!ctag.isEmpty() && ctag == m_stan.ctag) return poLiscie({}, o.url, false);
        listaEtagow();
    });
}

// Asks for the changes since the token; an empty token asks for the whole collection, which is why
// the answer then counts as a full listing. With a token, deletions arrive as resources with
// status 404.
void Synchronizacja::raportSync(const QByteArray& token) {
    const QByteArray cialo =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>%1</d:sync-token>"
                       "<d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                       "</d:sync-collection>")
            .arg(xml(QString::fromUtf8(token)))
            .toUtf8();
    m_klient->xml("REPORT", m_kolekcja, 0, cialo, [this, token](const OdpowiedzDav& o) {
        const QString co = QStringLiteral("kalendarza pod adresem %1").arg(m_kolekcja.toDisplayString());
        if (o.ok()) {
            const Multistatus m = czytajMultistatus(o.cialo);
            // An unreadable answer must not pass for an empty one: after a report without a token
            // it would look as if the whole collection had been deleted.
            if (!m.poprawny)
                return blad(QStringLiteral("Serwer odpowiedział na pytanie o zmiany nieczytelnie."));
            m_nowyToken = m.token;
            return poLiscie(m, o.url, token.isEmpty());
        }
        // No connection, a refused login, a missing collection or a server fault says nothing
        // about the token, so the run ends. Another refusal, say 403, is tried again without the
        // token, and if that is refused too, by ETags. The second call has an empty token, so this
        // cannot loop.
        if (o.kod == 0 || o.kod == 401 || o.kod == 404 || o.kod == 410 || o.kod >= 500)
            return blad(bladOdpowiedzi(o, co));
        // An expired or unknown token: a full comparison, never an empty result.
        if (!token.isEmpty()) {
            m_stan.token.clear();
            return raportSync({});
        }
        // The report is not offered after all: the collection's ETags instead.
        m_stan.syncCollection = false;
        listaEtagow();
    });
}

// Depth 1 covers the collection and its direct members. The listing counts as full, so a recorded
// object missing from it is taken as deleted.
void Synchronizacja::listaEtagow() {
    m_klient->xml("PROPFIND", m_kolekcja, 1, kZapytanieListy, [this](const OdpowiedzDav& o) {
        if (!o.ok())
            return blad(bladOdpowiedzi(
                o, QStringLiteral("kalendarza pod adresem %1").arg(m_kolekcja.toDisplayString())));
        const Multistatus m = czytajMultistatus(o.cialo);
        if (!m.poprawny) return blad(QStringLiteral("Serwer opisał kalendarz nieczytelnie."));
        poLiscie(m, o.url, true);
    });
}

// Sorts a listing into objects present, gone and to be fetched. pelna says whether the listing
// names the whole collection or just what changed, and so whether absence means anything.
void Synchronizacja::poLiscie(const Multistatus& m, const QUrl& url, bool pelna) {
    m_pelna = pelna;
    const QString katalog = sciezkaKatalogu(m_kolekcja);
    // Each href once, and only inside the collection: a listing is the server's word, not the truth.
    QSet<QString> widziane;
    for (const ZasobDav& z : m.zasoby) {
        const QString s = sciezkaZasobu(url, z.href);
        // The collection lists itself too, with or without the final slash; from that item the
        // ctag alone is of use.
        if (s == katalog || s + QLatin1Char('/') == katalog) {
            if (!z.ctag.isEmpty()) m_nowyCtag = z.ctag;
            continue;
        }
        if (!wKolekcji(s, katalog) || z.kolekcja || widziane.contains(s)) continue;
        widziane.insert(s);
        if (z.status == 404 || z.status == 410) {
            m_usuniete.insert(s);
        } else {
            m_lista.push_back({s, z.etag, {}});
            m_etagiListy.insert(s, z.etag);
        }
    }
    std::vector<TozsamoscWpisu> tozsamosci;
    try {
        // The false leaves out the stored object text, as in wyslijZmiany; paths and ETags are
        // enough for this comparison.
        tozsamosci = czytajTozsamosci(m_baza, false);
    } catch (const BladBazy& e) {
        return blad(opisBleduBazy(e));
    }
    // Points into tozsamosci, so that vector must not grow or shrink while the map is in use.
    QHash<QString, const TozsamoscWpisu*> poSciezce;
    for (const TozsamoscWpisu& t : tozsamosci)
        poSciezce.insert(t.href, &t);
    QSet<QString> naLiscie;
    for (const ObiektSerwera& o : m_lista) {
        naLiscie.insert(o.sciezka);
        const TozsamoscWpisu* t = poSciezce.value(o.sciezka);
        // No ETag is no proof of change, but no proof of sameness either: the object is compared.
        if (!t || o.etag.isEmpty() || t->etag != o.etag) m_doPobrania << o.sciezka;
    }
    // Absence proves a deletion in a full listing alone. With 100 recorded objects and a report
    // naming 2 changes, the other 98 are simply unchanged.
    if (m_pelna)
        for (const TozsamoscWpisu& t : tozsamosci)
            if (!naLiscie.contains(t.href)) m_usuniete.insert(t.href);
    pobierzObiekty();
}

// Fetches one batch and calls itself from the answer until nothing is left, then hands over to
// zastosujPobrane. With 50 objects per report, 120 paths go as 50, 50 and 20. The batch size must
// not be 0, or the list would never shrink.
void Synchronizacja::pobierzObiekty() {
    if (m_doPobrania.isEmpty()) return zastosujPobrane();
    const QStringList paczka = m_doPobrania.mid(0, parametry.obiektowWRaporcie);
    m_doPobrania = m_doPobrania.mid(paczka.size());
    QString cialo =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                       "<d:prop><d:getetag/><c:calendar-data/></d:prop>");
    // Paths are kept decoded in memory, but an href has to be percent-encoded, and then escaped
    // for XML.
    for (const QString& s : paczka)
        cialo += QStringLiteral("<d:href>%1</d:href>")
                     .arg(xml(adresZasobu(m_kolekcja, s).path(QUrl::FullyEncoded)));
    cialo += QStringLiteral("</c:calendar-multiget>");
    m_klient->xml("REPORT", m_kolekcja, 1, cialo.toUtf8(), [this, paczka](const OdpowiedzDav& o) {
        if (!o.ok())
            return blad(bladOdpowiedzi(
                o, QStringLiteral("kalendarza pod adresem %1").arg(m_kolekcja.toDisplayString())));
        const Multistatus m = czytajMultistatus(o.cialo);
        // One unreadable object (bytes that are not UTF-8) spoils the whole answer: the objects
        // are then asked for one at a time, and only the bad one is left out.
        if (!m.poprawny) return pobierzPojedynczo(paczka);
        const QString katalog = sciezkaKatalogu(m_kolekcja);
        for (const ZasobDav& z : m.zasoby) {
            const QString s = sciezkaZasobu(o.url, z.href);
            if (!wKolekcji(s, katalog)) continue;
            // The object vanished between the listing and this report, so it joins the deletions
            // of the same round.
            if (z.status == 404 || z.status == 410) {
                m_usuniete.insert(s);
                continue;
            }
            // A resource without data is neither taken nor counted as deleted.
            if (z.dane.isEmpty()) continue;
            przyjmijObiekt(s, z.etag.isEmpty() ? m_etagiListy.value(s) : z.etag, z.dane);
        }
        pobierzObiekty();
    });
}

// One GET at a time: the callback carries the remaining paths, and an empty list returns to
// pobierzObiekty for the next batch. An object that is gone by now is skipped; another error ends
// the run.
void Synchronizacja::pobierzPojedynczo(QStringList sciezki) {
    if (sciezki.isEmpty()) return pobierzObiekty();
    const QString s = sciezki.takeFirst();
    m_klient->wyslij("GET", adresZasobu(m_kolekcja, s), {}, {}, [this, s, sciezki](const OdpowiedzDav& o) {
        // A weak ETag does not match in If-Match, so the one from the listing is used in its
        // place.
        if (o.ok())
            przyjmijObiekt(s, o.etag.isEmpty() || o.etag.startsWith("W/") ? m_etagiListy.value(s) : o.etag,
                           o.cialo);
        else if (o.kod != 404 && o.kod != 410)
            return blad(bladOdpowiedzi(o, QStringLiteral("wydarzenia %1").arg(s)));
        pobierzPojedynczo(sciezki);
    });
}

// The gate for downloaded objects. The first arrival of a path wins, so an answer repeating an
// object adds nothing. Size is checked before encoding, which spares decoding an oversized object.
// What is refused is named in the result and does not reach m_pobrane.
void Synchronizacja::przyjmijObiekt(const QString& sciezka, const QByteArray& etag, const QByteArray& dane) {
    if (m_przyjete.contains(sciezka)) return;
    m_przyjete.insert(sciezka);
    QString powod;
    if (dane.size() > parametry.najwiekszyObiekt)
        powod = QStringLiteral("obiekt %1 jest większy niż %2")
                    .arg(nazwaPlikuSciezki(sciezka), opisRozmiaru(parametry.najwiekszyObiekt));
    else if (!poprawneUtf8(dane))
        powod = QStringLiteral("obiekt %1 zawiera znaki zapisane niepoprawnie (nie w UTF-8)")
                    .arg(nazwaPlikuSciezki(sciezka));
    if (powod.isEmpty()) {
        m_pobrane.push_back({sciezka, etag, dane});
        return;
    }
    const QString tytul = tytulNieczytelnego(dane);
    nieprzyjety(tytul.isEmpty() ? nazwaPlikuSciezki(sciezka) : tytul, powod);
}

void Synchronizacja::nieprzyjety(const QString& nazwa, const QString& powod) {
    // Set before the search for a repeated message, because pobierzZmiany resets it for each
    // round. If a repeat returned first, a second round would store the new token and the refused
    // object would not be asked for again.
    m_nieprzyjetyObiekt = true;
    // A later round of the same run meets the same object again: named once.
    for (const PominieteZdarzenie& z : m_wynik.nieprzyjete)
        if (z.nazwa == nazwa && z.powod == powod) return;
    m_wynik.nieprzyjete.push_back({nazwa, powod});
}

// Brings the server's changes into the database: deletions first, then the fetched objects, then
// the token or ctag. Entries, records and state share one transaction, since a token stored
// without its changes would lose them. Then wyslijZmiany compares the result with the records
// again.
void Synchronizacja::zastosujPobrane() {
    const QDateTime teraz = Zegar::teraz();
    const QDate dzis = teraz.date();
    try {
        // A quiet server: nothing to read or write here, not even a transaction.
        if (m_usuniete.isEmpty() && m_pobrane.empty() &&
            (m_nowyToken.isEmpty() || m_nowyToken == m_stan.token) &&
            (m_nowyCtag.isEmpty() || m_nowyCtag == m_stan.ctag) &&
            czytajStanSynchronizacji(m_baza).syncCollection == m_stan.syncCollection)
            return wyslijZmiany();
        // A map, because pointers to its entries are held below while others are added or erased,
        // which leaves them valid in std::map.
        std::map<qlonglong, WpisIcs> lokalne;
        for (WpisIcs& w : wczytajWpisyIcs(m_baza))
            lokalne.emplace(w.id, std::move(w));
        std::vector<TozsamoscWpisu> tozsamosci = czytajTozsamosci(m_baza);
        QHash<QString, TozsamoscWpisu*> poSciezce;
        QHash<QByteArray, TozsamoscWpisu*> poUid;
        QSet<qlonglong> polaczone;
        // The entry a record belongs to. Both the id and dodano must match, so an entry that has
        // come to hold an earlier entry's id is not taken for it.
        auto wpisTozsamosci = [&](const TozsamoscWpisu& t) -> WpisIcs* {
            if (!t.idWpisu) return nullptr;
            auto it = lokalne.find(*t.idWpisu);
            return it != lokalne.end() && it->second.dodano == t.dodano ? &it->second : nullptr;
        };
        for (TozsamoscWpisu& t : tozsamosci) {
            poSciezce.insert(t.href, &t);
            poUid.insert(t.uid, &t);
            if (const WpisIcs* w = wpisTozsamosci(t)) polaczone.insert(w->id);
        }
        // Which href holds which UID: one object per UID, the one known already or listed first.
        QHash<QByteArray, QString> sciezkaUid;
        QHash<QString, QByteArray> uidSciezki;

        // Deleting en masse on the server's word needs the user's.
        bool zachowajUsuniete = false;
        {
            // Counts just the entries unchanged since the last synchronization; those edited here
            // stay in any case and are not at risk.
            QStringList nazwy;
            for (const QString& s : m_usuniete) {
                const TozsamoscWpisu* t = poSciezce.value(s);
                const WpisIcs* w = t ? wpisTozsamosci(*t) : nullptr;
                if (w && odciskWpisu(*w) == t->odcisk) nazwy << w->opis;
            }
            // Both conditions must hold. With a threshold of 5 and 10 linked entries, 5 missing
            // ones pass without a question, as 5 * 2 is not above 10, while 6 give 12 and are
            // asked about.
            if (nazwy.size() >= parametry.masoweUsuwanieOd && nazwy.size() * 2 > polaczone.size()) {
                // Asked before the transaction opens, so the database is not held while the user
                // thinks, and stopping here leaves nothing half done. No answer is not a "no": it
                // ends the run.
                const std::optional<bool> odp =
                    zapytaj(pytanieOUsuniecie(nazwy.size(), polaczone.size(), nazwy, false));
                if (!odp) {
                    m_wynik.wstrzymana = true;
                    return blad(
                        QStringLiteral("Synchronizację wstrzymano: na serwerze brakuje %1 z %2, "
                                       "a nikt nie potwierdził ich usunięcia. Nic nie usunięto; uruchom "
                                       "synchronizację w programie, aby zdecydować.")
                            .arg(nazwy.size())
                            .arg(zWpisow(polaczone.size())));
                }
                zachowajUsuniete = !*odp;
            }
        }

        const bool zmianySerwera = !m_usuniete.isEmpty() || !m_pobrane.empty();
        Transakcja t(m_baza);
        bool zmiany = false;
        // Occurrences are generated anew at the end: none stands in the way of an entry meanwhile.
        if (zmianySerwera) m_baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun=\"gen\""));

        // The server's version in place of the entry `w`; a taken description gets a number.
        auto zastosuj = [&](qlonglong id, WpisIcs nowy) {
            if (zmienWpis(m_baza, id, nowy, dzis) == WynikZmianyWpisu::Zajety) {
                nowy.opis = wolnyOpis(m_baza, nowy, dzis);
                zmienWpis(m_baza, id, nowy, dzis);
            }
            zmiany = true;
            // Returns the entry as stored, perhaps with a numbered description. The fingerprint is
            // later taken from it, so the program's own renaming does not look like an edit by the
            // user.
            return nowy;
        };
        // Returns the entry as inserted, or nothing when wstawWpis yields none; the object's
        // record is then kept without an entry.
        auto wstaw = [&](WpisIcs nowy) -> std::optional<WpisIcs> {
            if (wpisIstnieje(m_baza, nowy, dzis)) nowy.opis = wolnyOpis(m_baza, nowy, dzis);
            std::optional<WpisIcs> w = wstawWpis(m_baza, nowy, teraz);
            if (w) zmiany = true;
            return w;
        };
        // Both sides changed: the server's version in place, the local one beside it, to be sent.
        auto konflikt = [&](WpisIcs& lokalny, const WpisIcs& zSerwera) {
            const WpisIcs kopia = lokalny;
            WpisIcs zapisany = zSerwera;
            // The server's version takes over the existing row first. The local copy is inserted
            // after it, so if both have the same description, the copy is the one to get a number.
            // The copy has no record, and wyslijZmiany therefore uploads it as new.
            zapisany = zastosuj(lokalny.id, zapisany);
            const std::optional<WpisIcs> druga = wstaw(kopia);
            m_wynik.konflikty << (druga ? QStringLiteral("„%1” (wersja z tego komputera zapisana jako „%2”)")
                                              .arg(zapisany.opis, druga->opis)
                                        : QStringLiteral("„%1”").arg(zapisany.opis));
            // The identity of the row that was overwritten, so that the record points to it and
            // not to the copy.
            zapisany.id = lokalny.id;
            zapisany.dodano = lokalny.dodano;
            return zapisany;
        };

        for (const QString& s : m_usuniete) {
            TozsamoscWpisu* tz = poSciezce.value(s);
            if (!tz) continue;
            // Deletes an entry only if it still matches the last agreed fingerprint and the user
            // did not choose to keep it.
            if (const WpisIcs* w = wpisTozsamosci(*tz);
                w && odciskWpisu(*w) == tz->odcisk && !zachowajUsuniete) {
                usunWpisZBazy(m_baza, w->id);
                lokalne.erase(w->id);
                ++m_wynik.usunieteTutaj;
                zmiany = true;
            }
            // A changed entry, or one the user keeps, stays and goes up again as a new object.
            usunTozsamosc(m_baza, tz->uid);
            poUid.remove(tz->uid);
            poSciezce.remove(s);
        }

        // Filled after the deletions, so a UID whose object went away is free again. An object
        // moved from a.ics to b.ics in the same round is then not refused as a duplicate.
        for (auto it = poUid.cbegin(); it != poUid.cend(); ++it) {
            sciezkaUid.insert(it.key(), it.value()->href);
            uidSciezki.insert(it.value()->href, it.key());
        }
        QHash<QString, std::size_t> miejsce;
        for (std::size_t i = 0; i < m_lista.size(); ++i)
            miejsce.insert(m_lista[i].sciezka, i);
        // Reports may answer in any order, but of two new objects with one UID the first one
        // listed wins, so the listing's order is restored. Paths not in the listing go last and
        // keep their order.
        std::stable_sort(
            m_pobrane.begin(), m_pobrane.end(), [&](const ObiektSerwera& a, const ObiektSerwera& b) {
                return miejsce.value(a.sciezka, m_lista.size()) < miejsce.value(b.sciezka, m_lista.size());
            });

        // Entries not yet on the server, which an object seen for the first time may be: by the UID
        // the export gave them, else by description and date.
        QHash<QByteArray, qlonglong> wolnePoUid;
        QHash<QString, qlonglong> wolnePoKluczu;
        // Linked entries are left out: they belong to an object already and must not be claimed by
        // another.
        for (const auto& [id, w] : lokalne) {
            if (polaczone.contains(id)) continue;
            wolnePoUid.insert(uidEksportu(w), id);
            wolnePoKluczu.insert(kluczWpisu(w), id);
        }

        for (const ObiektSerwera& o : m_pobrane) {
            const std::vector<OdczytZdarzenia> odczyty = odczytajKalendarz(o.dane, dzis);
            const OdczytZdarzenia* r = nullptr;
            // An object may hold several events. The first that gives an entry is used; if none
            // does, the first one stands in for its UID, title and reason.
            for (const OdczytZdarzenia& x : odczyty)
                if (!r || (!r->wpis && x.wpis)) r = &x;
            QByteArray uid = r ? r->uid : QByteArray();
            // The record needs a key even when no UID could be read, so the path serves as one.
            if (uid.isEmpty()) uid = "href:" + o.sciezka.toUtf8();
            if (const QString pierwszy = sciezkaUid.value(uid);
                !pierwszy.isEmpty() && pierwszy != o.sciezka) {
                // Another object of the collection has this UID: it is that one's event, and this
                // one is left alone.
                nieprzyjety(r && !r->tytul.isEmpty() ? r->tytul : nazwaPlikuSciezki(o.sciezka),
                            QStringLiteral("obiekt %1 ma ten sam UID co %2")
                                .arg(nazwaPlikuSciezki(o.sciezka), nazwaPlikuSciezki(pierwszy)));
                continue;
            }
            // The href now holds this UID, no longer the one it had.
            if (const QByteArray dawny = uidSciezki.value(o.sciezka); !dawny.isEmpty() && dawny != uid)
                sciezkaUid.remove(dawny);
            sciezkaUid.insert(uid, o.sciezka);
            uidSciezki.insert(o.sciezka, uid);
            TozsamoscWpisu* tz = poUid.value(uid);
            // The same path under a new UID counts as the same object, so its entry is updated
            // instead of doubled.
            if (!tz) tz = poSciezce.value(o.sciezka);
            // Already known in this state, for instance after a full listing: only a moved path is
            // recorded. Without an ETag the raw data decides.
            if (tz && (o.etag.isEmpty() ? tz->dane == o.dane : tz->etag == o.etag)) {
                if (tz->href != o.sciezka) {
                    tz->href = o.sciezka;
                    zapiszTozsamosc(m_baza, *tz);
                }
                continue;
            }

            TozsamoscWpisu nowa;
            nowa.uid = uid;
            nowa.href = o.sciezka;
            nowa.etag = o.etag;
            nowa.dane = o.dane;
            // Marks an object the program could not read, or read only in part. wyslijZmiany
            // neither overwrites nor deletes such objects, so what was not understood stays on the
            // server.
            nowa.tylkoOdczyt = !r || !r->wpis || !r->braki.isEmpty();
            if (r && !r->braki.isEmpty())
                (r->wpis ? m_wynik.czesciowe : m_wynik.pominiete)
                    .push_back({r->tytul, r->braki.join(QStringLiteral(", "))});
            else if (r && !r->wpis && !r->minione && !r->powodPominiecia.isEmpty())
                m_wynik.pominiete.push_back(
                    {r->tytul.isEmpty() ? QStringLiteral("(bez tytułu)") : r->tytul, r->powodPominiecia});

            WpisIcs* lokalny = tz ? wpisTozsamosci(*tz) : nullptr;
            if (!r || !r->wpis) {
                // Nothing the program holds any more (over, cancelled, not an event).
                if (lokalny && odciskWpisu(*lokalny) == tz->odcisk) {
                    usunWpisZBazy(m_baza, lokalny->id);
                    lokalne.erase(lokalny->id);
                    zmiany = true;
                }
                // Stored without an entry, so that an unchanged object is recognized next time. An
                // entry edited here is no longer tied to it and goes up as a new object.
                zapiszTozsamosc(m_baza, nowa);
                continue;
            }
            const WpisIcs& zSerwera = *r->wpis;
            // Only an object without a record looks for an unlinked entry, by UID first and then
            // by description and date. Once claimed, the entry leaves both maps, so a second
            // object with the same title and day cannot take it.
            if (!lokalny && !tz) {
                qlonglong id = wolnePoUid.value(uid, 0);
                if (!id) id = wolnePoKluczu.value(kluczWpisu(zSerwera), 0);
                if (id && lokalne.count(id)) {
                    lokalny = &lokalne[id];
                    wolnePoUid.remove(uidEksportu(*lokalny));
                    wolnePoKluczu.remove(kluczWpisu(*lokalny));
                }
            }

            std::optional<WpisIcs> wynik;
            if (lokalny) {
                // Found for the first time: no version is common to both, so a difference keeps both.
                const QByteArray poprzedni = tz ? tz->odcisk : QByteArray();
                // A comparison of three fingerprints. If the last agreed one is A, then local B
                // and server B need only a new record, local A and server B take the server's
                // version, and local C and server B keep both.
                if (odciskWpisu(*lokalny) == odciskWpisu(zSerwera)) {
                    wynik = *lokalny;
                } else if (odciskWpisu(*lokalny) == poprzedni) {
                    wynik = zastosuj(lokalny->id, zSerwera);
                    wynik->id = lokalny->id;
                    wynik->dodano = lokalny->dodano;
                    ++m_wynik.pobrane;
                } else {
                    wynik = konflikt(*lokalny, zSerwera);
                    ++m_wynik.pobrane;
                }
            } else {
                // New on the server, or changed there while deleted here: the entry is (again) here.
                wynik = wstaw(zSerwera);
                if (wynik) ++m_wynik.pobrane;
            }
            if (wynik) {
                nowa.idWpisu = wynik->id;
                nowa.dodano = wynik->dodano;
                nowa.odcisk = odciskWpisu(*wynik);
                lokalne[wynik->id] = *wynik;
            }
            zapiszTozsamosc(m_baza, nowa);
            poUid.remove(uid);
        }

        // An object left out is asked for again at the next run (and named again), until it changes
        // or goes.
        if (!m_nieprzyjetyObiekt) {
            if (!m_nowyToken.isEmpty()) m_stan.token = m_nowyToken;
            if (!m_nowyCtag.isEmpty()) m_stan.ctag = m_nowyCtag;
        }
        // Read again so that the other stored fields are kept; these three alone are replaced, and
        // nothing is written when they are equal.
        StanSynchronizacji zapisany = czytajStanSynchronizacji(m_baza);
        if (zapisany.token != m_stan.token || zapisany.ctag != m_stan.ctag ||
            zapisany.syncCollection != m_stan.syncCollection) {
            zapisany.token = m_stan.token;
            zapisany.ctag = m_stan.ctag;
            zapisany.syncCollection = m_stan.syncCollection;
            zapiszStanSynchronizacji(m_baza, zapisany);
        }
        // Restores the generated occurrences deleted at the start. It has to come before the
        // commit, or the database would be left without them.
        if (zmianySerwera) regenerujOdDzisiaj(m_baza);
        t.zatwierdz();
        // Set after the commit, so changes that were not stored are not reported.
        m_wynik.zmienionoWpisy = m_wynik.zmienionoWpisy || zmiany;
    } catch (const BladBazy& e) {
        return blad(opisBleduBazy(e));
    }
    wyslijZmiany();
}

// Compares the entries with the records and queues the differences: an entry without a record is
// new, one whose fingerprint differs is a change, and a linked record without its entry is a
// deletion. Both are read afresh, since zastosujPobrane may just have changed them.
void Synchronizacja::wyslijZmiany() {
    m_wysylki.clear();
    m_nastepna = 0;
    m_wToku = 0;
    const QDate dzis = Zegar::dzisiaj();
    try {
        const std::vector<WpisIcs> lokalne = wczytajWpisyIcs(m_baza);
        // The server's objects only where an upload or a deletion needs them.
        std::vector<TozsamoscWpisu> tozsamosci = czytajTozsamosci(m_baza, false);
        QHash<qlonglong, const TozsamoscWpisu*> poWpisie;
        QSet<QByteArray> uidy;
        for (const TozsamoscWpisu& t : tozsamosci) {
            uidy.insert(t.uid);
            if (t.idWpisu) poWpisie.insert(*t.idWpisu, &t);
        }
        QSet<qlonglong> obecne;
        for (const WpisIcs& w : lokalne) {
            const TozsamoscWpisu* t = poWpisie.value(w.id);
            // The id now belongs to another entry. That one is uploaded as new, and the record,
            // not being in obecne, is treated as one whose entry is gone.
            if (t && t->dodano != w.dodano) t = nullptr;
            if (t) obecne.insert(w.id);
            auto wysylka = std::make_shared<Wysylka>();
            wysylka->wpis = w;
            if (!t) {
                QByteArray uid = uidEksportu(w);
                // The UID may belong to another object already, so a random hex suffix is added
                // until it is free. New UIDs join the set, which keeps two uploads of one round
                // apart.
                while (uidy.contains(uid))
                    uid =
                        uidEksportu(w) + '-' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
                uidy.insert(uid);
                wysylka->rodzaj = Wysylka::Rodzaj::Nowy;
                wysylka->tozsamosc.uid = uid;
                wysylka->tozsamosc.href = sciezkaKatalogu(m_kolekcja) + nazwaPliku(uid);
            } else if (t->tylkoOdczyt || odciskWpisu(w) == t->odcisk) {
                continue;
            } else {
                wysylka->rodzaj = Wysylka::Rodzaj::Zmiana;
                wysylka->tozsamosc = *t;
                // The records were read without this text; obiektIcs receives it when the body is
                // built.
                wysylka->tozsamosc.dane = daneTozsamosci(m_baza, t->uid);
            }
            m_wysylki.push_back(std::move(wysylka));
        }

        // Entries gone here.
        std::vector<TozsamoscWpisu*> pozostawione, usuniete;
        int polaczone = 0;
        for (TozsamoscWpisu& t : tozsamosci) {
            // A record without an entry is an object the program does not hold here, not one the
            // user deleted.
            if (!t.idWpisu) continue;
            ++polaczone;
            if (obecne.contains(*t.idWpisu)) continue;
            t.dane = daneTozsamosci(m_baza, t.uid);
            // A one-off reminder the program let go after its day, or an object it never wrote to,
            // stays on the server as it is.
            const std::optional<QDate> jednorazowe = dataJednorazowego(t.dane);
            if (t.tylkoOdczyt || (jednorazowe && *jednorazowe < dzis))
                pozostawione.push_back(&t);
            else
                usuniete.push_back(&t);
        }
        bool przywroc = false;
        // The same rule as for deletions coming from the server: at least the threshold, and more
        // than half of the linked entries.
        if (int(usuniete.size()) >= parametry.masoweUsuwanieOd && int(usuniete.size()) * 2 > polaczone) {
            QStringList nazwy;
            for (const TozsamoscWpisu* t : usuniete) {
                const std::vector<OdczytZdarzenia> o = odczytajKalendarz(t->dane, dzis);
                nazwy << (o.empty() ? QString::fromUtf8(t->uid) : o.front().tytul);
            }
            const std::optional<bool> odp =
                zapytaj(pytanieOUsuniecie(int(usuniete.size()), polaczone, nazwy, true));
            if (!odp) {
                m_wynik.wstrzymana = true;
                return blad(QStringLiteral("Synchronizację wstrzymano: na tym komputerze brakuje %1 z %2, a "
                                           "nikt nie potwierdził ich usunięcia z serwera. Nic nie usunięto; "
                                           "uruchom synchronizację w programie, aby zdecydować.")
                                .arg(usuniete.size())
                                .arg(zWpisow(polaczone)));
            }
            przywroc = !*odp;
        }
        if (!pozostawione.empty() || przywroc) {
            Transakcja t(m_baza);
            // Without the link these records no longer look like deletions at the next run.
            for (TozsamoscWpisu* tz : pozostawione) {
                tz->idWpisu.reset();
                zapiszTozsamosc(m_baza, *tz);
            }
            if (przywroc) {
                // Back from the server: no longer tied to an entry, and compared afresh.
                for (TozsamoscWpisu* tz : usuniete) {
                    tz->idWpisu.reset();
                    tz->etag.clear();
                    tz->dane.clear();
                    zapiszTozsamosc(m_baza, *tz);
                }
                // Without a token and ctag the next round lists the whole collection, and the
                // emptied ETags make it fetch these objects again. The state is cleared in the
                // database too, so the next run does this if no round is left in this one.
                StanSynchronizacji s = czytajStanSynchronizacji(m_baza);
                s.token.clear();
                s.ctag.clear();
                zapiszStanSynchronizacji(m_baza, s);
                m_stan.token.clear();
                m_stan.ctag.clear();
                m_powtorz = true;
            }
            t.zatwierdz();
        }
        if (!przywroc)
            for (TozsamoscWpisu* tz : usuniete) {
                auto wysylka = std::make_shared<Wysylka>();
                wysylka->rodzaj = Wysylka::Rodzaj::Usuniecie;
                wysylka->tozsamosc = *tz;
                m_wysylki.push_back(std::move(wysylka));
            }
    } catch (const BladBazy& e) {
        return blad(opisBleduBazy(e));
    }
    nastepnaWysylka();
}

// Puts a question to the user through the pytanie callback. Without a callback, or without a
// decision from it, the result is empty, and both callers then stop before deleting anything.
std::optional<bool> Synchronizacja::zapytaj(const QString& tekst) {
    if (!pytanie) return std::nullopt;
    // The time the user takes to answer is not the server's.
    const int pozostalo = m_straz.remainingTime();
    // The watchdog is paused and resumes with the time it had left. A remaining time of -1 means
    // it was not running, and then it is not started.
    m_straz.stop();
    const std::optional<bool> odp = pytanie(tekst);
    if (pozostalo >= 0) m_straz.start(pozostalo);
    return odp;
}

// Keeps up to rownoczesnie requests in flight. With a limit of 4 and 10 uploads, 4 start at once
// and each answer lets the next one go. The round ends when the queue is used up and no request is
// open, which is immediately if there was nothing to send.
void Synchronizacja::nastepnaWysylka() {
    // The lock is released when the run ends, so an answer arriving after that starts nothing.
    if (!m_blokada) return;
    while (m_wToku < parametry.rownoczesnie && m_nastepna < m_wysylki.size()) {
        std::shared_ptr<Wysylka> w = m_wysylki[m_nastepna++];
        const QUrl url = adresZasobu(m_kolekcja, w->tozsamosc.href);
        KlientDav::Naglowki naglowki;
        if (w->rodzaj == Wysylka::Rodzaj::Usuniecie) {
            // The server deletes only the version known here; if the object has changed meanwhile,
            // it answers 412.
            if (!w->tozsamosc.etag.isEmpty())
                naglowki << qMakePair(QByteArray("If-Match"), w->tozsamosc.etag);
            ++m_wToku;
            m_klient->wyslij("DELETE", url, {}, naglowki,
                             [this, w](const OdpowiedzDav& o) { poWysylce(w, o); });
            continue;
        }
        try {
            w->cialo = obiektIcs(w->wpis, w->tozsamosc.uid, w->tozsamosc.dane);
        } catch (const BladBazy& e) {
            // An entry that cannot be written as an object is reported and skipped, and the other
            // uploads go on.
            m_odrzucone << QStringLiteral("„%1”: %2").arg(w->wpis.opis, QString::fromUtf8(e.what()));
            continue;
        }
        naglowki << qMakePair(QByteArray("Content-Type"), QByteArray("text/calendar; charset=utf-8"));
        // A new object may only be created: if something already exists at that path, the server
        // answers 412 instead of overwriting it. A change names the version it was based on.
        if (w->rodzaj == Wysylka::Rodzaj::Nowy)
            naglowki << qMakePair(QByteArray("If-None-Match"), QByteArray("*"));
        else if (!w->tozsamosc.etag.isEmpty())
            naglowki << qMakePair(QByteArray("If-Match"), w->tozsamosc.etag);
        ++m_wToku;
        m_klient->wyslij("PUT", url, w->cialo, naglowki,
                         [this, w](const OdpowiedzDav& o) { poWysylce(w, o); });
    }
    if (m_wToku == 0 && m_nastepna >= m_wysylki.size()) koniecRundy();
}

void Synchronizacja::poWysylce(const std::shared_ptr<Wysylka>& w, const OdpowiedzDav& o) {
    --m_wToku;
    if (o.kod == 0 || o.kod == 401) {
        // Nothing more gets through: what was recorded stays, the rest waits for the next run.
        m_klient->zatrzymaj();
        return blad(bladOdpowiedzi(o, QString()));
    }
    if (o.kod == 412 && warunkiBleduDav(o.cialo).isEmpty()) {
        // The server holds a version this one was not based on: the next round sees it. (A 412
        // naming a precondition is a refusal, reported below.)
        m_powtorz = true;
    } else if (w->rodzaj == Wysylka::Rodzaj::Usuniecie) {
        // An object already gone is the result that was wanted, so it counts as deleted.
        if (o.ok() || o.kod == 404 || o.kod == 410) {
            try {
                usunTozsamosc(m_baza, w->tozsamosc.uid);
                ++m_wynik.usunieteNaSerwerze;
            } catch (const BladBazy& e) {
                m_odrzucone << opisBleduBazy(e);
            }
        } else {
            m_odrzucone << bladOdpowiedzi(o, QStringLiteral("wydarzenia %1").arg(w->tozsamosc.href));
        }
    } else if (o.ok()) {
        if (!o.etag.isEmpty() && !o.etag.startsWith("W/")) {
            zapiszWyslany(w, o.etag);
        } else {
            // No ETag with the answer (the server changed what it stored): asked for, never guessed.
            ++m_wToku;
            m_klient->xml("PROPFIND", adresZasobu(m_kolekcja, w->tozsamosc.href), 0, kZapytanieEtag,
                          [this, w](const OdpowiedzDav& e) {
                              --m_wToku;
                              const Multistatus m = czytajMultistatus(e.cialo);
                              QByteArray etag =
                                  e.ok() && !m.zasoby.empty() ? m.zasoby.front().etag : QByteArray();
                              if (etag.isEmpty()) w->cialo.clear(); // compared by content next time
                              zapiszWyslany(w, etag);
                              // The call at the end of poWysylce has already run by now, so the
                              // queue has to be moved on from here.
                              nastepnaWysylka();
                          });
        }
    } else {
        // The record stays as it was, so the next run finds the same difference and sends it
        // again.
        m_odrzucone << QStringLiteral("„%1”: %2")
                           .arg(w->wpis.opis, bladOdpowiedzi(o, QStringLiteral("tego wydarzenia")));
    }
    nastepnaWysylka();
}

void Synchronizacja::zapiszWyslany(const std::shared_ptr<Wysylka>& w, const QByteArray& etag) {
    TozsamoscWpisu t = w->tozsamosc;
    t.etag = etag;
    t.idWpisu = w->wpis.id;
    t.dodano = w->wpis.dodano;
    // Taken from the entry as it was sent, not as the database holds it now: an edit made during
    // the upload still differs and goes up later.
    t.odcisk = odciskWpisu(w->wpis);
    t.tylkoOdczyt = false;
    t.dane = w->cialo;
    m_oczekujace.push_back(std::move(t));
    // One transaction per answer costs a journal and its flushes to disk each. An answer lost with
    // the program before its write is an object the next run finds by its UID, not a double.
    if (m_oczekujace.size() >= 64) return zapiszOczekujace();
    // One timer serves the answers of the next 250 ms. If 64 records are written earlier, it finds
    // an empty list or just the later ones.
    if (!m_zapisZaplanowany) {
        m_zapisZaplanowany = true;
        QTimer::singleShot(250, this, [this] { zapiszOczekujace(); });
    }
}

void Synchronizacja::zapiszOczekujace() {
    // Cleared first, so that a record arriving after this write can schedule the next one.
    m_zapisZaplanowany = false;
    if (m_oczekujace.empty()) return;
    try {
        Transakcja t(m_baza);
        for (const TozsamoscWpisu& z : m_oczekujace)
            zapiszTozsamosc(m_baza, z);
        t.zatwierdz();
        // Counted after the commit, so the result names only uploads whose records were stored.
        m_wynik.wyslane += int(m_oczekujace.size());
    } catch (const BladBazy& e) {
        m_odrzucone << opisBleduBazy(e);
    }
    // Emptied after a failure as well; the records are not tried again in this run, and the error
    // is among the messages.
    m_oczekujace.clear();
}

void Synchronizacja::koniecRundy() {
    if (!m_trwa || !m_blokada) return;
    // The next round compares the listing with the records in the database. Without this write,
    // objects just uploaded would look unknown and be fetched back.
    zapiszOczekujace();
    // With rund at 3 the rounds are 0, 1 and 2, after which the run ends even if another round was
    // asked for.
    if (m_powtorz && m_runda + 1 < parametry.rund) {
        ++m_runda;
        m_powtorz = false;
        return pobierzZmiany();
    }
    // One refusal makes the run unsuccessful, although what was already stored on either side
    // stays.
    if (!m_odrzucone.isEmpty())
        return blad(QStringLiteral("Serwer nie przyjął części zmian (zostaną wysłane przy następnej "
                                   "synchronizacji): %1")
                        .arg(m_odrzucone.join(QStringLiteral("; "))));
    zakoncz(true);
}

QString Synchronizacja::pytanieOUsuniecie(int ile, int zIlu, const QStringList& nazwy,
                                          bool naSerwerze) const {
    QStringList przyklady;
    // At most five titles are quoted, with an ellipsis for the rest. They go into the text last,
    // so a title containing "%1" is not mistaken for a placeholder.
    for (int i = 0; i < nazwy.size() && i < 5; ++i)
        przyklady << QStringLiteral("„%1”").arg(nazwy[i]);
    if (nazwy.size() > 5) przyklady << QStringLiteral("…");
    if (naSerwerze)
        return QStringLiteral(
                   "Na tym komputerze usunięto %1 z %2 (%3).\n\nUsunąć je "
                   "także z kalendarza na serwerze?\n„Nie”: wpisy wrócą z serwera na ten komputer.")
            .arg(ile)
            .arg(zWpisow(zIlu, true))
            .arg(przyklady.join(QStringLiteral(", ")));
    return QStringLiteral(
               "Na serwerze brakuje %1 z %2 (%3). Tak bywa po zmianie adresu "
               "kalendarza albo po opróżnieniu konta.\n\nUsunąć te wpisy także z tego komputera?\n„Nie”: "
               "wpisy zostaną tutaj i wrócą na serwer.")
        .arg(ile)
        .arg(zWpisow(zIlu, true))
        .arg(przyklady.join(QStringLiteral(", ")));
}

// Builds the message of a successful run. Counts of zero are left out: 2 fetched and 1 sent give
// "pobrano 2, wysłano 1", and no counts at all give "bez zmian". Objects skipped or taken in part
// are named with their reasons.
QString Synchronizacja::tekstWyniku() const {
    QStringList liczby;
    if (m_wynik.pobrane) liczby << QStringLiteral("pobrano %1").arg(m_wynik.pobrane);
    if (m_wynik.wyslane) liczby << QStringLiteral("wysłano %1").arg(m_wynik.wyslane);
    if (m_wynik.usunieteTutaj) liczby << QStringLiteral("usunięto tutaj %1").arg(m_wynik.usunieteTutaj);
    if (m_wynik.usunieteNaSerwerze)
        liczby << QStringLiteral("usunięto na serwerze %1").arg(m_wynik.usunieteNaSerwerze);
    QString t = QStringLiteral("Synchronizacja zakończona: %1.")
                    .arg(liczby.isEmpty() ? QStringLiteral("bez zmian") : liczby.join(QStringLiteral(", ")));
    if (!m_wynik.konflikty.isEmpty())
        t += QStringLiteral(" Zmienione tutaj i na serwerze, zachowano obie wersje: %1.")
                 .arg(m_wynik.konflikty.join(QStringLiteral(", ")));
    // Named as the import's preview names them.
    auto lista = [](const std::vector<PominieteZdarzenie>& zdarzenia) {
        QStringList p;
        for (const PominieteZdarzenie& z : zdarzenia)
            p << QStringLiteral("„%1” (%2)").arg(z.nazwa, z.powod);
        return QStringLiteral("%1 (na serwerze bez zmian): %2.")
            .arg(zdarzenia.size())
            .arg(p.join(QStringLiteral(", ")));
    };
    if (!m_wynik.czesciowe.empty())
        t += QStringLiteral(" Dodane tylko częściowo ") + lista(m_wynik.czesciowe);
    if (!m_wynik.pominiete.empty()) t += QStringLiteral(" Pominięto ") + lista(m_wynik.pominiete);
    if (!m_wynik.nieprzyjete.empty()) {
        QStringList p;
        for (const PominieteZdarzenie& z : m_wynik.nieprzyjete)
            p << QStringLiteral("„%1” (%2)").arg(z.nazwa, z.powod);
        const int n = int(m_wynik.nieprzyjete.size());
        t += QStringLiteral(" Z serwera nie pobrano %1 %2 (zostają tam bez zmian): %3.")
                 .arg(n)
                 .arg(formaMnoga(n, QStringLiteral("wydarzenia"), QStringLiteral("wydarzeń"),
                                 QStringLiteral("wydarzeń")))
                 .arg(p.join(QStringLiteral(", ")));
    }
    return t;
}

// Ends the run once. The lock is released here while m_trwa stays true until the signal, so a
// second call, from the watchdog or a late answer, finds no lock and returns.
void Synchronizacja::zakoncz(bool ok, const QString& blad) {
    if (!m_trwa || !m_blokada) return;
    // Written before the text is built, because this adds to the count of sent entries.
    zapiszOczekujace();
    m_klient->zatrzymaj();
    m_straz.stop();
    m_wynik.ok = ok;
    m_wynik.zadania = m_klient->liczbaZadan();
    m_wynik.odrzuconeHaslo = !ok && m_klient->odrzuconoHaslo();
    m_wynik.tekst = ok ? tekstWyniku() : blad;
    try {
        // Read again rather than taken from m_stan, so that only the outcome of the run is
        // replaced.
        StanSynchronizacji s = czytajStanSynchronizacji(m_baza);
        s.ostatnia = Zegar::teraz();
        s.wynik = m_wynik.tekst;
        s.udana = ok;
        zapiszStanSynchronizacji(m_baza, s);
    } catch (const BladBazy&) {
        // The result still reaches the caller.
    }
    // Released before the signal, so that a run started in answer to it can take the lock.
    m_blokada.reset();
    QTimer::singleShot(0, this, [this, w = m_wynik] {
        // Cleared before the signal, so that a slot may call uruchom at once.
        m_trwa = false;
        emit zakonczona(w);
    });
}

} // namespace kt
