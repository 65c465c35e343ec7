// The name-day bases of the program folder: a month file of base 1 or 3, or the table of base 2.
// The first byte picks the base and the month, the rest is the file. The day panel and the search
// must give days that exist, and a result's text must lead back to its day.
#include "wspolne.h"

#include "namedays/imieniny.h"

#include <QDate>

using namespace kt;

namespace {
QString folderProgramu() {
    return fuzz::folder() + QStringLiteral("/program/");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    // Sound files for the months the input does not replace, so a search reads all twelve.
    QByteArray miesiac;
    for (int d = 0; d <= 31; ++d)
        miesiac += "Anna Jan\n";
    for (int m = 1; m <= 12; ++m)
        for (BazaImienin b : {BazaImienin::Baza1, BazaImienin::Baza3})
            fuzz::zapisz(folderProgramu() + plikBazy(b, m), miesiac);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    if (rozmiar < 1) return 0;
    const BazaImienin baza = static_cast<BazaImienin>(1 + dane[0] % 3);
    const int miesiac = 1 + (dane[0] / 3) % 12;
    const QByteArray tresc = fuzz::bajty(dane + 1, rozmiar - 1);
    const QString plik = folderProgramu() + plikBazy(baza, miesiac);
    const QByteArray dawny = fuzz::czytaj(plik);
    fuzz::zapisz(plik, tresc);

    for (int dzien : {0, 1, 2, 15, 28, 29, 30, 31, 32, -1}) {
        const ImieninyDnia d = imieniny(folderProgramu(), baza, miesiac, dzien);
        if (!d.blad.isEmpty()) KT_FUZZ_WYMAGA(d.imiona.isEmpty());
    }

    // The name searched for: a piece of the file itself, so matches are found.
    const QString tekst = QString::fromUtf8(tresc);
    const qsizetype od = tekst.isEmpty() ? 0 : qsizetype(dane[0]) % tekst.size();
    for (const QString& imie : {tekst.mid(od, 4), QStringLiteral("a")}) {
        const WynikiSzukania w = szukajImienin(folderProgramu(), baza, imie);
        for (const WynikImienin& r : w.wyniki) {
            KT_FUZZ_WYMAGA(r.miesiac >= 1 && r.miesiac <= 12);
            KT_FUZZ_WYMAGA(r.dzien >= 1 && r.dzien <= QDate(2024, r.miesiac, 1).daysInMonth());
            const std::optional<WynikImienin> z = wynikZTekstu(r.tekst());
            KT_FUZZ_WYMAGA(z && z->dzien == r.dzien && z->miesiac == r.miesiac);
        }
        if (!w.blad.isEmpty()) KT_FUZZ_WYMAGA(w.wyniki.isEmpty());
    }
    (void)wynikZTekstu(tekst.left(tekst.indexOf(QLatin1Char('\n'))));

    // Bases 1 and 3 keep their sound months for the next input.
    if (baza != BazaImienin::Baza2) fuzz::zapisz(plik, dawny);
    return 0;
}
