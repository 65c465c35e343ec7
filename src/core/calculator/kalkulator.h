#pragma once
// The date calculator: the days between two dates split by kind of day, and a date moved by a
// number of days of the chosen kinds. Weekdays are Monday to Friday; holidays are not special.
// Both run in constant time, so any two dates the pickers allow answer at once.
#include <QDate>
#include <QString>

namespace kt {

// The ticked boxes: "Licz ..." of the counter, "Wliczaj ..." of the shift.
struct RodzajeDni {
    bool powszednie = true;
    bool soboty = true;
    bool niedziele = true;

    bool zadne() const { return !powszednie && !soboty && !niedziele; }
};

struct LiczbyDni {
    qint64 powszednie = 0;
    qint64 soboty = 0;
    qint64 niedziele = 0;

    qint64 razem() const { return powszednie + soboty + niedziele; }
    QString tekstRazem() const;      // "7"
    QString tekstPowszednie() const; // "Dni powszednie: 5"
    QString tekstSoboty() const;     // "Soboty: 1"
    QString tekstNiedziele() const;  // "Niedziele: 1"
};

// Days from the earlier date (counted) up to the later one (not counted); the order of the two
// dates does not matter and equal dates give 0. An invalid date gives 0.
LiczbyDni policzDni(const QDate& od, const QDate& do_, RodzajeDni liczone);

enum class Operacja { Dodaj, Odejmij }; // items 0 "Dodaj dni:" and 1 "Odejmij dni:"

struct PrzesuniecieDaty {
    QDate wynik;
    LiczbyDni liczby; // the days counted towards N; passed-over days are in no count
};

// Moves `data` by `dni` days of the ticked kinds. Forward, the counted days run from the start
// date to the day before the result; back, from the start date down to the day after the result.
// N <= 0 leaves the date as it is; nothing ticked gives `dzis` and zero counts.
PrzesuniecieDaty przesunDate(const QDate& data, Operacja operacja, qint64 dni, RodzajeDni wliczane,
                             const QDate& dzis);

} // namespace kt
