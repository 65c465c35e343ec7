#pragma once
// The vocabulary of the table zyga: kinds (`rodzaj`), repeat codes (`usun`) and origins of public
// days (`rodzaj2`), typed here and turned into the stored texts only at the query boundary. One
// table holds each kind's stored text, its name on screen and its colour; every window that shows
// a kind takes them from here.
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace kt {

using KolorRgb = quint32; // 0xRRGGBB

enum class Rodzaj { Urodziny, Imieniny, Rocznice, Przypomnienie, Swieto, Wazny, NiedzielaHandlowa };

struct OpisRodzaju {
    Rodzaj rodzaj;
    const char* zapis; // as stored in zyga.rodzaj
    const char* nazwa; // as shown ("Rocznica", "Święto (wolne)")
    KolorRgb kolor;    // marks, legend, day table, reminder window, list, details window
};

// The seven kinds in the order of the legend.
const std::array<OpisRodzaju, 7>& tabelaRodzajow();
const OpisRodzaju& opisRodzaju(Rodzaj r);

// Stored text -> kind; nullopt for a text outside the vocabulary.
std::optional<Rodzaj> rodzajZTekstu(const QString& zapis);
QString tekstRodzaju(Rodzaj r);       // "Rocznice", "swieto", "niedziela handlowa"
QString nazwaRodzaju(Rodzaj r);       // "Rocznica", "Święto (wolne)", "Niedziela Handlowa"
KolorRgb kolorRodzaju(Rodzaj r);      // #RRGGBB of the table
QString nazwaKoloruRodzaju(Rodzaj r); // "#FFFF00"
bool jestOsobisty(Rodzaj r);          // the four kinds the user enters
// Text colour of a public day's label under the day panel ("wazny" is drawn darker than its mark).
KolorRgb kolorEtykietySwieta(const QString& zapis);

// Repeat and deletion code of a row (`usun`).
enum class Powtarzanie {
    Brak,          // empty or NULL: not a reminder, or a generated public day
    Jednorazowe,   // "tak": deleted once its day is over
    CoRok,         // "nie": repeated every year
    CoMiesiac,     // "n01"
    CoDwaMiesiace, // "n02"
    CoKwartal,     // "n03"
    CoPolRoku,     // "n06"
    Co12Miesiecy,  // "n12": read everywhere, written by no dialog
    Wygenerowane,  // "gen": occurrence of a cyclic parent named in zapas2
    Inne,          // any other stored text
};

Powtarzanie powtarzanieZTekstu(const QString& usun);
// Stored text; Inne has none (empty).
QString tekstPowtarzania(Powtarzanie p);
// Months between occurrences of a cyclic parent; 0 for every other code.
int miesiaceCyklu(Powtarzanie p);
// n01 .. n12: a parent whose occurrences are generated.
bool jestCykliczny(Powtarzanie p);
bool jestCykliczny(const QString& usun);
// A parent or one of its occurrences: shown, edited and deleted as a series.
bool nalezyDoSerii(Powtarzanie p);

// Origin of a public day (`rodzaj2`).
inline const QString kStale = QStringLiteral("stale");     // shipped fixed-date days
inline const QString kRuchome = QStringLiteral("ruchome"); // movable feasts

// Public days (shipped, movable, trading Sundays) can be shown but never edited or deleted.
bool jestPubliczny(const QString& rodzaj, const QString& rodzaj2);

// A description as the lists show it: followed by " ●" when the entry has notes.
QString opisZUwagami(const QString& opis, const QString& uwagi);

// Database flags and settings switches.
inline const QString kFlagaTak = QStringLiteral("tak");
inline const QString kFlagaNie = QStringLiteral("nie");

} // namespace kt
