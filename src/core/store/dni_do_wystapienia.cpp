#include "dni_do_wystapienia.h"

#include "funkcje_sql.h"

#include <cstdint>
#include <optional>

namespace kt {

namespace {

struct Data {
    int rok, miesiac, dzien;
};

// "yyyy-mm-dd" with the ranges SQLite's date parser accepts: any year 0000-9999, a month 1-12 and a
// day 1-31, whatever the month's length (a day past its end runs into the next month).
std::optional<Data> czytajDate(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
    const auto* t = sqlite3_value_text(v);
    if (!t || sqlite3_value_bytes(v) != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    auto liczba = [t](int od, int ile) {
        int n = 0;
        for (int i = od; i < od + ile; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            n = n * 10 + (t[i] - '0');
        }
        return n;
    };
    const Data d{liczba(0, 4), liczba(5, 2), liczba(8, 2)};
    if (d.rok < 0 || d.miesiac < 1 || d.miesiac > 12 || d.dzien < 1 || d.dzien > 31) return std::nullopt;
    return d;
}

// julianday() of a date, to the same bits: SQLite's own arithmetic, in milliseconds first.
std::optional<double> dzienJulianski(int rok, int miesiac, int dzien) {
    if (rok > 9999) return std::nullopt;
    int y = rok, m = miesiac;
    if (m <= 2) {
        --y;
        m += 12;
    }
    const int a = y / 100, b = 2 - a + a / 4;
    const int x1 = 36525 * (y + 4716) / 100, x2 = 306001 * (m + 1) / 10000;
    const auto ms = static_cast<std::int64_t>((x1 + x2 + dzien + b - 1524.5) * 86400000);
    return ms / 86400000.0;
}

bool rokZwykly(int rok) {
    return !(rok % 4 == 0 && (rok % 100 != 0 || rok % 400 == 0));
}

void dni(sqlite3_context* kontekst, int, sqlite3_value** argumenty) {
    const std::optional<Data> d = czytajDate(argumenty[0]), dzis = czytajDate(argumenty[1]);
    if (!d || !dzis) return sqlite3_result_null(kontekst);
    const std::optional<double> t = dzienJulianski(dzis->rok, dzis->miesiac, dzis->dzien);
    const std::optional<double> data = dzienJulianski(d->rok, d->miesiac, d->dzien);
    if (!t || !data) return sqlite3_result_null(kontekst);
    if (*data - *t + 0 > 0) return sqlite3_result_double(kontekst, *data - *t + 0);
    if (dzis->miesiac == 1 && dzis->dzien == 1 && d->miesiac == 12 && d->dzien == 31)
        return sqlite3_result_double(kontekst, -1.0);
    const bool luty29 = d->miesiac == 2 && d->dzien == 29;
    // The day in this year; SQLite reads 29 February of a common year as 1 March.
    const std::optional<double> wTymRoku = dzienJulianski(dzis->rok, d->miesiac, d->dzien);
    const double wTym = *wTymRoku - (luty29 && rokZwykly(dzis->rok) ? 1 : 0) - *t;
    if (wTym + 1 >= 0) return sqlite3_result_double(kontekst, wTym + 0);
    const std::optional<double> wNastepnym = dzienJulianski(dzis->rok + 1, d->miesiac, d->dzien);
    if (!wNastepnym) return sqlite3_result_null(kontekst);
    sqlite3_result_double(kontekst, *wNastepnym - (luty29 && rokZwykly(dzis->rok + 1) ? 1 : 0) - *t + 0);
}

// The year of a plain date is the year SQLite's strftime("%Y") gives: a day past its month's end
// runs into the next month, never into the next year, as December has 31 days.
void lata(sqlite3_context* kontekst, int, sqlite3_value** argumenty) {
    const std::optional<Data> d = czytajDate(argumenty[0]), dzis = czytajDate(argumenty[1]);
    if (!d || !dzis) return sqlite3_result_null(kontekst);
    sqlite3_result_int64(kontekst, dzis->rok - d->rok);
}

} // namespace

bool zarejestrujDniDoWystapienia(sqlite3* db) {
    return zarejestrujFunkcjeSql(db, kFunkcjaDni, 2, dni) && zarejestrujFunkcjeSql(db, kFunkcjaLata, 2, lata);
}

} // namespace kt
