#pragma once
// Expansion of cyclic reminders (usun "n01".."n12") into generated rows (usun "gen").
#include <QDate>

#include <functional>
#include <string>

struct sqlite3;

namespace kt {

class BazaDanych;

// Occurrences for a calendar year (the year shown on the calendar page).
void regenerujCykleRoku(BazaDanych& baza, int rok);
// Occurrences for the twelve months that begin today. The argument does not influence the result.
void regenerujCykleOdDzisiaj(BazaDanych& baza, int rok);

// The three generators as their callers run them, as one transaction with a single commit (or
// inside the caller's transaction, which then commits):
// for the reminder check and the list page (feasts, Sundays, occurrences from today)
void regenerujOdDzisiaj(BazaDanych& baza);
// and for a change of year on the calendar page (occurrences, feasts and Sundays of `rok`).
void regenerujRok(BazaDanych& baza, int rok);

// One generated row of a cyclic parent as the regeneration from today writes it: the values of the
// columns its INSERT names (rok and zapas2 as digits, bound as numbers); the other columns are NULL.
struct WystapienieCyklu {
    std::string opis, rok, miesiac, dzien, usun, zapas2, data, rodzaj, zapas1, przyp, opis2;
};
// The rows regenerujCykleOdDzisiaj wants for the parents in `tabela` ("main.zyga"), in the order it inserts
// them, before the unique key refuses any: what it writes, computed without writing.
void wystapieniaOdDzisiaj(sqlite3* db, const char* tabela,
                          const std::function<void(const WystapienieCyklu&)>& odbiorca);

// Month arithmetic: keeps the day when the target month has it, else its last day.
QDate dodajMiesiace(const QDate& d, int miesiace);
// The first date of a series (parent date `d0`, every `krok` months) on `dzis` or later, the day
// back at the parent's after short months: the first occurrence regenerujCykleOdDzisiaj writes, or `d0`
// itself while it lies ahead. Invalid for an invalid `d0` or a step below 1.
QDate najblizszeWystapienie(const QDate& d0, int krok, const QDate& dzis);

} // namespace kt
