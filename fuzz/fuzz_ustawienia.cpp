// The settings file "ustawienia.ini": the start-up load (which writes missing keys), the reader
// without writes of the command line and the single-value readers. Writing one key must keep every
// other, and both loads must agree on what the file says.
#include "wspolne.h"

#include "reminders/podglad_przypomnien.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"

#include <QStringList>

using namespace kt;

namespace {

// Every key of the start as the file holds it; `brak` for a missing key.
QStringList wartosci(const PlikIni& ini, const QString& brak) {
    QStringList w;
    for (const KluczDomyslny& k : kluczeStartowe())
        w << ini.czytajTekst(kSekcja, k.klucz, brak);
    return w;
}

bool takieSame(const Ustawienia& a, const Ustawienia& b) {
    return a.dni == b.dni && a.razy == b.razy && a.licznik == b.licznik && a.dataLicznika == b.dataLicznika &&
           a.czarnyEkranCoGodzine == b.czarnyEkranCoGodzine && a.autostart == b.autostart &&
           a.przypominajUrodziny == b.przypominajUrodziny &&
           a.pokazujPrzypomnienia == b.pokazujPrzypomnienia && a.ukrywajPoStarcie == b.ukrywajPoStarcie &&
           a.czasEkranuMs == b.czasEkranuMs && a.bazaImienin == b.bazaImienin;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const QString plik = fuzz::folder() + QStringLiteral("/ustawienia.ini");
    fuzz::zapisz(plik, fuzz::bajty(dane, rozmiar));
    PlikIni ini(plik);

    const QString brak = QStringLiteral("\x01brak");
    const QStringList przed = wartosci(ini, brak);
    const Ustawienia bezZapisu = wczytajUstawieniaBezZapisu(ini);
    (void)ini.czytajLiczbe(kSekcja, QStringLiteral("razy"), 3);
    (void)ini.czytajDate(kSekcja, QStringLiteral("NiePokazujDzisData"), QDate(1900, 1, 1));
    (void)ini.czytajZDomyslna(kSekcja, QStringLiteral("OpisReakcja_"), QStringLiteral("pytaj"));

    // The start writes only what is missing: every key is there afterwards, the others unchanged.
    Ustawienia u;
    try {
        u.wczytaj(ini);
    } catch (const BladZapisu&) {
        KT_FUZZ_WYMAGA(!"the private file refused a write");
    }
    const QStringList po = wartosci(ini, brak);
    for (qsizetype i = 0; i < przed.size(); ++i) {
        KT_FUZZ_WYMAGA(po[i] != brak);
        if (przed[i] != brak) KT_FUZZ_WYMAGA(po[i] == przed[i]);
    }
    // The window and the command line read the same settings from the same file.
    KT_FUZZ_WYMAGA(takieSame(u, wczytajUstawieniaBezZapisu(ini)));
    (void)bezZapisu;

    // A handler's write changes its key alone.
    const auto& klucze = kluczeStartowe();
    const std::size_t k = rozmiar % klucze.size();
    ini.zapiszTekst(kSekcja, klucze[k].klucz, QStringLiteral("Nie"));
    const QStringList poZapisie = wartosci(ini, brak);
    for (std::size_t i = 0; i < klucze.size(); ++i)
        KT_FUZZ_WYMAGA(poZapisie[qsizetype(i)] == (i == k ? QStringLiteral("Nie") : po[qsizetype(i)]));
    return 0;
}
