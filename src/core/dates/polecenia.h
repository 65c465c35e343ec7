#pragma once
// Writing the generated rows (movable feasts, trading Sundays, cyclic occurrences). Each generator
// states the rows it wants, in the order it would insert them, and ZapisRoznicy changes only the
// difference: rows no longer wanted are deleted, missing ones inserted, equal ones left alone. The
// table ends exactly as deleting all the generator's rows and inserting them again would leave it
// (ids of unchanged rows aside), and a generator with nothing to change writes nothing.
#include "store/baza_danych.h"

#include <QSqlQuery>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kt::polecenia {

// The engine's handle of the connection; opens it first.
sqlite3* uchwyt(BazaDanych& baza);

// Text of a column; a NULL becomes an empty (not null) text, so binding it writes '' and not NULL.
QString tekst(const QVariant& v);

// The transaction of one generator. When the caller already holds one (several generators run as
// one unit), the generator works inside it and the caller commits or rolls back. The transaction is
// deferred: one that only read ends without touching the disk.
class TransakcjaGeneratora {
public:
    explicit TransakcjaGeneratora(BazaDanych& baza);
    ~TransakcjaGeneratora();
    TransakcjaGeneratora(const TransakcjaGeneratora&) = delete;
    TransakcjaGeneratora& operator=(const TransakcjaGeneratora&) = delete;

    void zatwierdz();

private:
    BazaDanych& m_baza;
    bool m_wlasna = false;
    bool m_gotowe = false;
};

// A statement of the engine, prepared on the connection and finalised with this object. A failing
// step throws BladBazy with the engine's message, like BazaDanych::wykonaj.
class Polecenie {
public:
    Polecenie(sqlite3* db, const std::string& sql);
    ~Polecenie();
    Polecenie(const Polecenie&) = delete;
    Polecenie& operator=(const Polecenie&) = delete;

    sqlite3_stmt* stmt() const { return m_stmt; }
    // Binds text (1-based placeholder); the bytes must live until the step.
    void tekst(int nr, std::string_view t);
    void liczba(int nr, long long n);
    // One step: true while rows come; the statement is reset after its last row.
    bool krok();
    // Runs a statement that returns no rows and resets it.
    void wykonaj();

private:
    [[noreturn]] void blad(int kod) const;

    sqlite3_stmt* m_stmt = nullptr;
};

// Columns of zyga a generator writes.
enum class Kolumna : unsigned char {
    Opis,
    Opis2,
    Data,
    Rodzaj,
    Rodzaj2,
    Rok,
    Miesiac,
    Dzien,
    Przyp,
    DataDodania,
    Usun,
    Zapas1,
    Zapas2,
};

// A column of a generator's INSERT and how its value is bound: as text, or as a whole number, which
// the column's text affinity stores as its digits.
struct KolumnaZapisu {
    Kolumna kolumna;
    bool liczba = false;
};

class ZapisRoznicy {
public:
    // `warunek` selects the generator's rows (the condition its full rewrite deletes by); `kolumny`
    // are the columns its INSERT names, in the order of the values given to dodaj(). The columns it
    // does not name are NULL in every row it writes.
    ZapisRoznicy(BazaDanych& baza, const char* warunek, std::vector<KolumnaZapisu> kolumny);
    ZapisRoznicy(const ZapisRoznicy&) = delete;
    ZapisRoznicy& operator=(const ZapisRoznicy&) = delete;

    // A wanted row, one value per column of `kolumny` (UTF-8; numbers as decimal digits; values
    // beyond the named columns are ignored), in the order a full rewrite inserts them. Of rows that
    // share a key (opis, rok, miesiac, dzien) only the first gets in, as the unique index lets only
    // the first in; a caller that knows a row's key to be unique among its rows passes
    // `kluczJedyny` and spares the check.
    void dodaj(std::initializer_list<std::string_view> wartosci, bool kluczJedyny = false);
    // Room for about `wierszy` rows of `bajtowWiersza` bytes of values each.
    void zarezerwuj(std::size_t wierszy, std::size_t bajtowWiersza);
    // Deletes the rows no longer wanted, then inserts the missing ones with INSERT OR IGNORE: a row
    // whose key another row holds is skipped, as in a full rewrite.
    void zapisz();

    int usuniete() const { return m_usuniete; }
    int wstawione() const { return m_wstawione; }

private:
    std::string_view chciany(std::size_t i) const;
    // A generator's row to delete: its id and its place among the generator's rows in the order of
    // their ids.
    struct DoUsuniecia {
        std::size_t miejsce;
        long long id;
    };
    void usun(std::vector<DoUsuniecia> wiersze);

    sqlite3* m_db;
    std::string m_warunek;
    std::vector<KolumnaZapisu> m_kolumny;
    // Position of each column's value among the values of dodaj() (-1: a column the INSERT does not
    // name).
    int m_pozycja[13];
    // The wanted rows' texts back to back, in insert order, and where each one starts.
    std::string m_chciane;
    std::vector<std::size_t> m_poczatki;
    std::unordered_set<std::string> m_klucze;
    int m_usuniete = 0, m_wstawione = 0;
};

} // namespace kt::polecenia
