/*
 * Exports the database's entries to an iCalendar file and reports failures as a sentence. The
 * QString overload only converts the name; the byte overload refuses an unsuitable target, then
 * passes the text piece by piece from the database to the file writer and commits at the end. The
 * command-line function opens the user's database and turns the result into an exit status.
 */
#include "ics.h"

#include "store/baza_danych.h"
#include "store/pliki_bezpieczne.h"
#include "sync/ics_wpisy.h"

#include <QDir>
#include <QFileInfo>

namespace kt {

namespace {

// A failed write ends the calendar; the reason is in the writer.
struct PrzerwanyZapis {};

} // namespace

bool eksportujIcs(BazaDanych& baza, const QString& plik, QString* blad) {
    return eksportujIcs(baza, sciezkaNatywna(plik), blad);
}

bool eksportujIcs(BazaDanych& baza, const QByteArray& plik, QString* blad) {
    // The database's own folder is the data folder, whose files no export may replace.
    if (const QString powod = sprawdzCelZapisu(plik, QFileInfo(baza.sciezka()).path()); !powod.isEmpty()) {
        if (blad) *blad = powod;
        return false;
    }
    ZapisAtomowy f(bezwzglednaNatywna(plik));
    try {
        if (!f.otworz()) throw PrzerwanyZapis{};
        // The callback has no return value to report a failed write with, so it throws; that stops
        // the traversal of the database at once, before the commit below.
        piszKalendarzIcs(baza, [&](const QByteArray& tekst) {
            if (!f.pisz(tekst)) throw PrzerwanyZapis{};
        });
        if (!f.zatwierdz()) throw PrzerwanyZapis{};
    } catch (const BladBazy& e) {
        if (blad) *blad = opisBleduBazy(e);
        return false;
    } catch (const PrzerwanyZapis&) {
        if (blad) *blad = f.blad();
        return false;
    }
    return true;
}

int icsZWierszaPolecen(const Foldery& foldery, const QByteArray& plik, QTextStream& err) {
    if (plik.isEmpty()) {
        err << kTytulEksportuIcs << ": podaj nazwę pliku kalendarza: --ics PLIK" << Qt::endl;
        return 1;
    }
    QString blad;
    bool ok = false;
    {
        BazaDanych baza(foldery.danych(QStringLiteral("baza.db")));
        ok = eksportujIcs(baza, bezwzglednaNatywna(plik), &blad);
    }
    if (ok) return 0;
    err << kTytulEksportuIcs << ": " << blad << Qt::endl;
    return 1;
}

} // namespace kt
