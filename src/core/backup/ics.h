#pragma once
// The personal entries as an iCalendar file (RFC 5545) that phone and web calendars import:
// birthdays, name days and anniversaries as yearly all-day events, one-off reminders on their date,
// yearly and cyclic reminders with the recurrence rule that yields the program's own dates, a
// reminder's hour in the user's time zone, the notes as the description. Public days are left out.
// Each entry keeps its UID from one export to the next, so a calendar that imports the file again
// updates its events instead of adding them twice.
#include "app/foldery.h"

#include <QString>
#include <QTextStream>

namespace kt {

class BazaDanych;

inline const QString kTytulEksportuIcs = QStringLiteral("Eksport do kalendarza");
inline const QString kPrzyciskEksportuIcs = QStringLiteral("Eksportuj do kalendarza (.ics)");
inline const QString kFiltrPlikuIcs = QStringLiteral("Kalendarz iCalendar (*.ics)");
inline const QString kEksportIcsUdany = QStringLiteral("Eksport zakończony sukcesem !!!");
// Proposed name in the save dialog.
inline const QString kNazwaPlikuIcs = QStringLiteral("Kalendarz Terminolik.ics");

// Writes the calendar to `plik` as it is built, entry by entry (mode 0600; an existing file is
// replaced only by a complete new one). A target that is not a regular file, or a file of the data
// folder (the database's folder), is refused. False with a Polish sentence in `blad` when the
// database cannot be read or the file cannot be written. The name may be given as the system's
// bytes (a name that is not UTF-8 is kept as it is).
bool eksportujIcs(BazaDanych& baza, const QString& plik, QString* blad);
bool eksportujIcs(BazaDanych& baza, const QByteArray& plik, QString* blad);

// `datolik --ics PLIK`: the calendar of the user's database in the data folder. 0 on success;
// otherwise a message on `err` and 1.
// PLIK is the system's bytes of the name as the user gave it.
int icsZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err);

} // namespace kt
