// The printed month as data: the weeks of the grid, the arguments of --pdf, and the days read from
// a private copy of the database, with the public days of the printed year whatever year the file
// holds, and the file itself left untouched.
#include "entries/cykle.h"
#include "print/strona_druku.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kt {
namespace {

TEST(StronaDruku, TygodnieOdPoniedzialkuZNumeramiIso) {
    struct Przypadek {
        int rok, miesiac;
        std::vector<int> numery;
        int pierwszyDzienWKolumnie; // column of the 1st, Monday 0
        int ostatni;
    };
    const Przypadek przypadki[] = {
        {2027, 2, {5, 6, 7, 8}, 0, 28},             // begins on a Monday: four full weeks
        {2028, 2, {5, 6, 7, 8, 9}, 1, 29},          // leap year
        {2021, 1, {53, 1, 2, 3, 4}, 4, 31},         // the first row is the last week of 2020
        {2027, 5, {17, 18, 19, 20, 21, 22}, 5, 31}, // six rows
        {2024, 12, {48, 49, 50, 51, 52, 1}, 6, 31}, // 30 December 2024 is in week 1 of 2025
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.rok << "-" << p.miesiac);
        const auto t = tygodnieMiesiaca(p.rok, p.miesiac);
        std::vector<int> numery;
        for (const auto& w : t)
            numery.push_back(w.numer);
        EXPECT_EQ(numery, p.numery);
        EXPECT_EQ(t.front().dni[size_t(p.pierwszyDzienWKolumnie)], 1);
        for (int i = 0; i < p.pierwszyDzienWKolumnie; ++i)
            EXPECT_EQ(t.front().dni[size_t(i)], 0);
        int ostatni = 0;
        for (int d : t.back().dni)
            ostatni = std::max(ostatni, d);
        EXPECT_EQ(ostatni, p.ostatni);
    }
}

TEST(StronaDruku, ArgumentyPdf) {
    const QDate dzis(2026, 5, 4);
    struct Dobry {
        QStringList argumenty;
        int plik, rok, miesiac;
        bool okladka;
    };
    const Dobry dobre[] = {
        {{"--pdf", "k.pdf"}, 1, 2026, 0, false},
        {{"--pdf", "k.pdf", "--rok", "2027"}, 1, 2027, 0, false},
        {{"--pdf", "--rok", "2028", "--miesiac", "2", "k.pdf"}, 5, 2028, 2, false},
        {{"--pdf", "k.pdf", "--z-okladka", "--rok", "1000"}, 1, 1000, 0, true},
        {{"--pdf", "-k.pdf", "--miesiac", "12"}, 1, 2026, 12, false},
    };
    for (const Dobry& d : dobre) {
        SCOPED_TRACE(d.argumenty.join(' ').toStdString());
        QString blad;
        const auto a = argumentyPdf(d.argumenty, dzis, &blad);
        ASSERT_TRUE(a.has_value()) << blad.toStdString();
        EXPECT_EQ(a->plik, d.plik);
        EXPECT_EQ(a->zakres.rok, d.rok);
        EXPECT_EQ(a->zakres.miesiac, d.miesiac);
        EXPECT_EQ(a->zakres.okladka, d.okladka);
    }

    struct Zly {
        QStringList argumenty;
        const char* wBledzie;
    };
    const Zly zle[] = {
        {{"--pdf", "k.pdf", "--miesiac", "13"}, "niewłaściwy miesiąc 13"},
        {{"--pdf", "k.pdf", "--miesiac", "0"}, "niewłaściwy miesiąc 0"},
        {{"--pdf", "k.pdf", "--miesiac", "luty"}, "niewłaściwy miesiąc luty"},
        {{"--pdf", "k.pdf", "--rok", "99999"}, "niewłaściwy rok 99999"},
        {{"--pdf", "k.pdf", "--rok", "999"}, "od 1000 do 3000"},
        {{"--pdf", "k.pdf", "--rok"}, "po --rok brak wartości"},
        {{"--pdf", "k.pdf", "--rok", "2027", "--rok", "2028"}, "dwa razy"},
        {{"--pdf"}, "podaj plik PDF"},
        {{"--pdf", "a.pdf", "b.pdf"}, "jeden plik"},
        {{"--pdf", "k.pdf", "--miesiac", "2", "--z-okladka"}, "--z-okladka"},
        {{"--pdf", "k.pdf", "--kolor"}, "nieznany argument --kolor"},
    };
    for (const Zly& z : zle) {
        QString blad;
        EXPECT_FALSE(argumentyPdf(z.argumenty, dzis, &blad).has_value())
            << z.argumenty.join(' ').toStdString();
        EXPECT_TRUE(blad.contains(QString::fromUtf8(z.wBledzie))) << blad.toStdString();
    }
}

class ZrodloDrukuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2026, 5, 4));
        sciezka = test::kopiaBazyWzorcowej();
        BazaDanych baza(sciezka);
        test::wstawWiersz(baza, {{"opis", "Anna Nowak"},
                                 {"opis2", "prezent"},
                                 {"data", "1990-12-24"},
                                 {"rodzaj", "Urodziny"},
                                 {"rok", "1990"},
                                 {"miesiac", "12"},
                                 {"dzien", "24"}});
        test::wstawWiersz(baza, {{"opis", "Ślub\nKasi"},
                                 {"data", "2010-12-18"},
                                 {"rodzaj", "Rocznice"},
                                 {"rok", "2010"},
                                 {"miesiac", "12"},
                                 {"dzien", "18"}});
        test::wstawWiersz(baza, {{"opis", "Dentysta"},
                                 {"data", "2027-12-03"},
                                 {"rodzaj", "Przypomnienie"},
                                 {"rok", "2027"},
                                 {"miesiac", "12"},
                                 {"dzien", "03"},
                                 {"usun", "tak"},
                                 {"zapas1", "09:30"}});
        // A monthly reminder from 2026: its December 2027 occurrence is generated for the print.
        test::wstawWiersz(baza, {{"opis", "Czynsz"},
                                 {"data", "2026-01-10"},
                                 {"rodzaj", "Przypomnienie"},
                                 {"rok", "2026"},
                                 {"miesiac", "01"},
                                 {"dzien", "10"},
                                 {"usun", "n01"},
                                 {"zapas1", "08:00"}});
        test::wstawWiersz(baza, {{"opis", "Przestępny"},
                                 {"data", "2000-02-29"},
                                 {"rodzaj", "Urodziny"},
                                 {"rok", "2000"},
                                 {"miesiac", "02"},
                                 {"dzien", "29"}});
        // The file holds the generated rows of another year, as a reminder check leaves them.
        regenerujRok(baza, 2025);
    }
    void TearDown() override { ZegarTestowy::reset(); }

    static const DzienDruku& dzien(const MiesiacDruku& m, int d) { return m.dni[size_t(d - 1)]; }
    static QStringList opisySwiat(const DzienDruku& d) {
        QStringList l;
        for (const SwietoDruku& s : d.swieta)
            l << s.opis;
        return l;
    }

    QString sciezka;
};

TEST_F(ZrodloDrukuTest, GrudzienZeSwietamiImieninamiIWpisami) {
    const QByteArray przed = test::czytajPlik(sciezka);
    ZrodloDruku zrodlo(sciezka, Ustawienia{}, test::folderProgramu());
    const MiesiacDruku& m = zrodlo.miesiac(2027, 12);
    EXPECT_EQ(m.tytul(), "Grudzień 2027");
    ASSERT_EQ(m.dni.size(), 31u);

    const DzienDruku& wigilia = dzien(m, 24);
    ASSERT_EQ(wigilia.wpisy.size(), 1u);
    EXPECT_EQ(wigilia.wpisy[0].tekst(), "Anna Nowak (37)"); // without the notes marker
    EXPECT_EQ(wigilia.wpisy[0].rodzaj, Rodzaj::Urodziny);
    EXPECT_TRUE(wigilia.imiona.contains("Adama")) << wigilia.imiona.join(", ").toStdString();
    EXPECT_TRUE(wigilia.imiona.contains("Ewy"));
    EXPECT_FALSE(wigilia.imiona.join(QString()).contains(',')); // one name an item

    const DzienDruku& bozeNarodzenie = dzien(m, 25);
    EXPECT_TRUE(bozeNarodzenie.wolny);
    EXPECT_TRUE(opisySwiat(bozeNarodzenie).join('|').contains("Boże Narodzenie"));
    EXPECT_EQ(dzien(m, 18).wpisy.at(0).tekst(), "Ślub Kasi (17)");
    EXPECT_EQ(dzien(m, 3).wpisy.at(0).tekst(), "09:30 Dentysta");
    EXPECT_EQ(dzien(m, 10).wpisy.at(0).tekst(), "08:00 Czynsz");
    // Trading Sundays of 2027 (the file holds those of 2025): 12 and 19 December.
    for (int d : {12, 19})
        EXPECT_EQ(opisySwiat(dzien(m, d)), QStringList{"Niedziela Handlowa"}) << d;
    EXPECT_TRUE(dzien(m, 5).wolny);  // a Sunday
    EXPECT_FALSE(dzien(m, 6).wolny); // Mikołajki is no holiday
    // The neighbours in small: 1 and 11 November are holidays, 1 and 6 January too.
    EXPECT_TRUE(m.poprzedni.swieta[0] && m.poprzedni.swieta[10] && !m.poprzedni.swieta[1]);
    EXPECT_EQ(m.nastepny.rok, 2028);
    EXPECT_TRUE(m.nastepny.swieta[0] && m.nastepny.swieta[5]);
    EXPECT_TRUE(m.nastepny.wolne[1]); // 2 January 2028 is a Sunday

    // Easter of the printed year, not of the year the file holds.
    const MiesiacDruku& marzec = zrodlo.miesiac(2027, 3);
    EXPECT_TRUE(opisySwiat(dzien(marzec, 28)).contains("Wielkanoc"));
    EXPECT_TRUE(dzien(marzec, 29).wolny);
    EXPECT_EQ(test::czytajPlik(sciezka), przed) << "printing must not write to the database";
}

