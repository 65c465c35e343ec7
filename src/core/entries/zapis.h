#pragma once
// The row of the add/edit dialog: composed from what the user entered, checked, and written to
// zyga (INSERT when adding, UPDATE when editing), user text always bound as parameters.
#include "entries/rodzaje.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace kt {

class BazaDanych;

// Items of the dialog's lists, in their order.
const QStringList& rodzajeDialogu();     // "Urodziny", "Rocznica", "Imieniny", "Przypomnienie"
const QStringList& miesiaceDialogu();    // "Styczeń" ... "Grudzień"
const QStringList& powtorzeniaDialogu(); // "miesiąc", "drugi miesiąc", "kwartał", "pół roku", "roku"
// Days offered for a month item (0 = "Styczeń"); "Luty" always has 29, whatever the year.
int dniMiesiacaDialogu(int pozycja);

// "09:05:00" -> "09:05".
QString bezSekund(const QString& godzina);
// The kind of a dialog item ("Rocznica" is Rocznice); nullopt for any other text.
std::optional<Rodzaj> rodzajZDialogu(const QString& rodzajDialogu);
// The kind as stored: "Rocznica" -> "Rocznice", the others unchanged.
QString rodzajDoZapisu(const QString& rodzajDialogu);
// Repeat code of an item of the repeat list: 0 "n01", 1 "n02", 2 "n03", 3 "n06", anything else "nie".
QString kodPowtarzania(int pozycja);
// Item of the repeat list for a stored code, -1 for codes the dialog does not offer.
int pozycjaPowtarzania(const QString& usun);
// Characters as the user sees them (code points), not UTF-16 units or bytes.
int liczbaZnakow(const QString& tekst);

// What the dialog's controls hold when "Dodaj"/"Zapisz" is pressed.
struct WejscieWpisu {
    QString rodzaj; // text of the kind selector ("Rocznica", not "Rocznice")
    QString opis, uwagi;
    QDate data;       // date picker (also holds the stored year of a name day)
    int miesiac = -1; // item of the month list (name days)
    QString dzien;    // chosen day text of the day list (name days)
    bool przypomnij = true;
    bool calyDzien = true;
    QTime godzina;
    bool jednorazowe = true; // "Przypomnienie jednorazowe"
    int powtarzaj = 0;       // item of the repeat list
};

// The composed row, under the dialog's field names.
struct SkladWpisu {
    QString opis2, uwagi2, rodzaj2, data3, miesiac2, dzien2, przyp2, usun, godzina2;
    quint16 wYear = 0, wMonth = 0, wDay = 0;
};

SkladWpisu skomponujWpis(const WejscieWpisu& w);

// Texts of the checks (title "Dodawanie").
extern const QString kTekstUrodzinyPozniej;
extern const QString kTekstRocznicePozniej;
extern const QString kTekstPrzypomnieniaWczesniej;
extern const QString kTekstZaDlugiOpis;
extern const QString kTekstZaDlugieUwagi;
extern const QString kTekstTakiWpisIstnieje;

// The first failing check's text; empty when the row may be written.
QString sprawdzWpis(const SkladWpisu& s, const QDateTime& teraz);

enum class WynikZapisu {
    Zapisano,
    Duplikat, // the unique key (opis, rok, miesiac, dzien) is taken
    Brak,     // edit of a row that no longer exists: nothing was written
};
enum class TrybZapisu {
    Dodaj,  // INSERT of a new row
    Edytuj, // UPDATE of the row `wiersz`
};
// Writes the row in one transaction. An edit first removes the edited series' own generated
// occurrences (they are rebuilt after every save), so a cyclic reminder can move onto one of its
// own dates; when the edit is refused (Duplikat, Brak) everything is rolled back, occurrences
// included. Other database errors throw BladBazy.
WynikZapisu zapiszWpis(BazaDanych& baza, const SkladWpisu& s, TrybZapisu tryb, const QString& wiersz,
                       const QDateTime& teraz);

} // namespace kt
