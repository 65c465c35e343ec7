/*
 * Works out from a clock reading which hourly actions are due, without performing them, and builds
 * the texts and sound path they use. The only state is the hour, which the caller must pass back
 * in from the previous decision.
 */
#include "tykniecie_godzinowe.h"

#include "dates/daty.h"
#include "reminders/licznik_dzienny.h"
#include "store/ustawienia.h"

namespace kt {

DecyzjaGodzinowa tykniecieGodzinowe(const QDateTime& teraz, int godzina, const Ustawienia& u,
                                    const QStringList& godzinyUzytkownika) {
    DecyzjaGodzinowa d;
    const int h = teraz.time().hour();
    d.godzina = godzina;
    // Later ticks within minute 0 stop here once the returned hour is passed back. At 10:25 with 8
    // stored, nothing is due and 8 stays, so 11:00 still acts.
    if (h == godzina || teraz.time().minute() != 0) return d;

    d.dziala = true;
    d.godzina = h;
    d.usunPrzeterminowane = true;
    if (u.dzwiekCoGodzine == kTak) d.dzwiek = h;
    if (u.czarnyEkranCoGodzine == kTak) d.czarnyEkran = tekstCzarnegoEkranu(h, teraz.time().minute());
    if (u.sprawdzajPrzyZmianieDnia == kTak && h == 0) d.sprawdzenia << kPowodZmianaDnia;
    // Matching is by exact text, so an entry "8:00" would not match "08:00".
    if (godzinyUzytkownika.contains(tekstGodzinyListy(h))) d.sprawdzenia << kPowodGodzinyUzytkownika;
    return d;
}

QString tekstGodzinyListy(int godzina) {
    return dwieCyfry(godzina) + QStringLiteral(":00");
}

QString sciezkaDzwieku(const QString& folderProgramu, int godzina) {
    // The hour is not padded: 8 gives "dzwieki/8.mp3".
    return folderProgramu + QStringLiteral("dzwieki/") + QString::number(godzina) + QStringLiteral(".mp3");
}

QString tekstCzarnegoEkranu(int godzina, int minuta) {
    return QStringLiteral("Godzina: ") + QString::number(godzina) + QLatin1Char(':') + dwieCyfry(minuta);
}

QString tekstCzasuEkranu(int pozycja) {
    // Half seconds written with the Polish decimal comma and no trailing zero: 2 -> "1", 3 -> "1,5".
    QString sekundy = QString::number(pozycja / 2);
    if (pozycja % 2) sekundy += QStringLiteral(",5");
    return QStringLiteral("Czas wyświetlania czarnego ekranu: ") + sekundy + QStringLiteral(" sek");
}

} // namespace kt
