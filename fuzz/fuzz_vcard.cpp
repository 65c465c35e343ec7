// A contacts file (.vcf) from any phone or program: whatever it holds, the reader ends, every
// card it reads has a name or none, and every date it gives is a real day (a day without a year in
// 1604).
#include "wspolne.h"

#include "sync/vcard.h"

using namespace kt;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const QByteArray plik = fuzz::bajty(dane, rozmiar);
    const std::vector<KartaVcard> karty = czytajKartyVcard(plik);
    const std::vector<Wizytowka> wizytowki = czytajWizytowki(plik);
    KT_FUZZ_WYMAGA(karty.size() == wizytowki.size());
    for (const Wizytowka& w : wizytowki)
        for (const std::optional<DataVcard>& d : {w.urodziny, w.rocznica}) {
            if (!d) continue;
            KT_FUZZ_WYMAGA(d->data.isValid());
            KT_FUZZ_WYMAGA(d->bezRoku == (d->data.year() == 1604));
        }
    for (const KartaVcard& k : karty)
        for (const WlasciwoscVcard& p : k) {
            KT_FUZZ_WYMAGA(!p.nazwa.contains(QLatin1Char(':')));
            // Unescaping never grows a text.
            KT_FUZZ_WYMAGA(bezEscape(p.wartosc).size() <= p.wartosc.size());
        }
    return 0;
}
