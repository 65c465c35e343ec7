#include "wielkanoc.h"

#include "clock/zegar.h"
#include "daty.h"
#include "polecenia.h"
#include "store/baza_danych.h"

#include <array>
#include <charconv>

namespace kt {

namespace {

constexpr int kPierwszyRok = 33;
constexpr int kOstatniRok = 2499;

struct Swieto {
    const char* opis;
    int przesuniecie; // days from Easter Sunday
    const char* rodzaj;
};

// Insert order of the rows.
const std::array<Swieto, 12> kSwieta = {{
    {"Wielkanoc", 0, "swieto"},
    {"Poniedziałek Wielkanocny", 1, "swieto"},
    {"Wielka Sobota", -1, "wazny"},
    {"Wielki Piątek", -2, "wazny"},
    {"Wielki Czwartek", -3, "wazny"},
    {"Tłusty Czwartek", -52, "wazny"},
    {"Boże Ciało", 60, "swieto"},
    {"Popielec", -46, "wazny"},
    {"Niedziela Palmowa", -7, "wazny"},
    {"Wniebowstąpienie Pańskie", 42, "wazny"},
    {"Zielone Świątki", 49, "wazny"},
    {"Niedziela Miłosierdzia Bożego", 7, "wazny"},
}};

bool wZakresie(int rok) {
    return rok >= kPierwszyRok && rok <= kOstatniRok;
}

// Writes the twelve feasts; the dates come from the Easter of each feast's own year. A user's entry
// of the same name on the feast's day holds its key and stands for that day: the feast is skipped
// rather than failing the whole regeneration.
void zapiszSwieta(BazaDanych& baza, const std::array<QDate, 12>& daty, bool zPrzypomnieniem) {
    using polecenia::Kolumna;
    polecenia::TransakcjaGeneratora t(baza);
    std::vector<polecenia::KolumnaZapisu> kolumny = {{Kolumna::Opis},    {Kolumna::Data}, {Kolumna::Rodzaj},
                                                     {Kolumna::Rodzaj2}, {Kolumna::Rok},  {Kolumna::Miesiac},
                                                     {Kolumna::Dzien},   {Kolumna::Przyp}};
    // Without the reminder flag the INSERT does not name przyp.
    if (!zPrzypomnieniem) kolumny.pop_back();
    polecenia::ZapisRoznicy zapis(baza, "rodzaj2 = \"ruchome\"", std::move(kolumny));
    for (std::size_t i = 0; i < kSwieta.size(); ++i) {
        const QDate& d = daty[i];
        const std::string data = tekstDaty(d).toStdString(), rok = std::to_string(d.year()),
                          mc = dwieCyfry(d.month()).toStdString(), dz = dwieCyfry(d.day()).toStdString();
        zapis.dodaj({kSwieta[i].opis, data, kSwieta[i].rodzaj, "ruchome", rok, mc, dz, "tak"});
    }
    zapis.zapisz();
    t.zatwierdz();
}

} // namespace

int gaussA(int rok) {
    if (rok <= 1582) return 15;
    if (rok <= 1699) return 22;
    if (rok <= 1899) return 23;
    if (rok <= 2199) return 24;
    if (rok <= 2299) return 25;
    if (rok <= 2399) return 26;
    if (rok <= 2499) return 25;
    return 0;
}

int gaussB(int rok) {
    if (rok <= 1582) return 6;
    if (rok <= 1699) return 2;
    if (rok <= 1799) return 3;
    if (rok <= 1899) return 4;
    if (rok <= 2099) return 5;
    if (rok <= 2199) return 6;
    if (rok <= 2299) return 0;
    if (rok <= 2499) return 1;
    return 0;
}

int dniDoWielkanocy(int rok) {
    const int a = rok % 19;
    const int b = rok % 4;
    const int c = rok % 7;
    int d = (19 * a + gaussA(rok)) % 30;
    const int e = (2 * b + 4 * c + 6 * d + gaussB(rok)) % 7;
    if (d == 29 && e == 6) d -= 7;
    if (d == 28 && e == 6 && a > 10) d -= 7;
    return d + e;
}

std::function<void(const QString&)>& komunikatZakresuWielkanocy() {
    static std::function<void(const QString&)> komunikat;
    return komunikat;
}

QString obliczWielkanoc(int rok) {
    if (!wZakresie(rok)) {
        if (auto& komunikat = komunikatZakresuWielkanocy())
            komunikat(QStringLiteral("Podany rok nie jest w zakresie 33-2499."));
        return {};
    }
    const int v = dniDoWielkanocy(rok) + 22; // day in March
    const int mc = v > 31 ? 4 : 3;
    const int dzien = v > 31 ? v % 31 : v;
    // The year as a plain number, month and day as two digits.
    char tekst[24];
    char* k = std::to_chars(tekst, tekst + 12, rok).ptr;
    for (const char z : {'-', '0', char('0' + mc), '-', char('0' + dzien / 10), char('0' + dzien % 10)})
        *k++ = z;
    return QString::fromLatin1(tekst, k - tekst);
}

QDate dataWielkanocy(int rok) {
    if (!wZakresie(rok)) return {};
    return QDate(rok, 3, 22).addDays(dniDoWielkanocy(rok));
}

void regenerujSwietaRoku(BazaDanych& baza, int rok) {
    // Outside the range the message has been shown; the rows stay as they were.
    if (obliczWielkanoc(rok).isEmpty()) return;
    const QDate wielkanoc = dataWielkanocy(rok);
    std::array<QDate, 12> daty;
    for (std::size_t i = 0; i < kSwieta.size(); ++i)
        daty[i] = wielkanoc.addDays(kSwieta[i].przesuniecie);
    zapiszSwieta(baza, daty, false);
}

void regenerujNajblizszeSwieta(BazaDanych& baza) {
    const QDate dzis = Zegar::dzisiaj();
    const int rok = dzis.year();
    if (obliczWielkanoc(rok).isEmpty()) return;
    const QDate wielkanoc = dataWielkanocy(rok);
    QDate nastepna; // Easter of next year, only when a feast has passed
    std::array<QDate, 12> daty;
    for (std::size_t i = 0; i < kSwieta.size(); ++i) {
        QDate d = wielkanoc.addDays(kSwieta[i].przesuniecie);
        if (d < dzis) {
            if (!nastepna.isValid()) {
                if (obliczWielkanoc(rok + 1).isEmpty()) return;
                nastepna = dataWielkanocy(rok + 1);
            }
            d = nastepna.addDays(kSwieta[i].przesuniecie);
        }
        daty[i] = d;
    }
    zapiszSwieta(baza, daty, true);
}

} // namespace kt
