#pragma once
// The seven trading Sundays of a year written into zyga.
#include <QDate>
#include <QString>
#include <array>

namespace kt {

class BazaDanych;

// Last Sunday of "styczen", "kwiecien", "czerwiec" or "sierpien" of the year.
QDate ostatniaNiedziela(int rok, const QString& miesiac);
// The seven Sundays of a year in their fixed order (the Easter one invalid outside 33..2499).
std::array<QDate, 7> niedzieleHandlowe(int rok);

// Sundays of the calendar page's year, without reminder flag.
void regenerujNiedzieleRoku(BazaDanych& baza, int rok);
// Next occurrence of each Sunday from today, with przyp "tak".
void regenerujNajblizszeNiedziele(BazaDanych& baza);

} // namespace kt
