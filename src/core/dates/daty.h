#pragma once
// Shared date helpers: Polish month and weekday names, two-digit padding and the day-panel texts
// of the calendar page (as functions of the selected date and today).
#include <QDate>
#include <QString>

namespace kt {

QString dwieCyfry(int liczba);                    // 7 -> "07", 10 -> "10"
bool sameCyfry(const QString& tekst);             // non-empty and only 0-9
QString nazwaMiesiacaMalymi(unsigned short m);    // "styczeń" ... ; empty outside 1..12
QString nazwaMiesiacaZWielkiej(unsigned short m); // "Styczeń" ... ; empty outside 1..12
QString dzienTygodniaZNumeru(const QString& nr);  // "1" Niedziela ... "7" Sobota; empty otherwise
QString tekstRoku(int rok);                       // four digits: 1990 -> "1990", 33 -> "0033"
// "yyyy-mm-dd", the date text of the table zyga.
QString tekstDaty(const QDate& d);
// "dd.mm.yyyy", the date on screen.
QString tekstDatyEkranowej(const QDate& d);
// "17.05.1990r. (Czwartek)", the dates of the details window.
QString tekstDatyZDniem(const QDate& d);
// Weekday number text "1" (Sunday) .. "7" (Saturday) of a date.
QString numerDniaTygodnia(const QDate& d);
QString nazwaDniaTygodnia(const QDate& d); // "Niedziela" ... "Sobota"
// The date with month and day `m`-`d` in `rok`; 29 February falls on 28 February in a common year.
QDate dzienWRoku(int rok, int m, int d);

// The year of a date kept without one: name days, and birthdays and anniversaries whose year is not
// known (a phone's contact), lie in it. A leap year, so 29 February stays a day of its own.
inline constexpr int kRokBezRoku = 1604;
// A date without a year: it counts no years and is shown by its day and month.
bool bezRoku(const QDate& d);

// Day-panel texts; an invalid date gives an empty text.
QString tekstIleDni(const QDate& wybrana, const QDate& dzis);
QString tekstDzienTygodnia(const QDate& wybrana);
QString tekstDataDuza(const QString& dzien, const QString& miesiacTekst, const QString& rokTekst);
QString tekstTydzien(const QDate& wybrana);
QString zodiak(int miesiac, int dzien);

// Polish number forms: "1 wpis", "2 wpisy", "5 wpisów", "12 wpisów", "22 wpisy". The form for one
// is taken only by 1 itself; 2-4 after the last digit but not 12-14 take the second form.
enum class Liczebnik { Jeden, Kilka, Wiele };
Liczebnik liczebnik(qint64 n);
QString formaMnoga(qint64 n, const QString& jeden, const QString& kilka, const QString& wiele);
// The number and its noun: liczbaZNazwa(3, "kalendarz", "kalendarze", "kalendarzy") -> "3 kalendarze".
QString liczbaZNazwa(qint64 n, const QString& jeden, const QString& kilka, const QString& wiele);

} // namespace kt
