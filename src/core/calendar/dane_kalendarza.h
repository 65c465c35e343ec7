#pragma once
// Database reads of the calendar page: the day marks of a month, the personal entries of a day
// and the public days of a day. Each is one query; the page only paints what they return.
#include "entries/rodzaje.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace kt {

class BazaDanych;
struct Ustawienia;

// Mark colour of a kind in the month view; none for a kind the program does not know.
std::optional<KolorRgb> kolorZnacznika(const QString& rodzaj);
// Text colour of a public day's label under the day panel (black for other kinds).
KolorRgb kolorTekstuSwieta(const QString& rodzaj);
// Background of a "Rodzaj" cell of the day table, chosen by the cell text ("Urodziny (34)").
std::optional<KolorRgb> kolorKomorkiRodzaju(const QString& tekst);

struct ZnacznikDnia {
    QString dzien; // day number as shown in the grid ("7", not "07")
    KolorRgb kolor;
};

struct WpisDnia {
    QString opis;   // with " ●" when the entry has notes
    QString rodzaj; // "Urodziny (34)", "Rocznica (24)", "Imieniny", "Przypomnienie"
    QString id;
    QString godzina; // zapas1
    // The same parts apart, for the printed month: the kind, the years of a birthday or an
    // anniversary (-1 for the other kinds and a date without a year) and the description without
    // the notes marker.
    Rodzaj typ = Rodzaj::Przypomnienie;
    int lata = -1;
    QString samOpis;
};

struct SwietoDnia {
    QString opis; // empty when the row is a personal entry
    KolorRgb kolor = 0;
    std::optional<Rodzaj> typ; // none for a kind the program does not know
};

// SQL of the three reads, with the calendar switches of `ust` that are "Nie" applied. Parameters:
// :mm, :dd (two digits) and :rok (four digits); the entries of a day also :dd2, a second day
// listed with it (29 beside 28 February of a common year, else :dd again).
QString zapytanieZnacznikow(const Ustawienia& ust);
QString zapytanieWpisowDnia(const Ustawienia& ust);
QString zapytanieSwiatDnia(const Ustawienia& ust);

// Marks of a month as shown in `rok`: every day once per kind, the kinds of one day in the order
// of their first row. Birthdays and anniversaries appear from their year on; a reminder in its
// own year, and in later years too when it repeats yearly (usun "nie"); every other kind in
// every year. In a common year the user's entries of 29 February are marked on the 28th.
std::vector<ZnacznikDnia> znacznikiMiesiaca(BazaDanych& baza, const Ustawienia& ust, int rok, int miesiac);
// Birthdays, name days, anniversaries and reminders of one day of `rok`, in row order; on 28
// February of a common year also those of the 29th.
std::vector<WpisDnia> wpisyDnia(BazaDanych& baza, const Ustawienia& ust, int rok, int miesiac, int dzien);
// The first three public days (fixed, movable, trading Sundays) on that month and day.
std::vector<SwietoDnia> swietaDnia(BazaDanych& baza, const Ustawienia& ust, int miesiac, int dzien);

} // namespace kt
