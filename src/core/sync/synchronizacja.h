#pragma once
// One two-way synchronisation of the personal entries with a CalDAV calendar.
//
// Download first: the changes since the last time (sync-collection, RFC 6578, when the server
// offers it; else the collection's getctag and the ETags of its objects), the changed objects in
// calendar-multiget reports, applied to zyga with the new sync-token in one transaction. Then
// upload: new entries with If-None-Match, changed ones and deletions with If-Match carrying the
// ETag the entry was last made equal to, each answer recorded as it comes. Nothing changed on
// either side: one request.
//
// No entry is lost: an entry changed on both sides keeps the server's version in place and the
// local one as a second entry; a deletion on one side of an entry changed on the other keeps the
// entry; a server that suddenly lacks most of the collection (a wrong address, an emptied
// account), or a program that deleted most of it, stops with a question before anything is
// deleted; whatever ends the run half-way leaves both sides consistent for the next one.
#include "sync/dav.h"
#include "sync/tozsamosc.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kt {

class BazaDanych;
class BlokadaSynchronizacji;
struct WpisIcs;

inline const QString kTytulSynchronizacji = QStringLiteral("Synchronizacja");

struct PominieteZdarzenie {
    QString nazwa;
    QString powod;
};

struct WynikSynchronizacji {
    bool ok = false;
    bool wstrzymana = false; // stopped before deleting en masse: no answer, or no one to ask
    bool zajeta = false;     // another synchronisation was under way: this one did not start
    QString tekst;           // what the user reads
    int pobrane = 0, wyslane = 0, usunieteTutaj = 0, usunieteNaSerwerze = 0;
    QStringList konflikty;
    std::vector<PominieteZdarzenie> czesciowe; // entries of what they leave out; the object stays as it is
    std::vector<PominieteZdarzenie> pominiete; // no entry at all (a task, a cancelled event)
    // Objects of the server not taken at all (unreadable, too large, a UID another object holds):
    // left as they are on the server, named here.
    std::vector<PominieteZdarzenie> nieprzyjete;
    bool odrzuconeHaslo = false; // the server refused the user's name or password
    bool zmienionoWpisy = false; // zyga changed: the views refresh
    int zadania = 0;             // HTTP requests of the run
};

// Limits of a run; tests make them small.
struct ParametrySynchronizacji {
    int obiektowWRaporcie = 100; // hrefs per calendar-multiget
    int rownoczesnie = 4;        // uploads under way at once
    int masoweUsuwanieOd = 5;    // deletions that, being also most of the collection, need a question
    int rund = 3;                // a run starts again (at most so often) when an upload met a newer version
    qint64 najwiekszyObiekt = qint64(4) << 20; // a larger object of the server is left alone
    int najdluzejMs = 30 * 60 * 1000;          // a run still under way after this stops
};

class Synchronizacja : public QObject {
    Q_OBJECT
public:
    Synchronizacja(BazaDanych& baza, PolaczenieDav polaczenie, QObject* parent = nullptr);
    ~Synchronizacja() override;

    // Asked before entries are deleted en masse, with the question's text: true deletes them,
    // false keeps them (they go back to the side that lost them), nullopt stops the run with
    // nothing deleted (no one can answer: the command line).
    std::function<std::optional<bool>(const QString& tekst)> pytanie;
    ParametrySynchronizacji parametry;

    // Starts the run; `zakonczona` follows once, later, also after a failure.
    void uruchom();
    bool trwa() const { return m_trwa; }
    KlientDav& klient() { return *m_klient; }

signals:
    void zakonczona(const kt::WynikSynchronizacji& wynik);

private:
    struct ObiektSerwera {
        QString sciezka;
        QByteArray etag;
        QByteArray dane;
    };
    struct Wysylka;

    void przygotujKolekcje();
    void sprawdzKolekcje();
    void pobierzZmiany();
    void raportSync(const QByteArray& token);
    void listaEtagow();
    void poLiscie(const Multistatus& m, const QUrl& url, bool pelna);
    void pobierzObiekty();
    void pobierzPojedynczo(QStringList sciezki);
    void przyjmijObiekt(const QString& sciezka, const QByteArray& etag, const QByteArray& dane);
    void nieprzyjety(const QString& nazwa, const QString& powod);
    void zastosujPobrane();
    std::optional<bool> zapytaj(const QString& tekst);
    void wyslijZmiany();
    void nastepnaWysylka();
    void poWysylce(const std::shared_ptr<Wysylka>& w, const OdpowiedzDav& o);
    void zapiszWyslany(const std::shared_ptr<Wysylka>& w, const QByteArray& etag);
    void zapiszOczekujace();
    void koniecRundy();
    void zakoncz(bool ok, const QString& blad = {});
    void blad(const QString& tekst) { zakoncz(false, tekst); }
    QString tekstWyniku() const;
    QString pytanieOUsuniecie(int ile, int zIlu, const QStringList& nazwy, bool naSerwerze) const;

    BazaDanych& m_baza;
    std::unique_ptr<KlientDav> m_klient;
    std::unique_ptr<BlokadaSynchronizacji> m_blokada;
    bool m_trwa = false;
    QTimer m_straz; // the run's time limit
    int m_runda = 0;
    WynikSynchronizacji m_wynik;
    StanSynchronizacji m_stan;
    QUrl m_kolekcja;

    // Download of one round.
    bool m_pelna = false; // the listing holds every object: what it lacks is gone
    std::vector<ObiektSerwera> m_lista;
    QSet<QString> m_usuniete;
    QStringList m_doPobrania;
    std::vector<ObiektSerwera> m_pobrane;
    QHash<QString, QByteArray> m_etagiListy;
    QSet<QString> m_przyjete;         // hrefs of the objects read in this round
    bool m_nieprzyjetyObiekt = false; // an object was left out: the token and ctag stay
    QByteArray m_nowyToken, m_nowyCtag;

    // Upload of one round.
    std::vector<std::shared_ptr<Wysylka>> m_wysylki;
    std::size_t m_nastepna = 0;
    int m_wToku = 0;
    bool m_powtorz = false;
    QStringList m_odrzucone;
    // Answers to uploads not yet written to the database: written together, a few at a time.
    std::vector<TozsamoscWpisu> m_oczekujace;
    bool m_zapisZaplanowany = false;
};

} // namespace kt

Q_DECLARE_METATYPE(kt::WynikSynchronizacji)
