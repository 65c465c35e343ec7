#include "cykle.h"

#include "clock/zegar.h"
#include "dates/daty.h"
#include "dates/niedziele.h"
#include "dates/polecenia.h"
#include "dates/wielkanoc.h"
#include "entries/rodzaje.h"
#include "store/baza_danych.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kt {

namespace {

struct Rodzic {
    std::string id; // digits, bound as a number
    std::string opis, rodzaj, zapas1, przyp;
    bool uwagi = false;
    QDate d0;
    int krok = 0; // months
};

// A column as the program's query layer reads it (QSqlQuery::value): the same conversions for every
// storage class, so a parent is read exactly as before.
QVariant wartosc(sqlite3_stmt* st, int k) {
    switch (sqlite3_column_type(st, k)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, k)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, k));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                                          sqlite3_column_bytes(st, k)));
    }
}

std::string tekstUtf8(sqlite3_stmt* st, int k) {
    if (sqlite3_column_type(st, k) == SQLITE_TEXT)
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, k)),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, k)));
    return polecenia::tekst(wartosc(st, k)).toStdString();
}

// Read whole before anything is written.
std::vector<Rodzic> wczytajRodzicow(sqlite3* db, const char* tabela = "zyga") {
    // In the order of the table, which decides among series that meet on a key; through the index
    // of the parents, whose condition this is.
    polecenia::Polecenie q(db, std::string("SELECT * FROM ") + tabela + " WHERE " + kWarunekSerii +
                                   " ORDER BY id");
    sqlite3_stmt* st = q.stmt();
    auto kolumna = [st](const char* nazwa) {
        for (int k = 0; k < sqlite3_column_count(st); ++k)
            if (qstrcmp(sqlite3_column_name(st, k), nazwa) == 0) return k;
        throw BladBazy(std::string("Brak kolumny ") + nazwa + " w tabeli zyga.");
    };
    const int kId = kolumna("id"), kOpis = kolumna("opis"), kOpis2 = kolumna("opis2"),
              kRodzaj = kolumna("rodzaj"), kZapas1 = kolumna("zapas1"), kPrzyp = kolumna("przyp"),
              kUsun = kolumna("usun"), kRok = kolumna("rok"), kMiesiac = kolumna("miesiac"),
              kDzien = kolumna("dzien");
    std::vector<Rodzic> rodzice;
    while (q.krok()) {
        Rodzic r;
        r.krok = miesiaceCyklu(powtarzanieZTekstu(wartosc(st, kUsun).toString()));
        // A row whose date cannot be read has no series; it must not stop the others.
        r.d0 = QDate(wartosc(st, kRok).toInt(), wartosc(st, kMiesiac).toInt(), wartosc(st, kDzien).toInt());
        if (r.krok == 0 || !r.d0.isValid() || r.d0.year() < 1) continue;
        r.id = std::to_string(wartosc(st, kId).toLongLong());
        r.opis = tekstUtf8(st, kOpis);
        r.uwagi = !polecenia::tekst(wartosc(st, kOpis2)).isEmpty();
        r.rodzaj = tekstUtf8(st, kRodzaj);
        r.zapas1 = tekstUtf8(st, kZapas1);
        r.przyp = tekstUtf8(st, kPrzyp);
        rodzice.push_back(std::move(r));
    }
    return rodzice;
}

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

// A date as three numbers: the expansion works on thousands of them and needs no more.
struct Dzien {
    int r, m, d;
    bool operator<(const Dzien& o) const { return r != o.r ? r < o.r : m != o.m ? m < o.m : d < o.d; }
};

int dniMiesiaca(int r, int m) {
    static const int dni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool przestepny = (r % 4 == 0 && r % 100 != 0) || r % 400 == 0;
    return m == 2 && przestepny ? 29 : dni[m - 1];
}

// dodajMiesiace for a date of year 1 or later.
Dzien poMiesiacach(const Dzien& x, int miesiace) {
    const int wszystkie = x.r * 12 + (x.m - 1) + miesiace;
    const int r = wszystkie / 12, m = wszystkie % 12 + 1;
    return {r, m, std::min(x.d, dniMiesiaca(r, m))};
}

// Decimal digits, at least `szerokosc` of them; returns the end.
char* cyfry(char* p, int liczba, int szerokosc) {
    char bufor[12];
    char* k = std::to_chars(bufor, bufor + sizeof bufor, liczba).ptr;
    for (int i = static_cast<int>(k - bufor); i < szerokosc; ++i)
        *p++ = '0';
    return std::copy(bufor, k, p);
}

