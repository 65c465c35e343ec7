#pragma once
// The hourly tick as a decision: the timer asks every 10 s and acts once, in the first minute of a
// new hour, by comparing the wall clock (a timer never counts through a suspend).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace kt {

struct Ustawienia;

struct DecyzjaGodzinowa {
    bool dziala = false;                // false: nothing at all this tick
    int godzina = 0;                    // the new `godzina`
    bool usunPrzeterminowane = false;   // usunPrzeterminowanePrzypomnienia
    std::optional<int> dzwiek;          // hour whose sound plays (dzwieki/<h>.mp3)
    std::optional<QString> czarnyEkran; // "Godzina: 8:00" for the black screen
    QStringList sprawdzenia;            // reasons of the checks to run, in this order
};

// `godzina` is the hour of the last tick (start-up sets the current hour, so the first signal
// comes at the next full hour); `godzinyUzytkownika` the list "08:00", "17:00"... The checks:
// midnight with "SprZmiana" "Tak", then a user hour; both may apply.
DecyzjaGodzinowa tykniecieGodzinowe(const QDateTime& teraz, int godzina, const Ustawienia& u,
                                    const QStringList& godzinyUzytkownika);

// The hour as the user hour lists write it: 8 -> "08:00".
QString tekstGodzinyListy(int godzina);
// Sound file of an hour under the program folder (`folderProgramu` ends with a separator).
QString sciezkaDzwieku(const QString& folderProgramu, int godzina);
// Text of the black screen: "Godzina: 13:00".
QString tekstCzarnegoEkranu(int godzina, int minuta);
// "Czas wyświetlania czarnego ekranu: 1,5 sek" for track position 3 (position × 0.5 s).
QString tekstCzasuEkranu(int pozycja);

} // namespace kt
