#pragma once
// The three name-day bases under the program folder: the names of a day for the calendar's day
// panel and the search for a name. Files are UTF-8 or Windows-1250, with CR LF or LF line ends.
//   base 1: "imieniny/<m>.inc", nominative, line d = the names of day d (line 0 is never a day)
//   base 2: "imieniny/imieniny.csv", genitive, lines "day;month;names" with blanks between names
//   base 3: "imieniny/moje/<m>.txt", genitive, laid out as base 1
#include <QList>
#include <QString>
#include <optional>

namespace kt {

enum class BazaImienin { Baza1 = 1, Baza2 = 2, Baza3 = 3 };

// The setting "baza": "baza_1" .. "baza_3"; nullopt for any other text.
std::optional<BazaImienin> bazaZUstawienia(const QString& baza);
QString tekstUstawieniaBazy(BazaImienin baza);
// Caption of the search radio button of the base.
QString podpisSzukania(BazaImienin baza);

// File of the base relative to the program folder; `miesiac` is ignored for base 2.
QString plikBazy(BazaImienin baza, int miesiac);

// What the day panel shows (`imieniny`).
struct ImieninyDnia {
    QString naglowek; // "Imieniny obchodzi:" (base 1) or "Imieniny:"
    // Visibility of the caption: base 1 and 3 hide it for a cell outside the month; base 2
    // leaves it as it is (nullopt).
    std::optional<bool> pokazNaglowek;
    QString imiona;
    // Not empty when the base could not be read (a missing file, a month file too short for the
    // day); the page shows it once and keeps both labels as they were.
    QString blad;
};

// Names of day `dzien` (0 for a grid cell outside the month) of month `miesiac` (1..12).
// `folderProgramu` ends with a separator.
ImieninyDnia imieniny(const QString& folderProgramu, BazaImienin baza, int miesiac, int dzien);

struct WynikImienin {
    int dzien = 0;
    int miesiac = 0;
    QString tekst() const; // "24 Czerwiec", an item of the results list
};

struct WynikiSzukania {
    QList<WynikImienin> wyniki; // in file order: by month, then by day for bases 1 and 3
    QString blad;               // not empty when a base file could not be read
};

// The days whose names contain `imie`, compared without regard to case, Polish letters included
// ("tomasz" finds "Tomasz", "łukasz" finds "Łukasz"); an empty text finds nothing.
WynikiSzukania szukajImienin(const QString& folderProgramu, BazaImienin baza, const QString& imie);

// A result text "3 Maj" back to its day and month, for the add dialog; nullopt for other texts.
std::optional<WynikImienin> wynikZTekstu(const QString& tekst);

} // namespace kt
