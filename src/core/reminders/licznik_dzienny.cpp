/*
 * Decides whether a reminder check goes on to its window, stores the day's counter and builds the
 * caption. The decision depends only on the state passed in, and zapiszLicznik() writes the
 * counter and date it returns.
 */
#include "licznik_dzienny.h"

#include "dates/daty.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <limits>

namespace kt {

DecyzjaSprawdzenia zdecydujOSprawdzeniu(const StanSprawdzenia& s) {
    DecyzjaSprawdzenia d;
    d.licznik = s.licznik;
    d.dataLicznika = s.dataLicznika;
    if (!s.reczne) {
        if (s.dataLicznika != s.dzis) {
            d.licznik = 1;
            d.dataLicznika = s.dzis;
        } else if (d.licznik < std::numeric_limits<int>::max()) {
            ++d.licznik;
        }
    }
    // The counter already includes this check: with razy 3 the third passes, while the fourth
    // brings it to 4 and stops here.
    if (!s.reczne && s.razy < d.licznik) return d;
    const bool zablokowaneDzis = s.dataNiePokazujDzisiaj == s.dzis;
    if (!s.reczne && zablokowaneDzis) return d;
    // A manual check on a blocked day still shows the window but leaves the tick in place.
    d.odznaczNiePokazuj = !zablokowaneDzis;
    d.pokaz = true;
    return d;
}

void zapiszLicznik(PlikIni& ini, const DecyzjaSprawdzenia& d) {
    ini.zapiszLiczbe(kSekcja, QStringLiteral("licznik"), d.licznik);
    ini.zapiszDate(kSekcja, QStringLiteral("data_razy"), d.dataLicznika);
}

QString tytulPrzypomnienia(const QDateTime& teraz, const QString& powod, int licznik, int razy) {
    const QString limit = razy == kBezOgraniczen ? QStringLiteral("bez ograniczeń") : QString::number(razy);
    return QStringLiteral("Kalendarz. & Terminolik - Przypomnienie ") + tekstDatyEkranowej(teraz.date()) +
           QStringLiteral(" - ") + QString::number(teraz.time().hour()) + QLatin1Char(':') +
           dwieCyfry(teraz.time().minute()) + powod + QStringLiteral(" - ") + QString::number(licznik) +
           QLatin1Char('/') + limit;
}

} // namespace kt
