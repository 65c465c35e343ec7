#include "cykle.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "dates/niedziele.h"
#include "dates/polecenia.h"
#include "dates/wielkanoc.h"
#include "entries/rodzaje.h"
#include "store/baza_danych.h"

#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kt {

namespace {

struct Rodzic {
    qlonglong id = 0;
    QString opis, opis2, rodzaj, zapas1, przyp;
    QDate d0;
    int krok = 0; // months
};

// Read whole before the first insert, so the inserts never run under an open read of the table.
std::vector<Rodzic> wczytajRodzicow(BazaDanych& baza) {
    QSqlQuery& q = baza.wykonaj(QStringLiteral("SELECT * FROM zyga WHERE usun = \"n01\" OR usun = \"n02\" OR "
                                               "usun = \"n03\" OR usun = \"n06\" OR usun = \"n12\" "));
    const QSqlRecord rek = q.record();
    const int kId = rek.indexOf(QStringLiteral("id")), kOpis = rek.indexOf(QStringLiteral("opis")),
              kOpis2 = rek.indexOf(QStringLiteral("opis2")), kRodzaj = rek.indexOf(QStringLiteral("rodzaj")),
              kZapas1 = rek.indexOf(QStringLiteral("zapas1")), kPrzyp = rek.indexOf(QStringLiteral("przyp")),
              kUsun = rek.indexOf(QStringLiteral("usun")), kRok = rek.indexOf(QStringLiteral("rok")),
              kMiesiac = rek.indexOf(QStringLiteral("miesiac")),
              kDzien = rek.indexOf(QStringLiteral("dzien"));
    std::vector<Rodzic> rodzice;
    while (q.next()) {
        Rodzic r;
        r.krok = miesiaceCyklu(powtarzanieZTekstu(q.value(kUsun).toString()));
        // A row whose date cannot be read has no series; it must not stop the others.
        r.d0 = QDate(q.value(kRok).toInt(), q.value(kMiesiac).toInt(), q.value(kDzien).toInt());
        if (r.krok == 0 || !r.d0.isValid() || r.d0.year() < 1) continue;
        r.id = q.value(kId).toLongLong();
        r.opis = polecenia::tekst(q.value(kOpis));
        r.opis2 = polecenia::tekst(q.value(kOpis2));
        r.rodzaj = polecenia::tekst(q.value(kRodzaj));
        r.zapas1 = polecenia::tekst(q.value(kZapas1));
        r.przyp = polecenia::tekst(q.value(kPrzyp));
        rodzice.push_back(std::move(r));
    }
    return rodzice;
}

// The inserts of bazaInsert. Qt prepares the statement; each row is bound on its SQLite statement
// directly, since QSqlQuery::bindValue costs more per row than the insert itself.
class Wstawianie {
public:
    explicit Wstawianie(QSqlQuery& q) : m_q(q) {
        polecenia::przygotuj(
            q, QStringLiteral("INSERT OR IGNORE INTO zyga (opis, rok, miesiac, dzien, usun, "
                              "zapas2, data, rodzaj, zapas1, przyp, opis2) VALUES (:opis, :rok, "
                              ":mc, :dz, \"gen\", :id, :data, :rodz, :godz, :przyp, :opis2)"));
        const QVariant uchwyt = q.result()->handle();
        if (uchwyt.isValid() && qstrcmp(uchwyt.typeName(), "sqlite3_stmt*") == 0)
            m_stmt = *static_cast<sqlite3_stmt* const*>(uchwyt.constData());
        if (!m_stmt) throw BladBazy("Cykle: polecenie INSERT nie jest poleceniem SQLite.");
    }
    ~Wstawianie() { m_q.finish(); }
    Wstawianie(const Wstawianie&) = delete;
    Wstawianie& operator=(const Wstawianie&) = delete;

    // Texts of the parent in UTF-8, made once for its whole series.
    void rodzic(const Rodzic& r) {
        m_opis = r.opis.toUtf8();
        m_rodzaj = r.rodzaj.toUtf8();
        m_zapas1 = r.zapas1.toUtf8();
        m_przyp = r.przyp.toUtf8();
        m_id = r.id;
        m_opis2 = r.opis2.isEmpty() ? "" : "1";
    }

