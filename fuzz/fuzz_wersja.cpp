// The version file "wersja.txt" fetched from the update server: whatever the server sends, the
// check ends in one of its answers, and the number it reads compares sanely.
#include "wspolne.h"

#include "update/aktualizacja.h"

using namespace kt;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const QByteArray plik = fuzz::bajty(dane, rozmiar);
    const WynikSprawdzenia w = ocenPlikWersji(plik);
    KT_FUZZ_WYMAGA(!w.kom.isEmpty());
    const std::optional<QString> wersja = czytajWersje(plik);
    KT_FUZZ_WYMAGA(wersja.has_value() == (w.stan != WynikSprawdzenia::Stan::NieczytelnyPlik));
    if (!wersja) return 0;
    // The plain form reads back as itself and compares as a total order.
    KT_FUZZ_WYMAGA(czytajWersje(wersja->toUtf8()) == wersja);
    KT_FUZZ_WYMAGA(porownajWersje(*wersja, *wersja) == 0);
    const int r = porownajWersje(*wersja, kWlasnaWersja);
    KT_FUZZ_WYMAGA(porownajWersje(kWlasnaWersja, *wersja) == -r);
    KT_FUZZ_WYMAGA(w.oferta() == (r > 0));
    return 0;
}
