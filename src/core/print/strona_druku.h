#pragma once
// A month or a year on paper, as data: the days with their public days, name days and the user's
// entries that the calendar page shows, the weeks of the grid and the small months beside it. Read
// from a private copy of the database, so printing never writes to the file and may run beside
// the program; painting is the GUI's.
#include "entries/rodzaje.h"
#include "store/ustawienia.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kt {

class BazaDanych;

// A public day of a printed day: a holiday, an important day or a trading Sunday.
struct SwietoDruku {
    QString opis;
    Rodzaj rodzaj;
};

// A personal entry of a printed day.
struct WpisDruku {
    QString opis;    // without the notes marker
    Rodzaj rodzaj;   // Urodziny, Imieniny, Rocznice or Przypomnienie
    int lata = -1;   // years of a birthday or an anniversary in the printed year
    QString godzina; // of a reminder, may be empty
    // "Anna Nowak (34)", "09:30 Dentysta": the line the page prints.
    QString tekst() const;
};

struct DzienDruku {
    QDate data;
    bool wolny = false; // a Sunday or a holiday ("Święto (wolne)") shown on the calendar page
    std::vector<SwietoDruku> swieta;
    QStringList imiona; // of the name-day base chosen in the settings
    std::vector<WpisDruku> wpisy;
};

// A month as a small grid: which days are Sundays and which are holidays.
struct MalyMiesiac {
    int rok = 0, miesiac = 0;
    std::vector<bool> wolne;  // index 0 is day 1
    std::vector<bool> swieta; // holidays besides Sundays, marked on the year's page
    QString nazwa() const;    // "Styczeń"
};

struct MiesiacDruku {
    int rok = 0, miesiac = 0;
    std::vector<DzienDruku> dni; // index 0 is day 1
    MalyMiesiac poprzedni, nastepny;
    QString tytul() const; // "Luty 2027"
};

// A row of the month grid: Monday first, with its ISO week number; day 0 is a cell outside the
// month.
struct TydzienMiesiaca {
    int numer = 0;
    std::array<int, 7> dni{};
};
std::vector<TydzienMiesiaca> tygodnieMiesiaca(int rok, int miesiac);

// What to print: one month of `rok`, or (miesiac 0) its twelve months, optionally after a page
// with the whole year.
struct ZakresDruku {
    int rok = 0;
    int miesiac = 0;
    bool okladka = false;
};

struct DokumentDruku {
    int rok = 0;
    bool okladka = false;
    std::vector<MalyMiesiac> rokNaStronie; // the twelve months of the year's page
    struct SwietoRoku {
        QDate data;
        QString opis;
    };
    std::vector<SwietoRoku> swietaRoku; // holidays of the year's page, in date order
    std::vector<MiesiacDruku> miesiace;
    // Problems that leave the pages printable (a name-day base that cannot be read).
    QStringList ostrzezenia;
};

// Years the calendar page can show; the public days are computed for 1801..2199 only.
inline constexpr int kPierwszyRokDruku = 1000;
inline constexpr int kOstatniRokDruku = 3000;

// The source of the printed pages: a read-only connection to the database file and a private copy
// of the entries in memory, where the generated rows (cyclic occurrences, movable feasts, trading
// Sundays) of the printed year are made as the calendar page makes them. The file is never written.
class ZrodloDruku {
public:
    // Throws BladBazy when the file is missing, locked longer than `czekajMs` or not the program's.
    ZrodloDruku(const QString& sciezkaBazy, Ustawienia ust, QString folderProgramu, int czekajMs = 5000);
    ~ZrodloDruku();
    ZrodloDruku(const ZrodloDruku&) = delete;
    ZrodloDruku& operator=(const ZrodloDruku&) = delete;

    // A month of `rok` with its neighbours in small; kept once read.
    const MiesiacDruku& miesiac(int rok, int miesiac);
    DokumentDruku dokument(const ZakresDruku& zakres);
    const QStringList& ostrzezenia() const { return m_ostrzezenia; }

private:
    void przygotujRok(int rok);
    MalyMiesiac malyMiesiac(int rok, int miesiac);
    QStringList imionaDnia(int miesiac, int dzien);

    std::unique_ptr<BazaDanych> m_baza;
    Ustawienia m_ust;
    QString m_folderProgramu;
    int m_rokKopii = 0;
    QString m_indeksOdczytu; // the index the reads go by, until it is built
    std::map<std::pair<int, int>, MiesiacDruku> m_miesiace;
    QStringList m_ostrzezenia;
};

// The arguments of `--pdf PLIK [--rok RRRR] [--miesiac M] [--z-okladka]` (after the form's name):
// the file and what to print, or a Polish message in `blad`. Without --rok the year of `dzis`.
struct ArgumentyPdf {
    int plik = -1; // index of PLIK among the arguments
    ZakresDruku zakres;
};
std::optional<ArgumentyPdf> argumentyPdf(const QStringList& argumenty, const QDate& dzis, QString* blad);

} // namespace kt
