#pragma once
// `datolik --eksport PLIK` and `datolik --importuj PLIK`: the backup without a window, for
// scheduled backups. Neither takes part in the single-instance rule. PLIK is the system's bytes of
// the name as the user gave it (a name that is not UTF-8 is written and found as given).
#include "app/foldery.h"

#include <QByteArray>
#include <QTextStream>
#include <functional>

namespace kt {

// Writes the backup of the user's data folder to PLIK, exactly as named (overwriting it), also
// while the program runs. 0 on success; otherwise a message on `err` and 1.
int eksportujZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err);

// Restores the data folder from PLIK, all or nothing. Refused while a copy of the program runs
// (`programDziala`, e.g. JednaInstancja::czyDziala of the platform), as it would go on with the old
// data and write its settings over the restored ones. 0 on success; otherwise a message and 1.
int importujZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err,
                            const std::function<bool()>& programDziala);

} // namespace kt
