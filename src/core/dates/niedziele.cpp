#include "niedziele.h"

#include "clock/zegar.h"
#include "daty.h"
#include "polecenia.h"
#include "store/baza_danych.h"
#include "wielkanoc.h"

namespace kt {

namespace {

// The day itself when it is a Sunday, else the Sunday before it.
QDate niedzielaNaLubPrzed(QDate d) {
    if (!d.isValid()) return d;
    return d.addDays(-(d.dayOfWeek() % 7));
}

QDate niedzielaPrzedBozymNarodzeniem(int rok) {
    return niedzielaNaLubPrzed(QDate(rok, 12, 25));
}

// Sunday `nr` (0-based, table order) of a year.
QDate niedziela(int rok, std::size_t nr) {
    static const char* const kMiesiace[] = {"styczen", "kwiecien", "czerwiec", "sierpien"};
    switch (nr) {
    case 0:
    case 1:
    case 2:
    case 3:
        return ostatniaNiedziela(rok, QLatin1String(kMiesiace[nr]));
    case 4:
        return niedzielaPrzedBozymNarodzeniem(rok);
    case 5:
        return niedzielaNaLubPrzed(niedzielaPrzedBozymNarodzeniem(rok).addDays(-1));
    default: {
        const QDate wielkanoc = dataWielkanocy(rok);
        return wielkanoc.isValid() ? wielkanoc.addDays(-7) : QDate();
    }
    }
}

// A user's "Niedziela Handlowa" on the day holds the key and stands for it: that Sunday is skipped.
void zapiszNiedziele(BazaDanych& baza, const std::array<QDate, 7>& daty, bool zPrzypomnieniem) {
    using polecenia::Kolumna;
    polecenia::TransakcjaGeneratora t(baza);
    std::vector<polecenia::KolumnaZapisu> kolumny = {{Kolumna::Opis}, {Kolumna::Data},    {Kolumna::Rodzaj},
                                                     {Kolumna::Rok},  {Kolumna::Miesiac}, {Kolumna::Dzien},
                                                     {Kolumna::Przyp}};
    // Without the reminder flag the INSERT does not name przyp.
    if (!zPrzypomnieniem) kolumny.pop_back();
    polecenia::ZapisRoznicy zapis(baza, "rodzaj = \"niedziela handlowa\"", std::move(kolumny));
    for (const QDate& d : daty) {
        const std::string data = tekstDaty(d).toStdString(), rok = std::to_string(d.year()),
                          mc = dwieCyfry(d.month()).toStdString(), dz = dwieCyfry(d.day()).toStdString();
        zapis.dodaj({"Niedziela Handlowa", data, "niedziela handlowa", rok, mc, dz, "tak"});
    }
    zapis.zapisz();
    t.zatwierdz();
}

} // namespace

QDate ostatniaNiedziela(int rok, const QString& miesiac) {
    QDate d;
    if (miesiac == QLatin1String("styczen"))
        d = QDate(rok, 1, 31);
    else if (miesiac == QLatin1String("kwiecien"))
        d = QDate(rok, 4, 30);
    else if (miesiac == QLatin1String("czerwiec"))
        d = QDate(rok, 6, 30);
    else if (miesiac == QLatin1String("sierpien"))
        d = QDate(rok, 8, 31);
    return niedzielaNaLubPrzed(d);
}

std::array<QDate, 7> niedzieleHandlowe(int rok) {
    std::array<QDate, 7> daty;
    for (std::size_t i = 0; i < daty.size(); ++i)
        daty[i] = niedziela(rok, i);
    return daty;
}

void regenerujNiedzieleRoku(BazaDanych& baza, int rok) {
    // Outside the Easter range the message has been shown; the rows stay as they were.
    if (obliczWielkanoc(rok).isEmpty()) return;
    zapiszNiedziele(baza, niedzieleHandlowe(rok), false);
}

void regenerujNajblizszeNiedziele(BazaDanych& baza) {
    const QDate dzis = Zegar::dzisiaj();
    const int rok = dzis.year();
    if (obliczWielkanoc(rok).isEmpty()) return;
    std::array<QDate, 7> daty = niedzieleHandlowe(rok);
    // Each Sunday is decided by itself: a past one moves to the same Sunday of next year, except
    // that a past Sunday 6 becomes the Sunday on or before 24 December of next year.
    for (std::size_t i = 0; i < daty.size(); ++i) {
        if (daty[i] >= dzis) continue;
        if (i == 6 && obliczWielkanoc(rok + 1).isEmpty()) return;
        daty[i] = i == 5 ? niedzielaNaLubPrzed(QDate(rok + 1, 12, 24)) : niedziela(rok + 1, i);
    }
    // After the December Sundays both roll over and, unless 25 December is a Sunday, would meet on
    // one day, which the unique key refuses: then Sunday 6 is the one before.
    if (daty[5] == daty[4]) daty[5] = daty[4].addDays(-7);
    zapiszNiedziele(baza, daty, true);
}

} // namespace kt
