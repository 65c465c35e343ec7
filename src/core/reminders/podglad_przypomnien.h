#pragma once
// What a reminder check would show now, found without writing anything: for the command line,
// which may run beside the program.
#include "reminders/przypomnienia.h"

#include <vector>

namespace kt {

class PlikIni;
struct Ustawienia;

// The keys the check selects by ("dni" and the seven kind switches, the others too), with their
// defaults for missing keys. Unlike Ustawienia::wczytaj it writes no missing key.
Ustawienia wczytajUstawieniaBezZapisu(const PlikIni& ini);

// The rows a check would show now for the database file `sciezkaBazy`, which may be in use by the
// running program. The same regeneration runs in a transaction that is rolled back, and nothing
// reaches the file (no spilled page, the journal in memory); the running program's writes wait
// for it, and it waits up to `czekajMs` for theirs. The list query runs over the entries that can
// fall due within `dni` days and every generated row, which gives the rows of the full query.
// Throws BladBazy with a message naming the file when it is missing, locked too long or not a
// database of the program.
std::vector<WierszPrzypomnienia> podgladPrzypomnien(const QString& sciezkaBazy, const QString& zapytanie1,
                                                    const Ustawienia& u, int dni, int czekajMs = 5000);

} // namespace kt
