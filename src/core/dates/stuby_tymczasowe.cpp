// Temporary bodies so the program links while the date arithmetic is being written.
#include "daty.h"
#include "niedziele.h"
#include "wielkanoc.h"
#include "entries/cykle.h"

namespace kt {
// The test is on the value, not the text length: 7 gives "07", while 10 and 123 pass through
// unchanged, so the padding holds for numbers from 0 up.
QString DodajZero(int liczba) { return liczba > 9 ? QString::number(liczba) : "0" + QString::number(liczba); }
bool IsDigitsOnly(const QString&) { return false; }
QString Miesiac(unsigned short) { return {}; }
QString miesiac(unsigned short) { return {}; }
QString DzienTygodnia(const QString&) { return {}; }
QString numerDniaTygodnia(const QDate&) { return {}; }
QString tekstIleDni(const QDate&, const QDate&) { return {}; }
QString tekstDzienTygodnia(const QDate&) { return {}; }
QString tekstDataDuza(const QString&, const QString&, const QString&) { return {}; }
QString tekstTydzien(const QDate&) { return {}; }
QString zodiak(int, int) { return {}; }
int getA(int) { return 0; }
int getB(int) { return 0; }
int wielkanoc2(int) { return 0; }
QString ObliczWielkanoc(int) { return {}; }
// A default QDate is invalid; niedziela() checks isValid() before stepping back seven days from
// it.
QDate dataWielkanocy(int) { return {}; }
std::function<void(const QString&)>& komunikatZakresuWielkanocy() {
    // One function object for the whole program, built on the first call and returned by
    // reference, so a handler assigned through it stays for later callers. Until then it is empty,
    // and invoking it would throw std::bad_function_call.
    static std::function<void(const QString&)> f;
    return f;
}
void kopiuj_ruchomeClick(BazaDanych&, int) {}
void kopiuj_ruchome_2Click(BazaDanych&) {}
QDate oblicz_niedziele(int, const QString&) { return {}; }
std::array<QDate, 7> niedzieleHandlowe(int) { return {}; }
void WypelnijNiedziele(BazaDanych&, int) {}
void wypelnij_niedziele_2Click(BazaDanych&) {}
void CykleClick(BazaDanych&, int) {}
void CykleClickLista(BazaDanych&, int) {}
// addMonths keeps the day where the target month has it and otherwise takes that month's last day:
// 31 January plus 1 gives 28 or 29 February. Adding months one at a time can therefore end on
// another day than a single call.
QDate dodajMiesiace(const QDate& d, int m) { return d.addMonths(m); }
} // namespace kt
