#pragma once
// The reminder check without its window: which entries are due (the selection condition over the
// list query), and how each becomes a row of the reminder window. The window and the command line
// both show what these functions return.
#include "entries/rodzaje.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kt {

class BazaDanych;
struct Ustawienia;

// Look-ahead in days of the setting "dni"; text that is not a whole number gives 14.
int dniWyprzedzenia(const QString& dni);

// The condition appended to the list query: " WHERE (dni<=:dni) " + the group of enabled kinds +
// " ) and przyp="tak" ". The look-ahead is bound as :dni. No kind enabled gives the group
// rodzaj="NIC", which matches no row.
QString warunekPrzypomnien(const Ustawienia& u);

// Stored texts of the kinds whose switch is "Tak".
QStringList wlaczoneRodzaje(const Ustawienia& u);

// One row of the list query as the check reads it.
struct WierszZapytania {
    qlonglong id = 0;
    QString opis, opis2, data, rodzaj, miesiac, dzien, usun, zapas1;
    int dni = 0;                     // integer part of the computed column
    std::optional<int> rocznica = 0; // current year minus the entry's year; none for a date without one
};

// One row of the reminder window.
struct WierszPrzypomnienia {
    QString zaDni;         // "Dzisiaj", "Wczoraj", "Jutro" or the number
    QString opis;          // with " ●" when the entry has notes
    QString rodzajTekst;   // "Urodziny (34)", "Rocznica (5)", "Święto (wolne)", ...
    QString dzienTygodnia; // of the occurrence: "Niedziela" .. "Sobota"
    QString data;          // occurrence, "dd.mm.yyyy"
    QString godzina;       // zapas1
    QString id;            // the entry's id, hidden column of the window

    std::optional<Rodzaj> rodzaj; // for the colour; nullopt for a text outside the vocabulary
    QDate wystapienie;
    int dni = 0;
    QString opisWpisu; // the description alone, without the notes mark

    // The eight columns of the window: the seven texts above with an empty "Pokaż" before the id.
    QStringList kolumny() const;
};

// Header texts of the window's row 0.
const QStringList& naglowkiPrzypomnien();

// Days-to-go text: 0 "Dzisiaj", negative "Wczoraj", 1 "Jutro", otherwise the number.
QString tekstZaDni(int dni);

// The day the reminded entry falls on. Cyclic and generated rows, one-off reminders and yearly
// reminders still ahead keep their own date; every other entry falls on the day `dni` days from
// today, the occurrence the query counted to (29 February on 28 February in a common year).
QDate dataWystapienia(const WierszZapytania& w, const QDateTime& teraz);

WierszPrzypomnienia wierszPrzypomnienia(const WierszZapytania& w, const QDateTime& teraz);

// The rows of a check: regenerates the generated rows from today (one transaction), then runs
// `zapytanieListy` (the text of lista.sql) + warunekPrzypomnien(u) + " order by dni " with :dni bound.
// Rows in query order. A failure of the database throws BladBazy.
std::vector<WierszPrzypomnienia> pobierzPrzypomnienia(BazaDanych& baza, const QString& zapytanieListy,
                                                      const Ustawienia& u, int dni);
// The query and the rows alone, on the generated rows as they are. The query reads `zyga`
// narrowed to the entries that can fall due within `dni` days, which gives the rows of the
// query over the whole table.
std::vector<WierszPrzypomnienia> wierszePrzypomnien(BazaDanych& baza, const QString& zapytanieListy,
                                                    const Ustawienia& u, int dni);
// The same over the whole table, as the text reads; for comparisons, and for a table that holds
// little besides the rows that can fall due.
std::vector<WierszPrzypomnienia> wierszePrzypomnienPelne(BazaDanych& baza, const QString& zapytanieListy,
                                                         const Ustawienia& u, int dni);
// Rows handed over one at a time, in query order, without keeping them: a caller that only
// writes them out holds one row instead of thousands.
using OdbiorcaWierszy = std::function<void(WierszPrzypomnienia&&)>;
void wierszePrzypomnienPelne(BazaDanych& baza, const QString& zapytanieListy, const Ustawienia& u, int dni,
                             const OdbiorcaWierszy& odbiorca);
// The rows that `czytaj` hands to its receiver, kept in order.
std::vector<WierszPrzypomnienia> zbierzWiersze(const std::function<void(const OdbiorcaWierszy&)>& czytaj);
inline constexpr const char* kSortowaniePrzypomnien = " order by dni ";

// Body of a desktop notification: one line per row ("Dzisiaj: Urodziny (34) Jan Kowalski"), at
// most `maksWierszy` lines, then "… i jeszcze N".
QString trescPowiadomienia(const std::vector<WierszPrzypomnienia>& wiersze, int maksWierszy = 10);

} // namespace kt
