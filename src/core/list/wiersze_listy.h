#pragma once
// The rows of the list page, made from one result of the list query in one pass.
#include "entries/rodzaje.h"
#include "zapytanie_listy.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace kt {

class BazaDanych;
class OdczytSilnika;
class ZapytanieListy;

struct WierszListy {
    QString zaDni;   // "Za dni": "Dzisiaj", "Jutro", "Wczoraj" or the number
    QString opis;    // "Opis", followed by " ●" when the entry has notes
    QString data;    // "Data": "03 Czerwiec" for name days, fixed days and dates without a year,
                     // else "dd.mm.yyyy"
    QString rodzaj;  // "Rodzaj": "Urodziny (41)", "Rocznica (3)", "Święto (wolne)" ...
    QString id;      // "id", hidden
    QString godzina; // "Godzina": the reminder's time of day
    // The kind whose colour paints the "Rodzaj" cell; nullopt leaves the cell as painted.
    std::optional<Rodzaj> kolor;
    // The series the row stands for: its parent's id for a generated occurrence, else `id`. An
    // edit saves the parent and the occurrences get new ids, so the row is found again by this.
    QString seria;
};

struct WynikListy {
    QVector<WierszListy> wiersze;
    int razem = 0; // rows of the result, the skipped past occurrences included

    QString tekstRazem() const; // "Razem rekordów: 12"
};

// The kind whose colour a "Rodzaj" text takes: the first kind name found in it, in the order
// Urodziny, Imieniny, Ważny dzień, Rocznica, Przypomnienie, Święto, Niedziela Handlowa.
std::optional<Rodzaj> rodzajKoloruListy(const QString& tekst);

// "Za dni" text of a `dni` value ("-1.0" -> "Wczoraj", "12.0" -> "12").
QString tekstZaDni(const QVariant& dni);

// wypelnijListe: the rows of an open result of the list query, read once. Past occurrences of
// cyclic reminders are left out but counted. `dzis` is the date the anniversaries count from;
// `wierszy`, when known, bounds the number of rows. With `porzadek` the rows of a result without
// ORDER BY are sorted here as that ORDER BY sorts them, rows of equal keys in the order read.
WynikListy wypelnijListe(OdczytSilnika& wynik, const QDate& dzis, qsizetype wierszy = 0,
                         std::optional<PorzadekListy> porzadek = std::nullopt);

// The list as the page shows it: runs the current list query and makes its rows.
WynikListy pobierzListe(BazaDanych& baza, const ZapytanieListy& zapytanie);
// Opening the page: regenerates the movable feasts, trading Sundays and cyclic
// occurrences from today, then runs the query with the filters chosen earlier.
WynikListy otworzListe(BazaDanych& baza, const ZapytanieListy& zapytanie);

} // namespace kt
