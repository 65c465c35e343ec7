#pragma once
// The seven trading Sundays of a year written into zyga.
#include <QDate>
#include <QString>
#include <array>

namespace kt {

class BazaDanych;

// Last Sunday of "styczen", "kwiecien", "czerwiec" or "sierpien" of the year.
QDate oblicz_niedziele(int rok, const QString& miesiac);
// The seven Sundays of a year in their fixed order (the Easter one invalid outside 33..2499).
std::array<QDate, 7> niedzieleHandlowe(int rok);

// Sundays of the calendar page's year, without reminder flag.
void WypelnijNiedziele(BazaDanych& baza, int rok);
// Next occurrence of each Sunday from today, with przyp "tak".
void wypelnij_niedziele_2Click(BazaDanych& baza);

} // namespace kt
