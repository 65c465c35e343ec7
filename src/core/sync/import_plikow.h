#pragma once
// Import of what already lives elsewhere: the events of an iCalendar file (mapped as the
// synchronisation maps them) and the birthdays and anniversaries of a vCard file. First a preview
// (how many entries of each kind, which are there already, what is left out), then one
// transaction. An entry with the same description and date as one in the program is not doubled.
#include "app/foldery.h"
#include "sync/ics_wpisy.h"

#include <QString>
#include <QTextStream>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kt {

class BazaDanych;

inline const QString kTytulImportuIcs = QStringLiteral("Import z kalendarza");
inline const QString kTytulImportuVcf = QStringLiteral("Import z kontaktów");
inline const QString kPrzyciskImportuIcs = QStringLiteral("Importuj z kalendarza (.ics)");
inline const QString kPrzyciskImportuVcf = QStringLiteral("Importuj urodziny z kontaktów (.vcf)");
inline const QString kFiltrImportuIcs =
    QStringLiteral("Kalendarz iCalendar (*.ics *.ical *.ifb *.icalendar)");
inline const QString kFiltrImportuVcf = QStringLiteral("Kontakty vCard (*.vcf *.vcard)");

enum class RodzajImportu { Ics, Vcf };

struct PominietyImport {
    QString nazwa;
    QString powod;
};

struct PodgladImportu {
    std::vector<WpisIcs> wpisy;             // to be added, without those already there
    std::map<Rodzaj, int> liczby;           // of `wpisy`, by kind
    int juzSa = 0;                          // same description and date in the program or earlier in the file
    int minione = 0;                        // one-off events that are over
    int bezDat = 0;                         // contacts without a birthday or anniversary
    std::vector<PominietyImport> pominiete; // nothing added
    std::vector<PominietyImport> czesciowe; // added as far as the program can hold them

    // The preview as the question and the command line show it (plain text, line breaks).
    QString tekst() const;
};

// Reads the file and compares it with the database; nothing is written. Nothing, and a Polish
// sentence in `blad`, when the file cannot be read or holds no calendar or card.
std::optional<PodgladImportu> przygotujImport(BazaDanych& baza, const QString& plik, RodzajImportu rodzaj,
                                              QString* blad);

// Adds the preview's entries in one transaction, skipping any that has appeared since the
// preview; the number added. The cyclic reminders' occurrences are generated anew. A database
// failure throws BladBazy and adds nothing.
int zapiszImport(BazaDanych& baza, const PodgladImportu& podglad);

// `datolik --importuj-ics PLIK` / `--importuj-vcf PLIK`: the preview on `out`, then the import,
// when `potwierdz` (if given) agrees. 0 on success.
int importZWierszaPolecen(const Foldery& foldery, const QString& plik, RodzajImportu rodzaj, QTextStream& out,
                          QTextStream& err, const std::function<bool()>& potwierdz = {});

} // namespace kt
