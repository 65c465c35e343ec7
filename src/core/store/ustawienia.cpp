/*
 * Fills the settings object from the INI file, driven by one table of keys and default values. For
 * each key a missing entry is first written with its default, then the value is read back and sent
 * to its field, either by a branch of its own or through the lookup of text switches. Small
 * helpers turn list positions into numbers and back, and hold the screen time within its range.
 */
#include "ustawienia.h"

#include <QStringList>
#include <optional>

namespace kt {

// A new key needs an entry here and also a branch in wczytaj or a line in przelacznik; without
// these its value is read and dropped.
const std::vector<KluczDomyslny>& kluczeStartowe() {
    static const std::vector<KluczDomyslny> k = {
        {"dni", "14"},
        {"razy", "3"},
        {"licznik", "0"},
        {"data_razy", "01.01.1900"},
        {"ekran_co_godzine", "Tak"},
        {"dzwiek_co_godzine", "Tak"},
        {"RunWindows", "Tak"},
        {"urodziny_przypomnienie", "Tak"},
        {"imieniny_przypomnienie", "Tak"},
        {"rocznica_przypomnienie", "Tak"},
        {"wazny_przypomnienie", "Tak"},
        {"swieto_przypomnienie", "Tak"},
        {"niedziele_przypomnienie", "Tak"},
        {"przypomnienie_przypomnienie", "Tak"},
        {"urodziny_kalendarz", "Tak"},
        {"imieniny_kalendarz", "Tak"},
        {"rocznica_kalendarz", "Tak"},
        {"wazny_kalendarz", "Tak"},
        {"swieto_kalendarz", "Tak"},
        {"niedziele_kalendarz", "Tak"},
        {"przypomnienie_kalendarz", "Tak"},
        {"SprStart", "Tak"},
        {"SprWznowienie", "Tak"},
        {"SprZmiana", "Tak"},
        {"StartUkryj", "Tak"},
        {"CzasEkran", "2"},
        {"baza", "baza_3"},
    };
    return k;
}

const QStringList& wartosciDni() {
    static const QStringList w = {"0", "1", "2", "3", "5", "7", "10", "14", "21", "30"};
    return w;
}

// Positions 0 to 9 mean 1 to 10 times, and position 10 means 999. indeksDlaRazy is the inverse, so
// both must change together.
int razyDlaIndeksu(int indeks) {
    return indeks == 10 ? 999 : indeks + 1;
}

int indeksDlaRazy(int razy) {
    if (razy == 999) return 10;
    // A number with no position, such as 0 or 11, gives -1.
    return (razy >= 1 && razy <= 10) ? razy - 1 : -1;
}

int pozycjaCzasuEkranuZTekstu(const QString& tekst) {
    const int p = PlikIni::liczbaZTekstu(tekst, 2);
    return (p >= 1 && p <= 10) ? p : 2;
}

// Returns a pointer to a field of this object, valid as long as the object, or null for a key that
// is not a switch. The key is lowered first, so the names compared below must be in lower case:
// RunWindows is found as "runwindows".
QString* Ustawienia::przelacznik(const QString& klucz) {
    const QString k = klucz.toLower();
    if (k == "ekran_co_godzine") return &czarnyEkranCoGodzine;
    if (k == "dzwiek_co_godzine") return &dzwiekCoGodzine;
    if (k == "runwindows") return &autostart;
    if (k == "urodziny_przypomnienie") return &przypominajUrodziny;
    if (k == "imieniny_przypomnienie") return &przypominajImieniny;
    if (k == "rocznica_przypomnienie") return &przypominajRocznice;
    if (k == "wazny_przypomnienie") return &przypominajWazne;
    if (k == "swieto_przypomnienie") return &przypominajSwieta;
    if (k == "niedziele_przypomnienie") return &przypominajNiedziele;
    if (k == "przypomnienie_przypomnienie") return &przypominajPrzypomnienia;
    if (k == "urodziny_kalendarz") return &pokazujUrodziny;
    if (k == "imieniny_kalendarz") return &pokazujImieniny;
    if (k == "rocznica_kalendarz") return &pokazujRocznice;
    if (k == "wazny_kalendarz") return &pokazujWazne;
    if (k == "swieto_kalendarz") return &pokazujSwieta;
    if (k == "niedziele_kalendarz") return &pokazujNiedziele;
    if (k == "przypomnienie_kalendarz") return &pokazujPrzypomnienia;
    if (k == "sprstart") return &sprawdzajPoStarcie;
    if (k == "sprwznowienie") return &sprawdzajPoWznowieniu;
    if (k == "sprzmiana") return &sprawdzajPrzyZmianieDnia;
    if (k == "startukryj") return &ukrywajPoStarcie;
    return nullptr;
}

void Ustawienia::wczytaj(PlikIni& ini) {
    // A refused write of a default must not leave the other settings unread: read them all, then
    // report the first failure.
    std::optional<BladZapisu> blad;
    for (const auto& [klucz, domyslna] : kluczeStartowe()) {
        // Only a missing key is written, so a value already in the file is not replaced by the
        // default.
        if (!ini.maKlucz(kSekcja, klucz)) {
            try {
                ini.zapiszTekst(kSekcja, klucz, domyslna);
            } catch (const BladZapisu& e) {
                // Later failures are dropped; the first is kept as a copy, because `e` ends with
                // the handler.
                if (!blad) blad = e;
            }
        }
        const QString w = ini.czytajTekst(kSekcja, klucz, domyslna);
        if (klucz == "dni")
            dni = w;
        else if (klucz == "razy")
            razy = PlikIni::liczbaZTekstu(w, 3);
        else if (klucz == "licznik")
            licznik = PlikIni::liczbaZTekstu(w, 0);
        else if (klucz == "data_razy")
            dataLicznika = ini.czytajDate(kSekcja, klucz, QDate(1900, 1, 1));
        else if (klucz == "CzasEkran") {
            // Position 2 gives 1000 ms and position 10 gives 5000 ms. A number outside 1 to 10 has
            // already become 2.
            pozycjaCzasuEkranu = pozycjaCzasuEkranuZTekstu(w);
            czasEkranuMs = pozycjaCzasuEkranu * 500;
        } else if (klucz == "baza")
            bazaImienin = w;
        else if (QString* pole = przelacznik(klucz))
            *pole = w;
    }
    // Thrown after the loop, so a caller that catches it has an object with all its keys gone
    // through.
    if (blad) throw *blad;
}

} // namespace kt
