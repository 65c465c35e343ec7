#pragma once
// Easter (Gauss's method) and the twelve movable feasts written into zyga.
#include <QDate>
#include <QString>
#include <functional>

namespace kt {

class BazaDanych;

int gaussA(int rok);
int gaussB(int rok);
int dniDoWielkanocy(int rok); // days from March 22 to Easter Sunday
// "yyyy-mm-dd", or an empty text for a year outside 33..2499 after calling the message hook.
QString obliczWielkanoc(int rok);
QDate dataWielkanocy(int rok); // invalid outside 33..2499, no message

// Message shown for a year outside 33..2499 ("Podany rok nie jest w zakresie 33-2499.").
// The GUI sets it to its message dialog; the default does nothing.
std::function<void(const QString&)>& komunikatZakresuWielkanocy();

// Feasts of the calendar page's year, without reminder flag.
void regenerujSwietaRoku(BazaDanych& baza, int rok);
// Next occurrence of every feast from today, with przyp "tak".
void regenerujNajblizszeSwieta(BazaDanych& baza);

} // namespace kt
