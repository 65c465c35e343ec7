#include "store/plik_ini.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"
#include "wspolne/srodowisko.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

QString nowyIni(const QByteArray& tresc) {
    const QString p = test::nowyFolder() + "/ustawienia.ini";
    if (!tresc.isNull()) test::zapiszPlik(p, tresc);
    return p;
}

TEST(PlikIni, KluczeBezWzgleduNaWielkoscLiterIBezPamieci) {
    PlikIni ini(nowyIni("[main]\r\nRAZY=5\r\n[Inna]\r\ndni=1\r\n"));
    EXPECT_EQ(ini.czytajTekst("Main", "razy", "x"), "5");
    EXPECT_EQ(ini.czytajTekst("Main", "dni", "x"), "x"); // another section
    ini.zapiszTekst("Main", "Razy", "7");
    ini.zapiszTekst("Main", "nowy", "Tak");
    const QString tekst = QString::fromUtf8(test::czytajPlik(ini.sciezka()));
    EXPECT_TRUE(tekst.contains("RAZY=7")); // the stored spelling stays
    EXPECT_TRUE(tekst.indexOf("nowy=Tak") < tekst.indexOf("[Inna]"));
    // Every read goes to the file: a change made outside is seen at once.
    test::zapiszPlik(ini.sciezka(), "[Main]\nrazy=9\n");
    EXPECT_EQ(ini.czytajLiczbe("Main", "razy", 3), 9);
}

// Read once: the reads answer from that reading; its own write reaches the file and is read back.
TEST(PlikIni, OdczytanyRazOdpowiadaZJednegoOdczytu) {
    PlikIni ini = PlikIni::odczytanyRaz(nowyIni("[main]\nRAZY=5\n"));
    test::zapiszPlik(ini.sciezka(), "[Main]\nrazy=9\n");
    EXPECT_EQ(ini.czytajLiczbe("Main", "razy", 3), 5);
    EXPECT_TRUE(ini.maKlucz("main", "Razy"));
    ini.zapiszTekst("Main", "dni", "2");
    EXPECT_EQ(ini.czytajTekst("Main", "razy", "x"), "9");
    EXPECT_EQ(ini.czytajTekst("Main", "dni", "x"), "2");
}

TEST(PlikIni, OdmowaZapisuZglaszaBladZNazwaPliku) {
    // A path below a regular file cannot be written, whoever runs the test.
    const QString plik = test::nowyFolder() + "/zwykly";
    test::zapiszPlik(plik, "x");
    PlikIni ini(plik + "/ustawienia.ini");
    try {
        ini.zapiszTekst("Main", "dni", "3");
        FAIL() << "expected BladZapisu";
    } catch (const BladZapisu& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Unable to write to " + plik + "/ustawienia.ini");
    }
}

TEST(PlikIni, LiczbyIDaty) {
    struct P {
        const char* tekst;
        int wynik;
    } przypadki[] = {{"12", 12}, {"0x0A", 10}, {"$1F", 31}, {"-4", -4},
                     {"abc", 3}, {"", 3},      {"4x", 3},   {" 7 ", 7}};
    for (const auto& p : przypadki)
        EXPECT_EQ(PlikIni::liczbaZTekstu(p.tekst, 3), p.wynik) << p.tekst;

    PlikIni ini(nowyIni("[Main]\na=15.03.2025\nb=2025-03-15\nc=31.02.2025\n"));
    const QDate dom(1900, 1, 1);
    EXPECT_EQ(ini.czytajDate("Main", "a", dom), QDate(2025, 3, 15));
    EXPECT_EQ(ini.czytajDate("Main", "b", dom), dom);
    EXPECT_EQ(ini.czytajDate("Main", "c", dom), dom);
    ini.zapiszDate("Main", "d", QDate(2025, 1, 2));
    EXPECT_EQ(ini.czytajTekst("Main", "d", ""), "02.01.2025");
}

TEST(Ustawienia, PustyPlikDostajeWszystkieKluczeZDomyslnymi) {
    for (const QByteArray& start : {QByteArray(), QByteArray("")}) {
        PlikIni ini(nowyIni(start));
        Ustawienia u;
        u.wczytaj(ini);
        QStringList linie;
        ASSERT_TRUE(czytajListe(ini.sciezka(), &linie));
        ASSERT_EQ(linie.size(), 28);
        EXPECT_EQ(linie[0], "[Main]");
        for (size_t i = 0; i < kluczeStartowe().size(); ++i)
            EXPECT_EQ(linie[i + 1], kluczeStartowe()[i].klucz + "=" + kluczeStartowe()[i].domyslna);
        EXPECT_EQ(u.dataLicznika, QDate(1900, 1, 1));
        EXPECT_EQ(ini.czytajTekst("Main", "data_razy", ""), "01.01.1900");
        EXPECT_EQ(u.czasEkranuMs, 1000);
        EXPECT_EQ(u.bazaImienin, "baza_3");
    }
}

TEST(Ustawienia, WartosciNieliczboweIPozaZakresem) {
    PlikIni ini(nowyIni("[Main]\ndni=4\nrazy=trzy\nlicznik=0x10\nCzasEkran=15\nurodziny_kalendarz=tak\n"
                        "data_razy=2025/01/01\n"));
    Ustawienia u;
    u.wczytaj(ini);
    EXPECT_EQ(u.dni, "4");
    EXPECT_EQ(u.razy, 3);
    EXPECT_EQ(u.licznik, 16);
    EXPECT_EQ(u.pozycjaCzasuEkranu, 2);
    EXPECT_EQ(u.pokazujUrodziny, "tak"); // kept as read; only "Tak" is on
    EXPECT_EQ(u.dataLicznika, QDate(1900, 1, 1));
    EXPECT_EQ(ini.czytajTekst("Main", "razy", ""), "trzy"); // present keys are not rewritten
    for (const char* zly : {"abc", "0", "11", "-1"})
        EXPECT_EQ(pozycjaCzasuEkranuZTekstu(zly), 2) << zly;
    EXPECT_EQ(pozycjaCzasuEkranuZTekstu("10"), 10);
}

TEST(PlikiTekstowe, PolskieLiteryWUtf8IWindows1250) {
    const QString p = test::nowyFolder() + "/opisy.dan";
    ASSERT_TRUE(zapiszListe(p, {"Zażółć gęślą jaźń", "Łódź"}));
    QStringList l;
    ASSERT_TRUE(czytajListe(p, &l));
    EXPECT_EQ(l, QStringList({"Zażółć gęślą jaźń", "Łódź"}));
    test::zapiszPlik(p,
                     QByteArray("\xa3\xf3\x64\x9f\r\n\xaf\xf3\xb3w\r\n")); // "Łódź", "Żółw" in Windows-1250
    ASSERT_TRUE(czytajListe(p, &l));
    EXPECT_EQ(l, QStringList({"Łódź", "Żółw"}));
}

} // namespace
