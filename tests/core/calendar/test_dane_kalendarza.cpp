// Reads of the calendar page without widgets: which kinds the switches hide from each read, and
// the colours of the day table.
#include "calendar/dane_kalendarza.h"
#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "store/ustawienia.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

// Each test works on its own copy of the template database, so rows added by one test do not reach
// another. The clock is set to a fixed day before the database is opened and put back afterwards.
class DaneKalendarzaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
    }
    void TearDown() override {
        baza.reset();
        ZegarTestowy::reset();
    }
    // Adds a row dated in July of the given year. The day must have two digits, because the same
    // text goes into both the ISO date and the day column.
    void dodaj(const QString& opis, const QString& rodzaj, const QString& rok, const QString& dzien,
               const QString& rodzaj2 = {}, const QString& usun = {}) {
        test::wstawWiersz(*baza, {{"opis", opis},
                                  {"data", rok + "-07-" + dzien},
                                  {"rodzaj", rodzaj},
                                  {"rodzaj2", rodzaj2},
                                  {"rok", rok},
                                  {"miesiac", "07"},
                                  {"dzien", dzien},
                                  {"usun", usun}});
    }

    std::unique_ptr<BazaDanych> baza;
};

TEST_F(DaneKalendarzaTest, PrzelacznikiUkrywajaSwojRodzaj) {
    // One day per kind in July, plus a second birthday on the first day.
    const struct {
        // A pointer to the switch's field lets one loop turn off each switch in turn and leave the
        // others at their defaults.
        QString Ustawienia::*pole;
        QString rodzaj, dzien;
    } rodzaje[] = {
        {&Ustawienia::pokazujUrodziny, "Urodziny", "01"},
        {&Ustawienia::pokazujImieniny, "Imieniny", "02"},
        {&Ustawienia::pokazujRocznice, "Rocznice", "03"},
        {&Ustawienia::pokazujPrzypomnienia, "Przypomnienie", "04"},
        {&Ustawienia::pokazujSwieta, "swieto", "05"},
        {&Ustawienia::pokazujWazne, "wazny", "06"},
        {&Ustawienia::pokazujNiedziele, "niedziela handlowa", "07"},
    };
    for (const auto& r : rodzaje)
        dodaj(r.rodzaj + " wpis", r.rodzaj, "2024", r.dzien, {}, "nie");
    // This birthday shares day 1 with the first one, yet the expected list has "1" once: a day
    // gets one mark per kind, not per entry. With birthdays switched off both entries must
    // disappear.
    dodaj("Drugie urodziny", "Urodziny", "2000", "01");

    auto dni = [&](const Ustawienia& ust) {
        QStringList l;
        for (const ZnacznikDnia& z : znacznikiMiesiaca(*baza, ust, 2024, 7))
            l << z.dzien;
        return l;
    };
    EXPECT_EQ(dni(Ustawienia{}), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    for (const auto& r : rodzaje) {
        SCOPED_TRACE(r.rodzaj.toStdString());
        Ustawienia ust;
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // ust.*(r.pole).
        ust.*r.pole = kNie;
        QStringList oczekiwane = {"1", "2", "3", "4", "5", "6", "7"};
        // The marks carry the day without a leading zero, so the stored "01" is turned into "1"
        // before it is removed.
        oczekiwane.removeAll(QString::number(r.dzien.toInt()));
        EXPECT_EQ(dni(ust), oczekiwane);
    }
}

TEST_F(DaneKalendarzaTest, SwietaDniaNajwyzejTrzyZKoloremRodzaju) {
    dodaj("Święto A", "swieto", "2024", "09", "stale");
    dodaj("Ważny B", "wazny", "2024", "09", "ruchome");
    dodaj("Handlowa", "niedziela handlowa", "2024", "09");
    dodaj("Czwarte", "swieto", "2024", "09", "stale");
    dodaj("Prywatne", "Urodziny", "2024", "09"); // not a public day
    const auto s = swietaDnia(*baza, Ustawienia{}, 7, 9);
    // The size check must stop the test on failure, since the lines below index up to the third
    // element.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].opis, "Święto A");
    EXPECT_EQ(s[0].kolor, 0xFF8080u);
    EXPECT_EQ(s[1].kolor, 0x858585u);
    EXPECT_EQ(s[2].opis, "Handlowa");
    EXPECT_EQ(s[2].kolor, 0xFF8040u);

    Ustawienia bezNiedziel;
    bezNiedziel.pokazujNiedziele = kNie;
    // The hidden kind is dropped before the limit of three is applied. The trading Sunday leaves
    // its place and the fourth entry moves up into it.
    EXPECT_EQ(swietaDnia(*baza, bezNiedziel, 7, 9)[2].opis, "Czwarte");
}

// In a common year the entries of 29 February are on the 28th: marked there, once per kind, and
// listed in its day table; in a leap year they stay on their own day.
TEST_F(DaneKalendarzaTest, DwudziestyDziewiatyLutegoWRokuZwyklymNa28) {
    // The year and day columns are cut from the date by position, so the text must be a February
    // date in the form 1992-02-29, which gives 1992 and 29.
    auto luty = [&](const QString& opis, const QString& rodzaj, const QString& data,
                    const QString& usun = {}) {
        test::wstawWiersz(*baza, {{"opis", opis},
                                  {"data", data},
                                  {"rodzaj", rodzaj},
                                  {"rok", data.left(4)},
                                  {"miesiac", "02"},
                                  {"dzien", data.mid(8, 2)},
                                  {"usun", usun}});
    };
    luty("Roman", "Imieniny", "1604-02-28");
    luty("Ola", "Urodziny", "1992-02-29");
    luty("Składka", "Przypomnienie", "2020-02-29", "nie");
    // This reminder has "tak" in the usun column and is expected in 2024 alone. The 2020 one with
    // "nie" comes back in both 2024 and 2025.
    luty("Jednorazowe", "Przypomnienie", "2024-02-29", "tak");
    luty("Ola 2", "Urodziny", "1995-02-28");

    // Each mark becomes the day and its colour in hexadecimal without leading zeros, so 0x00FFFF
    // reads "ffff".
    auto znaczniki = [&](int rok) {
        QStringList l;
        for (const ZnacznikDnia& z : znacznikiMiesiaca(*baza, Ustawienia{}, rok, 2))
            if (z.dzien == "28" || z.dzien == "29") l << z.dzien + ":" + QString::number(z.kolor, 16);
        return l.join(' ').toStdString();
    };
    // In 2025 the birthdays of the 28th and the 29th fall on one day and share a single yellow
    // mark. In 2024 each day has its own.
    EXPECT_EQ(znaczniki(2025), "28:ffff 28:ffff00 28:a6caf0");
    EXPECT_EQ(znaczniki(2024), "28:ffff 28:ffff00 29:ffff00 29:a6caf0");

    auto tabela = [&](int rok, int dzien) {
        QStringList l;
        for (const WpisDnia& w : wpisyDnia(*baza, Ustawienia{}, rok, 2, dzien))
            l << w.opis + ": " + w.rodzaj;
        return l.join(", ").toStdString();
    };
    // The number in brackets is the difference of the years: 2025 - 1992 = 33 and 2025 - 1995 =
    // 30. The entries moved from the 29th keep their place in the order of insertion and are not
    // put at the end.
    EXPECT_EQ(tabela(2025, 28),
              "Roman: Imieniny, Ola: Urodziny (33), Składka: Przypomnienie, Ola 2: Urodziny (30)");
    EXPECT_EQ(tabela(2024, 28), "Roman: Imieniny, Ola 2: Urodziny (29)");
    EXPECT_EQ(tabela(2024, 29), "Ola: Urodziny (32), Składka: Przypomnienie, Jednorazowe: Przypomnienie");
}

// A birthday or an anniversary without a year (in 1604) is marked and listed with no number of years.
TEST_F(DaneKalendarzaTest, DataBezRokuBezLiczbyLat) {
    dodaj("Jan", "Urodziny", "1604", "04");
    dodaj("Ślub", "Rocznice", "1604", "04");
    dodaj("Ola", "Urodziny", "2000", "04");
    QStringList l;
    for (const WpisDnia& w : wpisyDnia(*baza, Ustawienia{}, 2024, 7, 4))
        l << w.opis + ": " + w.rodzaj;
    // The stored kind "Rocznice" is shown in the singular, "Rocznica". The year 1604 gives no
    // number, while 2000 gives 2024 - 2000 = 24.
    EXPECT_EQ(l.join(", ").toStdString(), "Jan: Urodziny, Ślub: Rocznica, Ola: Urodziny (24)");
    EXPECT_EQ(znacznikiMiesiaca(*baza, Ustawienia{}, 2024, 7).size(), 2u); // yellow and lime on the 4th
}

TEST(KoloryKalendarza, KomorkaRodzajuTabeli) {
    // The cell text may carry the number of years after the kind, so the kind is found inside the
    // text and not by comparing the whole.
    EXPECT_EQ(kolorKomorkiRodzaju("Urodziny (34)"), 0xFFFF00u);
    EXPECT_EQ(kolorKomorkiRodzaju("Imieniny"), 0x00FFFFu);
    EXPECT_EQ(kolorKomorkiRodzaju("Rocznica (24)"), 0x00FF00u);
    EXPECT_EQ(kolorKomorkiRodzaju("Przypomnienie"), 0xA6CAF0u);
    EXPECT_EQ(kolorKomorkiRodzaju("Urodziny Przypomnienie"), 0xA6CAF0u); // the last match wins
    // An empty optional stands for no colour, which a plain number could not tell from black,
    // 0x000000.
    EXPECT_FALSE(kolorKomorkiRodzaju("swieto").has_value());
    EXPECT_FALSE(kolorZnacznika("coś innego").has_value());
}

} // namespace
} // namespace kt