// The dates of every parent's series, twelve months from the first occurrence that `pierwsze`
// gives, handed to `wystapienie(parent, rok, miesiac, dzien, data)` in the order of the rows.
template <typename Pierwsze, typename Wystapienie>
void kazdeWystapienie(const std::vector<Rodzic>& rodzice, Pierwsze pierwsze, Wystapienie wystapienie) {
    for (const Rodzic& r : rodzice) {
        const int dzien = r.d0.day();
        const QDate p = pierwsze(r);
        Dzien c{p.year(), p.month(), p.day()};
        const Dzien h = poMiesiacach(c, 12);
        // The loop compares the running date, which a short month may have shortened, while
        // every written date is rebuilt from the parent's day: a series can end with a
        // thirteenth date.
        while (c < h) {
            const Dzien e{c.r, c.m, std::min(dzien, dniMiesiaca(c.r, c.m))};
            char rok[12], mc[2], dz[2], data[20];
            const std::size_t dlRoku = static_cast<std::size_t>(cyfry(rok, e.r, 1) - rok);
            cyfry(mc, e.m, 2);
            cyfry(dz, e.d, 2);
            char* k = cyfry(data, e.r, 4);
            *k++ = '-';
            k = std::copy(mc, mc + 2, k);
            *k++ = '-';
            k = std::copy(dz, dz + 2, k);
            wystapienie(r, std::string_view(rok, dlRoku), std::string_view(mc, 2), std::string_view(dz, 2),
                        std::string_view(data, static_cast<std::size_t>(k - data)));
            c = poMiesiacach(e, r.krok);
        }
    }
}

// The generated rows of every parent, written by difference: the rows of all series together
// replace every generated row.
template <typename Pierwsze> void rozwin(BazaDanych& baza, Pierwsze pierwsze) {
    using polecenia::Kolumna;
    polecenia::TransakcjaGeneratora t(baza);
    polecenia::ZapisRoznicy zapis(baza, "usun=\"gen\"",
                                  {{Kolumna::Opis},
                                   {Kolumna::Rok, true},
                                   {Kolumna::Miesiac},
                                   {Kolumna::Dzien},
                                   {Kolumna::Usun},
                                   {Kolumna::Zapas2, true},
                                   {Kolumna::Data},
                                   {Kolumna::Rodzaj},
                                   {Kolumna::Zapas1},
                                   {Kolumna::Przyp},
                                   {Kolumna::Opis2}});
    const std::vector<Rodzic> rodzice = wczytajRodzicow(polecenia::uchwyt(baza));
    // The dates of one series differ, so only parents of one description can meet on a key.
    std::unordered_map<std::string_view, int> opisy;
    opisy.reserve(rodzice.size());
    std::size_t bajty = 0;
    for (const Rodzic& r : rodzice) {
        ++opisy[r.opis];
        bajty += r.opis.size() + r.rodzaj.size() + r.zapas1.size() + r.przyp.size() + r.id.size() + 60;
    }
    if (!rodzice.empty()) zapis.zarezerwuj(rodzice.size() * 13, bajty / rodzice.size());
    kazdeWystapienie(rodzice, pierwsze,
                     [&](const Rodzic& r, std::string_view rok, std::string_view mc, std::string_view dz,
                         std::string_view data) {
                         zapis.dodaj({r.opis, rok, mc, dz, "gen", r.id, data, r.rodzaj, r.zapas1, r.przyp,
                                      r.uwagi ? "1" : ""},
                                     opisy[r.opis] == 1);
                     });
    zapis.zapisz();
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

void regenerujCykleRoku(BazaDanych& baza, int rok) {
    rozwin(baza, [rok](const Rodzic& r) {
        // Step by step from the parent's date: a day shortened on the way stays shortened here.
        QDate c = r.d0;
        while (c.year() < rok)
            c = dodajMiesiace(c, r.krok);
        return c;
    });
}

void regenerujCykleOdDzisiaj(BazaDanych& baza, int /*rok*/) {
    const QDate dzis = Zegar::dzisiaj();
    rozwin(baza, [dzis](const Rodzic& r) { return pierwszyKrokOdDzisiaj(r.d0, r.krok, dzis); });
}

void wystapieniaOdDzisiaj(sqlite3* db, const char* tabela,
                          const std::function<void(const WystapienieCyklu&)>& odbiorca) {
    const QDate dzis = Zegar::dzisiaj();
    const std::vector<Rodzic> rodzice = wczytajRodzicow(db, tabela);
    WystapienieCyklu w;
    w.usun = "gen";
    kazdeWystapienie(
        rodzice, [dzis](const Rodzic& r) { return pierwszyKrokOdDzisiaj(r.d0, r.krok, dzis); },
        [&](const Rodzic& r, std::string_view rok, std::string_view mc, std::string_view dz,
            std::string_view data) {
            w.opis = r.opis;
            w.rok = rok;
            w.miesiac = mc;
            w.dzien = dz;
            w.zapas2 = r.id;
            w.data = data;
            w.rodzaj = r.rodzaj;
            w.zapas1 = r.zapas1;
            w.przyp = r.przyp;
            w.opis2 = r.uwagi ? "1" : "";
            odbiorca(w);
        });
}

void regenerujOdDzisiaj(BazaDanych& baza) {
    // The reminder check runs it every hour and the list at every opening; mostly nothing changed.
    const QDate dzis = Zegar::dzisiaj();
    if (baza.poRegeneracjiBezZmian(dzis)) return;
    polecenia::TransakcjaGeneratora t(baza);
    regenerujNajblizszeSwieta(baza);
    regenerujNajblizszeNiedziele(baza);
    regenerujCykleOdDzisiaj(baza, dzis.year());
    t.zatwierdz();
    baza.oznaczRegeneracje(dzis);
}

void regenerujRok(BazaDanych& baza, int rok) {
    polecenia::TransakcjaGeneratora t(baza);
    regenerujCykleRoku(baza, rok);
    regenerujSwietaRoku(baza, rok);
    regenerujNiedzieleRoku(baza, rok);
    t.zatwierdz();
}

} // namespace kt
