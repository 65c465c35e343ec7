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
        QString Ustawienia::*pole;
        QString rodzaj, dzien;
    } rodzaje[] = {
        {&Ustawienia::stUrodzinykalendarz, "Urodziny", "01"},
        {&Ustawienia::stImieninyKalendarz, "Imieniny", "02"},
        {&Ustawienia::stRocznicaKalendarz, "Rocznice", "03"},
        {&Ustawienia::stPrzypomnienieKalendarz, "Przypomnienie", "04"},
        {&Ustawienia::stSwietoKalendarz, "swieto", "05"},
        {&Ustawienia::stWaznyKalendarz, "wazny", "06"},
        {&Ustawienia::stNiedzieleKalendarz, "niedziela handlowa", "07"},
    };
    for (const auto& r : rodzaje)
        dodaj(r.rodzaj + " wpis", r.rodzaj, "2024", r.dzien, {}, "nie");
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
        ust.*r.pole = kNie;
        QStringList oczekiwane = {"1", "2", "3", "4", "5", "6", "7"};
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
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].opis, "Święto A");
    EXPECT_EQ(s[0].kolor, 0xFF8080u);
    EXPECT_EQ(s[1].kolor, 0x858585u);
    EXPECT_EQ(s[2].opis, "Handlowa");
    EXPECT_EQ(s[2].kolor, 0xFF8040u);

    Ustawienia bezNiedziel;
    bezNiedziel.stNiedzieleKalendarz = kNie;
    EXPECT_EQ(swietaDnia(*baza, bezNiedziel, 7, 9)[2].opis, "Czwarte");
}

TEST(KoloryKalendarza, KomorkaRodzajuTabeli) {
    EXPECT_EQ(kolorKomorkiRodzaju("Urodziny (34)"), 0xFFFF00u);
    EXPECT_EQ(kolorKomorkiRodzaju("Imieniny"), 0x00FFFFu);
    EXPECT_EQ(kolorKomorkiRodzaju("Rocznica (24)"), 0x00FF00u);
    EXPECT_EQ(kolorKomorkiRodzaju("Przypomnienie"), 0xA6CAF0u);
    EXPECT_EQ(kolorKomorkiRodzaju("Urodziny Przypomnienie"), 0xA6CAF0u); // the last match wins
    EXPECT_FALSE(kolorKomorkiRodzaju("swieto").has_value());
    EXPECT_FALSE(kolorZnacznika("coś innego").has_value());
}

} // namespace
} // namespace kt
