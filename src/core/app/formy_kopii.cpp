// The actions of the forms that need the archive and calendar libraries; linked only into the
// executables that call dodajFormyKopii().
#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "backup/ics.h"
#include "backup/kopia_wiersz_polecen.h"

#include <QTextStream>

namespace kt {

namespace {

// The one argument PLIK of a form, as the system's bytes; nullopt (and the usage on stderr) when it
// is missing or extra.
std::optional<QByteArray> plikZArgumentow(const QStringList& argumenty, QTextStream& err) {
    if (argumenty.size() == 2 && !argumenty[1].isEmpty()) return argumentNatywny(argumenty, 1);
    err << QStringLiteral("datolik: podaj jeden plik\nUżycie: datolik %1 PLIK\n").arg(argumenty.value(0));
    return std::nullopt;
}

int eksport(const QStringList& argumenty, const Foldery& foldery, QTextStream&, QTextStream& err) {
    const std::optional<QByteArray> plik = plikZArgumentow(argumenty, err);
    return plik ? eksportujZWierszaPolecen(foldery, *plik, err) : kStatusArgumenty;
}

int import(const QStringList& argumenty, const Foldery& foldery, QTextStream&, QTextStream& err) {
    const std::optional<QByteArray> plik = plikZArgumentow(argumenty, err);
    if (!plik) return kStatusArgumenty;
    const auto& dziala = czyProgramDziala();
    return importujZWierszaPolecen(
        foldery, *plik, err, dziala ? dziala : [] { return false; });
}

int ics(const QStringList& argumenty, const Foldery& foldery, QTextStream&, QTextStream& err) {
    const std::optional<QByteArray> plik = plikZArgumentow(argumenty, err);
    return plik ? icsZWierszaPolecen(foldery, *plik, err) : kStatusArgumenty;
}

} // namespace

void dodajFormyKopii() {
    ustawAkcje(QStringLiteral("--eksport"), eksport);
    ustawAkcje(QStringLiteral("--importuj"), import);
    ustawAkcje(QStringLiteral("--ics"), ics);
}

} // namespace kt
