#pragma once
// The command-line forms of the synchronisation and the imports: `--synchronizuj`,
// `--importuj-ics PLIK`, `--importuj-vcf PLIK`. Their actions come with the program with its
// windows (they need libical and the keyring), as the backup forms do.
#include "app/foldery.h"
#include "sync/zrodla_hasla.h"

#include <QTextStream>

#include <functional>
#include <memory>

namespace kt {

class MagazynHasel;

// Sets the actions; `magazyn` makes the keyring the synchronisation reads the password from.
void dodajFormySynchronizacji(std::function<std::unique_ptr<MagazynHasel>()> magazyn);

// `datolik --synchronizuj`: one run without a window, with the settings and the database of the
// data folder. The result on `out` (0) or `err` (1). A run of the program under way is waited
// for (a minute at most); a question about deleting en masse stops the run with nothing deleted.
int synchronizujZWierszaPolecen(const Foldery& foldery, MagazynHasel& magazyn, QTextStream& out,
                                QTextStream& err, int czekajMs = 60000,
                                const LimityPoleceniaHasla& limity = {});

} // namespace kt
