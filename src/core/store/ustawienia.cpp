#include "ustawienia.h"

#include <QStringList>
#include <optional>

namespace kt {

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

int razyDlaIndeksu(int indeks) {
    return indeks == 10 ? 999 : indeks + 1;
}

int indeksDlaRazy(int razy) {
    if (razy == 999) return 10;
    return (razy >= 1 && razy <= 10) ? razy - 1 : -1;
}

int czasEkranPozycja(const QString& tekst) {
    const int p = PlikIni::liczbaZTekstu(tekst, 2);
    return (p >= 1 && p <= 10) ? p : 2;
}

QString* Ustawienia::przelacznik(const QString& klucz) {
    const QString k = klucz.toLower();
    if (k == "ekran_co_godzine") return &ekran_co_godzine;
    if (k == "dzwiek_co_godzine") return &dzwiek_co_godzine;
    if (k == "runwindows") return &StartWindows;
    if (k == "urodziny_przypomnienie") return &stUrodziny;
    if (k == "imieniny_przypomnienie") return &stImieniny;
    if (k == "rocznica_przypomnienie") return &stRocznica;
    if (k == "wazny_przypomnienie") return &stWazny;
    if (k == "swieto_przypomnienie") return &stSwieto;
    if (k == "niedziele_przypomnienie") return &stNiedziele;
    if (k == "przypomnienie_przypomnienie") return &stPrzypomnienie;
    if (k == "urodziny_kalendarz") return &stUrodzinykalendarz;
    if (k == "imieniny_kalendarz") return &stImieninyKalendarz;
    if (k == "rocznica_kalendarz") return &stRocznicaKalendarz;
    if (k == "wazny_kalendarz") return &stWaznyKalendarz;
    if (k == "swieto_kalendarz") return &stSwietoKalendarz;
    if (k == "niedziele_kalendarz") return &stNiedzieleKalendarz;
    if (k == "przypomnienie_kalendarz") return &stPrzypomnienieKalendarz;
    if (k == "sprstart") return &stSprStart;
    if (k == "sprwznowienie") return &stSprWznowienie;
    if (k == "sprzmiana") return &stSprZmiana;
    if (k == "startukryj") return &stStartUkryj;
    return nullptr;
}

void Ustawienia::wczytaj(PlikIni& ini) {
    // A refused write of a default must not leave the other settings unread: read them all, then
    // report the first failure.
    std::optional<BladZapisu> blad;
    for (const auto& [klucz, domyslna] : kluczeStartowe()) {
        if (!ini.maKlucz(kSekcja, klucz)) {
            try {
                ini.zapiszTekst(kSekcja, klucz, domyslna);
            } catch (const BladZapisu& e) {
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
            data_razy = ini.czytajDate(kSekcja, klucz, QDate(1900, 1, 1));
        else if (klucz == "CzasEkran") {
            CzasEkranPozycja = czasEkranPozycja(w);
            CzasEkran = CzasEkranPozycja * 500;
        } else if (klucz == "baza")
            baza_ = w;
        else if (QString* pole = przelacznik(klucz))
            *pole = w;
    }
    if (blad) throw *blad;
}

} // namespace kt
