#pragma once
// The settings of section "Main" held during the run. Loaded once at start; every change is
// written to the file by the control's handler at once.
#include "plik_ini.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kt {

inline const QString kSekcja = QStringLiteral("Main");
inline const QString kTak = QStringLiteral("Tak");
inline const QString kNie = QStringLiteral("Nie");

struct KluczDomyslny {
    QString klucz;
    QString domyslna;
};

// The keys read by the main window's start, in the order they are read.
const std::vector<KluczDomyslny>& kluczeStartowe();

// Values of the days-ahead selector ("dni") and of the checks-per-day selector ("razy"), by index.
const QStringList& wartosciDni();
int razyDlaIndeksu(int indeks);                      // 0..9 -> 1..10, 10 -> 999
int indeksDlaRazy(int razy);                         // -1 when the number is not offered
int pozycjaCzasuEkranuZTekstu(const QString& tekst); // 1..10; anything else gives 2

struct Ustawienia {
    QString dni = QStringLiteral("14");
    int razy = 3;
    int licznik = 0;
    QDate dataLicznika{1900, 1, 1};
    QString czarnyEkranCoGodzine = kTak;
    QString dzwiekCoGodzine = kTak;
    QString autostart = kTak;
    QString przypominajUrodziny = kTak, przypominajImieniny = kTak, przypominajRocznice = kTak,
            przypominajWazne = kTak, przypominajSwieta = kTak, przypominajNiedziele = kTak,
            przypominajPrzypomnienia = kTak;
    QString pokazujUrodziny = kTak, pokazujImieniny = kTak, pokazujRocznice = kTak, pokazujWazne = kTak,
            pokazujSwieta = kTak, pokazujNiedziele = kTak, pokazujPrzypomnienia = kTak;
    QString sprawdzajPoStarcie = kTak, sprawdzajPoWznowieniu = kTak, sprawdzajPrzyZmianieDnia = kTak,
            ukrywajPoStarcie = kTak;
    int pozycjaCzasuEkranu = 2;
    int czasEkranuMs = 1000; // milliseconds: position x 500
    QString bazaImienin = QStringLiteral("baza_3");

    // Writes every missing key with its default, then reads all of them, in table order.
    void wczytaj(PlikIni& ini);

    // Field of a switch key ("urodziny_kalendarz" -> pokazujUrodziny); nullptr for other keys.
    QString* przelacznik(const QString& klucz);
};

} // namespace kt