TEST_F(ZrodloDrukuTest, PrzestepnyLutyIUstawieniaKalendarza) {
    Ustawienia ust;
    ust.pokazujRocznice = kNie;
    ust.bazaImienin = QStringLiteral("baza_1");
    ZrodloDruku zrodlo(sciezka, ust, test::folderProgramu());
    const DokumentDruku dok = zrodlo.dokument({2028, 2, false});
    ASSERT_EQ(dok.miesiace.size(), 1u);
    const MiesiacDruku& luty = dok.miesiace[0];
    ASSERT_EQ(luty.dni.size(), 29u);
    EXPECT_EQ(dzien(luty, 29).wpisy.at(0).tekst(), "Przestępny (28)");
    EXPECT_TRUE(dzien(luty, 28).wpisy.empty());
    EXPECT_FALSE(dzien(luty, 29).imiona.isEmpty());
    // A common year shows the 29th's birthday on the 28th, as the calendar page does.
    EXPECT_EQ(dzien(zrodlo.miesiac(2027, 2), 28).wpisy.at(0).tekst(), "Przestępny (27)");
    // Anniversaries switched off on the calendar page are not printed either.
    EXPECT_TRUE(dzien(zrodlo.miesiac(2027, 12), 18).wpisy.empty());
}

TEST_F(ZrodloDrukuTest, RokZeStronaCalegoRoku) {
    ZrodloDruku zrodlo(sciezka, Ustawienia{}, test::folderProgramu());
    const DokumentDruku dok = zrodlo.dokument({2027, 0, true});
    ASSERT_EQ(dok.miesiace.size(), 12u);
    ASSERT_EQ(dok.rokNaStronie.size(), 12u);
    QStringList swieta;
    for (const auto& s : dok.swietaRoku)
        swieta << s.data.toString("dd.MM") + " " + s.opis;
    EXPECT_TRUE(swieta.first().startsWith("01.01")) << swieta.join('|').toStdString();
    EXPECT_TRUE(swieta.contains("28.03 Wielkanoc"));
    EXPECT_TRUE(swieta.contains("27.05 Boże Ciało"));
    EXPECT_TRUE(dok.rokNaStronie[4].swieta[26]);
    EXPECT_TRUE(dok.ostrzezenia.isEmpty());
}

TEST_F(ZrodloDrukuTest, BladyBazyINazw) {
    EXPECT_THROW(ZrodloDruku(sciezka + ".brak", Ustawienia{}, test::folderProgramu()), BladBazy);
    // A name-day base that cannot be read leaves the pages without names, and says so once.
    ZrodloDruku zrodlo(sciezka, Ustawienia{}, test::nowyFolder() + "/");
    const DokumentDruku dok = zrodlo.dokument({2027, 12, false});
    EXPECT_TRUE(dok.miesiace[0].dni[23].imiona.isEmpty());
    EXPECT_EQ(dok.ostrzezenia.size(), 1);
    EXPECT_EQ(dok.miesiace[0].dni[23].wpisy.size(), 1u);
}

} // namespace
} // namespace kt
