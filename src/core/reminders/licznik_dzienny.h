#pragma once
// Whether a reminder check may show its window: the daily limit of automatic checks and the
// user's "not again today". Also the reason texts of the callers and the window caption.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace kt {

class PlikIni;

// Reason of a check (`powodSprawdzenia`), shown in the window caption. The start with the system is
// the user's log-in (autostart), and the resume is the computer waking from sleep.
inline const QString kPowodStartSystemu = QStringLiteral(" - logowanie");
inline const QString kPowodZmianaDnia = QStringLiteral(" - zmiana dnia (daty)");
inline const QString kPowodGodzinyUzytkownika = QStringLiteral(" - godziny użytkownika");
inline const QString kPowodWznowienie = QStringLiteral(" - wybudzenie komputera");
inline const QString kPowodPrzycisk = QStringLiteral(" - kliknięto przycisk \"Sprawdź przypomnienia\"");

// `razy` that means no daily limit.
inline constexpr int kBezOgraniczen = 999;

struct StanSprawdzenia {
    bool reczne = false; // the button "Sprawdź przypomnienia"
    int razy = 3;
    int licznik = 0;
    QDate dataLicznika{1900, 1, 1};
    QDate dataNiePokazujDzisiaj{1900, 1, 1}; // of the reminder window
    QDate dzis;
};

struct DecyzjaSprawdzenia {
    int licznik = 0;
    QDate dataLicznika;
    bool pokaz = false;             // go on to the query and the window
    bool odznaczNiePokazuj = false; // untick "Nie pokazuj więcej dzisiaj…" (a day later)
};

// An automatic check counts against the day's limit (the first one of a new day starts at 1); a
// manual check is never counted and never held back.
DecyzjaSprawdzenia zdecydujOSprawdzeniu(const StanSprawdzenia& s);

// Writes "licznik" and "data_razy"; every check does, whatever it decided.
void zapiszLicznik(PlikIni& ini, const DecyzjaSprawdzenia& d);

// "Kalendarz. & Terminolik - Przypomnienie 14.12.2024 - 9:05 - godziny użytkownika - 2/3", with
// "/bez ograniczeń" for razy 999.
QString tytulPrzypomnienia(const QDateTime& teraz, const QString& powod, int licznik, int razy);

} // namespace kt
