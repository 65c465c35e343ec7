/*
 * Turns two command-line requests into calls of eksportuj and importuj and the WynikKopii they
 * return into an exit code. Success gives 0 and prints nothing; a failure goes through zglos,
 * which writes one "title: text" line to the error stream and gives 1. An empty name is refused
 * before anything else is tried.
 */
#include "kopia_wiersz_polecen.h"

#include "kopia.h"
#include "store/pliki_bezpieczne.h"

namespace kt {

namespace {

int zglos(QTextStream& err, const QString& tytul, const QString& tekst) {
    err << tytul << ": " << tekst << Qt::endl;
    return 1;
}

} // namespace

int eksportujZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err) {
    if (plik.isEmpty())
        return zglos(err, kTytulEksportu, QStringLiteral("podaj nazwę pliku kopii: --eksport PLIK"));
    const WynikKopii w = eksportuj(foldery.folderDanych, bezwzglednaNatywna(plik));
    return w.ok ? 0 : zglos(err, w.tytul, w.komunikat);
}

int importujZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err,
                            const std::function<bool()>& programDziala) {
    if (plik.isEmpty())
        return zglos(err, kTytulImportu, QStringLiteral("podaj nazwę pliku kopii: --importuj PLIK"));
    // An empty function skips the check. It runs before importuj, so a refusal here has touched no
    // file.
    if (programDziala && programDziala())
        return zglos(err, kTytulImportu,
                     QStringLiteral("Program Kalendarz & Terminolik jest uruchomiony. Zamknij go (również z "
                                    "zasobnika systemowego) i powtórz import. Dane pozostały bez zmian."));
    const WynikKopii w = importuj(foldery.folderDanych, bezwzglednaNatywna(plik));
    return w.ok ? 0 : zglos(err, w.tytul, w.komunikat);
}

} // namespace kt
