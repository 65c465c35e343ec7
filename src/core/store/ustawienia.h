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
int razyDlaIndeksu(int indeks);             // 0..9 -> 1..10, 10 -> 999
int indeksDlaRazy(int razy);                // -1 when the number is not offered
int czasEkranPozycja(const QString& tekst); // 1..10; anything else gives 2

struct Ustawienia {
    QString dni = QStringLiteral("14");
    int razy = 3;
    int licznik = 0;
    QDate data_razy{1900, 1, 1};
    QString ekran_co_godzine = kTak;
    QString dzwiek_co_godzine = kTak;
    QString StartWindows = kTak;
    QString stUrodziny = kTak, stImieniny = kTak, stRocznica = kTak, stWazny = kTak, stSwieto = kTak,
            stNiedziele = kTak, stPrzypomnienie = kTak;
    QString stUrodzinykalendarz = kTak, stImieninyKalendarz = kTak, stRocznicaKalendarz = kTak,
            stWaznyKalendarz = kTak, stSwietoKalendarz = kTak, stNiedzieleKalendarz = kTak,
            stPrzypomnienieKalendarz = kTak;
    QString stSprStart = kTak, stSprWznowienie = kTak, stSprZmiana = kTak, stStartUkryj = kTak;
    int CzasEkranPozycja = 2;
    int CzasEkran = 1000; // milliseconds: position x 500
    QString baza_ = QStringLiteral("baza_3");

    // Writes every missing key with its default, then reads all of them, in table order.
    void wczytaj(PlikIni& ini);

    // Field of a switch key ("urodziny_kalendarz" -> stUrodzinykalendarz); nullptr for other keys.
    QString* przelacznik(const QString& klucz);
};

} // namespace kt
