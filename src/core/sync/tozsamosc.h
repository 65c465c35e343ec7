#pragma once
// What the synchronisation remembers in baza.db, beside zyga: for each entry on the server its
// object's UID, href and ETag (the identity), and for the collection the address it was found
// from, its sync-token or ctag and the last result. Programs that know nothing of these tables
// ignore them; the backup carries them with the rest of the file.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kt {

class BazaDanych;

// Creates the two tables when they are missing; cheap when they are there.
void zapewnijTabeleSynchronizacji(BazaDanych& baza);

struct TozsamoscWpisu {
    QByteArray uid;
    QString href;    // path on the server, percent-decoded
    QByteArray etag; // of the server's version the entry was last made equal to; empty: unknown
    std::optional<qlonglong> idWpisu; // none: the object stays on the server only (over, or no entry)
    QString dodano;           // dataDodania of that entry, so that a reused row number is another entry
    QByteArray odcisk;        // the entry as last synchronised (odciskWpisu)
    bool tylkoOdczyt = false; // the object says more than an entry holds: never written back
    QByteArray dane;          // the server's object as last synchronised
};

struct StanSynchronizacji {
    QString uzytkownik;                 // the user and
    QString adres;                      // the address (setting caldav_adres) the collection was found for
    QString kolekcja;                   // the calendar collection's URL
    QString nazwa;                      // its display name
    QByteArray token;                   // sync-token of the last complete download
    QByteArray ctag;                    // getctag of the last complete download
    std::optional<bool> syncCollection; // the server offers sync-collection; unknown until asked
    QDateTime ostatnia;                 // the last synchronisation that ended
    QString wynik;                      // its result as shown
    bool udana = false;
};

StanSynchronizacji czytajStanSynchronizacji(BazaDanych& baza);
void zapiszStanSynchronizacji(BazaDanych& baza, const StanSynchronizacji& s);
// The user chose a calendar (or the address found one): the identities belong to the collection,
// so another collection starts afresh (no entry is deleted on either side).
void ustawKolekcje(BazaDanych& baza, const QString& uzytkownik, const QString& adres, const QString& kolekcja,
                   const QString& nazwa);

// Every identity; without `zDanymi` the server's objects are left out (a quiet run needs none).
std::vector<TozsamoscWpisu> czytajTozsamosci(BazaDanych& baza, bool zDanymi = true);
// The server's object kept with one identity.
QByteArray daneTozsamosci(BazaDanych& baza, const QByteArray& uid);
// Writes the identity under its UID; another row of the same href or the same entry goes.
void zapiszTozsamosc(BazaDanych& baza, const TozsamoscWpisu& t);
void usunTozsamosc(BazaDanych& baza, const QByteArray& uid);

} // namespace kt
