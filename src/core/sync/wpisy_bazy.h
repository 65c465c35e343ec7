#pragma once
// Entries that come from outside (a calendar or contacts file, a CalDAV server) written into zyga
// as the add/edit dialog writes them: the same columns and codes, text always bound. The caller
// holds the transaction.
#include "sync/ics_wpisy.h"

#include <QDateTime>
#include <optional>

namespace kt {

class BazaDanych;

// The year kept with a name day: only part of the unique key, the date lies in 1604.
int rokImieninDla(const WpisIcs& w, const QDate& dzis);

// An entry with this description on this day already: the same description and date, or the
// same unique key (description, year, month, day). Generated occurrences do not count: the
// writers below work with them deleted and generate them again afterwards.
bool wpisIstnieje(BazaDanych& baza, const WpisIcs& w, const QDate& dzis);

// The description with " (2)", " (3)" ... appended, the first that no row of that day holds,
// within the dialog's 99 characters.
QString wolnyOpis(BazaDanych& baza, const WpisIcs& w, const QDate& dzis);

// Inserts the entry (reminder flag on, added now); its id and dataDodania. Nothing when the
// unique key is taken.
std::optional<WpisIcs> wstawWpis(BazaDanych& baza, WpisIcs w, const QDateTime& teraz);

enum class WynikZmianyWpisu { Zmieniono, Zajety, Brak };
// The entry `id` takes the description, notes, kind, date, hour and repeat code of `w`; a name
// day keeps its year. Its generated occurrences go first (they are generated again afterwards).
WynikZmianyWpisu zmienWpis(BazaDanych& baza, qlonglong id, const WpisIcs& w, const QDate& dzis);

// Deletes the entry and its generated occurrences.
void usunWpisZBazy(BazaDanych& baza, qlonglong id);

} // namespace kt