    void wstaw(const QDate& e) {
        // Placeholders are numbered from 1 in the order they appear in the statement.
        char mc[4], dz[4], data[16];
        std::snprintf(mc, sizeof mc, "%02d", e.month());
        std::snprintf(dz, sizeof dz, "%02d", e.day());
        std::snprintf(data, sizeof data, "%04d-%02d-%02d", e.year(), e.month(), e.day());
        tekst(1, m_opis);
        sqlite3_bind_int(m_stmt, 2, e.year());
        sqlite3_bind_text(m_stmt, 3, mc, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_stmt, 4, dz, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_stmt, 5, m_id);
        sqlite3_bind_text(m_stmt, 6, data, -1, SQLITE_TRANSIENT);
        tekst(7, m_rodzaj);
        tekst(8, m_zapas1);
        tekst(9, m_przyp);
        sqlite3_bind_text(m_stmt, 10, m_opis2, -1, SQLITE_STATIC);
        const int wynik = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        if (wynik != SQLITE_DONE) {
            const QString tekst = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
            throw BladBazy(rodzajBleduSqlite(wynik, tekst), tekst, tekst);
        }
    }

private:
    void tekst(int nr, const QByteArray& t) {
        sqlite3_bind_text(m_stmt, nr, t.constData(), static_cast<int>(t.size()), SQLITE_STATIC);
    }

    QSqlQuery& m_q;
    sqlite3_stmt* m_stmt = nullptr;
    QByteArray m_opis, m_rodzaj, m_zapas1, m_przyp;
    qlonglong m_id = 0;
    const char* m_opis2 = "";
};

// The date of a series in the month of `c`: the parent's day, or the month's last day when shorter.
QDate dzienSerii(const QDate& c, int dzien) {
    return QDate(c.year(), c.month(), std::min(dzien, c.daysInMonth()));
}

// First step of the series on `dzis` or later, counted from the parent's date in one addition;
// the step after it starts from that date, so its day may stay shortened (dzienSerii rebuilds it).
QDate pierwszyKrokOdDzisiaj(const QDate& d0, int krok, const QDate& dzis) {
    int k = (dzis.year() - d0.year()) * 12 + (dzis.month() - d0.month());
    k = k < 0 ? 0 : k / krok;
    QDate c = dodajMiesiace(d0, krok * k);
    if (c < dzis) c = dodajMiesiace(c, krok);
    return c;
}

// Deletes every generated row and writes the series of each parent from the first occurrence
// that `pierwsze` gives, twelve months long.
template <typename Pierwsze> void rozwin(BazaDanych& baza, Pierwsze pierwsze) {
    polecenia::TransakcjaGeneratora t(baza);
    baza.wykonaj(QStringLiteral("DELETE FROM zyga WHERE usun=\"gen\""));
    const std::vector<Rodzic> rodzice = wczytajRodzicow(baza);
    {
        Wstawianie ins(baza.bazaInsert());
        for (const Rodzic& r : rodzice) {
            ins.rodzic(r);
            const int dzien = r.d0.day();
            QDate c = pierwsze(r);
            const QDate h = dodajMiesiace(c, 12);
            // The loop compares the running date, which a short month may have shortened, while
            // every written date is rebuilt from the parent's day: a series can end with a
            // thirteenth date.
            while (c < h) {
                const QDate e = dzienSerii(c, dzien);
                ins.wstaw(e);
                c = dodajMiesiace(e, r.krok);
            }
        }
    }
    t.zatwierdz();
}

} // namespace

QDate dodajMiesiace(const QDate& d, int miesiace) {
    if (!d.isValid()) return d;
    const int wszystkie = d.year() * 12 + (d.month() - 1) + miesiace;
    const int rok = wszystkie >= 0 ? wszystkie / 12 : (wszystkie - 11) / 12;
    const int mc = wszystkie - rok * 12 + 1;
    const QDate pierwszy(rok, mc, 1);
    return QDate(rok, mc, std::min(d.day(), pierwszy.daysInMonth()));
}

QDate najblizszeWystapienie(const QDate& d0, int krok, const QDate& dzis) {
    if (!d0.isValid() || krok < 1) return {};
    return dzienSerii(pierwszyKrokOdDzisiaj(d0, krok, dzis), d0.day());
}

void CykleClick(BazaDanych& baza, int rok) {
    rozwin(baza, [rok](const Rodzic& r) {
        // Step by step from the parent's date: a day shortened on the way stays shortened here.
        QDate c = r.d0;
        while (c.year() < rok)
            c = dodajMiesiace(c, r.krok);
        return c;
    });
}

void CykleClickLista(BazaDanych& baza, int /*rok*/) {
    const QDate dzis = Zegar::dzisiaj();
    rozwin(baza, [dzis](const Rodzic& r) { return pierwszyKrokOdDzisiaj(r.d0, r.krok, dzis); });
}

void regenerujOdDzisiaj(BazaDanych& baza) {
    Transakcja t(baza);
    kopiuj_ruchome_2Click(baza);
    wypelnij_niedziele_2Click(baza);
    CykleClickLista(baza, Zegar::dzisiaj().year());
    t.zatwierdz();
}

void regenerujRok(BazaDanych& baza, int rok) {
    Transakcja t(baza);
    CykleClick(baza, rok);
    kopiuj_ruchomeClick(baza, rok);
    WypelnijNiedziele(baza, rok);
    t.zatwierdz();
}

} // namespace kt
