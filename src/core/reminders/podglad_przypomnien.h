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
// running program, as the window shows them: after its deletion of the one-off reminders that are
// over, which is left undone here. The file is only read (opened read-only, read whole in one read
// transaction, waiting up to `czekajMs` for a writer). A private copy in memory gets the rows the list query
// can select after a regeneration from today: the entries that can fall due (through the index on the month
// and day), the feasts and trading Sundays as their generators leave them, and of each cyclic parent the
// occurrence the query lists, in the place the regeneration gives it among rows of the same day. An
// occurrence the file does not hold yet has no id (empty); every other row has its id in the file. The work
// grows with the entries and parents in the window, and the literal list query then runs on the copy. Throws
// BladBazy with a message naming the file when it is missing, locked too long or not a database of the
// program.
std::vector<WierszPrzypomnienia> podgladPrzypomnien(const QString& sciezkaBazy, const QString& zapytanieListy,
                                                    const Ustawienia& u, int dni, int czekajMs = 5000);
// The same rows handed to `odbiorca` one at a time, in order.
void podgladPrzypomnien(const QString& sciezkaBazy, const QString& zapytanieListy, const Ustawienia& u,
                        int dni, int czekajMs, const OdbiorcaWierszy& odbiorca);

} // namespace kt
