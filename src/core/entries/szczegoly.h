#pragma once
// What the show, edit and delete commands need from one entry: the row itself (a generated
// occurrence stands for its cyclic parent), the texts of the details window, the protection of
// public days and the delete itself.
#include "entries/rodzaje.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kt {

class BazaDanych;

// One row of zyga, every column as text (NULL reads as empty).
struct WierszZygi {
    QString id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, dataDodania, usun, zapas1,
        zapas2;
    bool dataDodaniaNull = true;
    // The coded columns, typed when the row is read.
    std::optional<Rodzaj> typ;
    Powtarzanie powtarzanie = Powtarzanie::Brak;
};

// The row with this id; nullopt when it does not exist (deleted meanwhile). The id is bound.
std::optional<WierszZygi> czytajWpis(BazaDanych& baza, const QString& id);

// The row named by `id`, or for a generated occurrence ("gen") its parent, named by `zapas2`.
// `usunPierwotne` keeps the `usun` of the row first read.
struct WpisDoPokazania {
    WierszZygi wpis;
    Powtarzanie usunPierwotne = Powtarzanie::Brak;
};
std::optional<WpisDoPokazania> czytajWpisLubRodzica(BazaDanych& baza, const QString& id);

extern const QString kTekstNieEdytuj; // "Nie można edytować świąt, ..."
extern const QString kTekstNieUsuwaj; // "Nie można skasować świąt, ..." (without a final full stop)
extern const QString kTekstPustaLista;
extern const QString kTekstUsuwaszCykliczne;

// The reminder kind line of the details window; nullopt for other codes.
std::optional<QString> linijkaPowtarzania(Powtarzanie p);

// The day M-D of `data` this year, or next year when it is already past (today is not past);
// 29 February falls on 28 February in a common year.
QDate najblizszaRocznica(const QDate& data, const QDate& dzis);

// The texts of the details window for one entry.
struct Szczegoly {
    QString wiersz; // id actually shown (the parent's for an occurrence)
    QString rodzaj, rodzaj2, przyp, usun;
    std::optional<Rodzaj> wyglad; // name and colour of the kind strip; none for an unknown kind
    std::optional<QString> linijkaPrzyp;
    QString opis, uwagi;
    QString dataWpisu;
    QDate zdarzenie;
    QString dataZdarzenia, zaDni, podpisZaDni;
    std::optional<QString> godzina;      // hour row, reminders only
    std::optional<int> rocznica;         // birthdays and anniversaries: the years at `zdarzenie`
    QString tekstRocznicy;               // "8 (15.12.2027r.)": the number beside the occurrence it belongs to
    bool panelPrzypomnienie = false;     // reminder kind line shown
    bool panelPrzyp = false;             // "Przypominaj" and entry date for personal kinds
    std::optional<QString> dataWpisania; // "dd.mm.yyyyr. godz. hh:mm:ss"
};
// nullopt when the entry (or the parent of an occurrence) no longer exists.
std::optional<Szczegoly> szczegolyWpisu(BazaDanych& baza, const QString& id, const QDate& dzis);

// The warning added to the delete question for repeated reminders; empty for other entries.
QString ostrzezenieUsuwania(Powtarzanie p);
// Deletes the entry; an occurrence deletes its whole cyclic reminder. A deleted cyclic reminder
// loses its occurrences at once, and the occurrences of the year `rokKalendarza` are then rebuilt.
void usunWpis(BazaDanych& baza, const WierszZygi& wpis, int rokKalendarza);

} // namespace kt
