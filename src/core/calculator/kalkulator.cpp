#include "kalkulator.h"

#include <utility>

namespace kt {

namespace {

constexpr int kTydzien = 7;

enum class Dzien { Powszedni, Sobota, Niedziela };

Dzien rodzajDnia(int dzienTygodnia) { // Qt: 1 Monday .. 7 Sunday
    if (dzienTygodnia == 6) return Dzien::Sobota;
    if (dzienTygodnia == 7) return Dzien::Niedziela;
    return Dzien::Powszedni;
}

// Adds one day of its kind when that kind is ticked; true when it was counted.
bool policz(LiczbyDni& l, int dzienTygodnia, RodzajeDni r) {
    switch (rodzajDnia(dzienTygodnia)) {
    case Dzien::Sobota:
        if (!r.soboty) return false;
        ++l.soboty;
        return true;
    case Dzien::Niedziela:
        if (!r.niedziele) return false;
        ++l.niedziele;
        return true;
    case Dzien::Powszedni:
        if (!r.powszednie) return false;
        ++l.powszednie;
        return true;
    }
    return false;
}

// Weekday 1..7 of the day `przesuniecie` days after a day of weekday `dzien`.
int dzienPo(int dzien, qint64 przesuniecie) {
    const qint64 r = ((dzien - 1 + przesuniecie) % kTydzien + kTydzien) % kTydzien;
    return static_cast<int>(r) + 1;
}

// Every whole week holds five weekdays, one Saturday and one Sunday.
void dodajTygodnie(LiczbyDni& l, qint64 tygodnie, RodzajeDni r) {
    if (r.powszednie) l.powszednie += 5 * tygodnie;
    if (r.soboty) l.soboty += tygodnie;
    if (r.niedziele) l.niedziele += tygodnie;
}

} // namespace

QString LiczbyDni::tekstRazem() const {
    return QString::number(razem());
}

QString LiczbyDni::tekstPowszednie() const {
    return QStringLiteral("Dni powszednie: ") + QString::number(powszednie);
}

QString LiczbyDni::tekstSoboty() const {
    return QStringLiteral("Soboty: ") + QString::number(soboty);
}

QString LiczbyDni::tekstNiedziele() const {
    return QStringLiteral("Niedziele: ") + QString::number(niedziele);
}

LiczbyDni policzDni(const QDate& od, const QDate& do_, RodzajeDni liczone) {
    LiczbyDni l;
    if (!od.isValid() || !do_.isValid()) return l;
    QDate a = od, b = do_;
    if (a > b) std::swap(a, b);
    const qint64 dni = a.daysTo(b);
    dodajTygodnie(l, dni / kTydzien, liczone);
    // The days after the whole weeks start on the same weekday as `a`.
    for (qint64 i = 0; i < dni % kTydzien; ++i)
        policz(l, dzienPo(a.dayOfWeek(), i), liczone);
    return l;
}

PrzesuniecieDaty przesunDate(const QDate& data, Operacja operacja, qint64 dni, RodzajeDni wliczane,
                             const QDate& dzis) {
    if (wliczane.zadne()) return {dzis, {}};
    PrzesuniecieDaty p{data, {}};
    if (dni <= 0 || !data.isValid()) return p;
    const int krok = operacja == Operacja::Dodaj ? 1 : -1;
    const qint64 naTydzien =
        (wliczane.powszednie ? 5 : 0) + (wliczane.soboty ? 1 : 0) + (wliczane.niedziele ? 1 : 0);
    // Whole weeks first, leaving at least one counted day so the walk ends on a counted day
    // exactly as a day-by-day walk would; the rest needs at most one week of steps.
    const qint64 tygodnie = (dni - 1) / naTydzien;
    dodajTygodnie(p.liczby, tygodnie, wliczane);
    p.wynik = p.wynik.addDays(krok * kTydzien * tygodnie);
    qint64 policzone = tygodnie * naTydzien;
    while (policzone < dni) {
        const int opuszczany = p.wynik.dayOfWeek();
        p.wynik = p.wynik.addDays(krok);
        if (policz(p.liczby, opuszczany, wliczane)) ++policzone;
    }
    return p;
}

} // namespace kt
