// Name-day bases: the names of a day, the search, and the bases the build writes checked against
// their facts file for every day of a leap year.
#include "namedays/imieniny.h"
#include "store/pliki_tekstowe.h"
#include "wspolne/srodowisko.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace kt {
namespace {

using test::nowyFolder;
using test::zapiszPlik;

// A program folder of its own with small hand-written bases.
class Imieniny : public ::testing::Test {
protected:
    void SetUp() override { folder = nowyFolder() + QLatin1Char('/'); }
    void plik(const QString& nazwa, const QByteArray& tresc) { zapiszPlik(folder + nazwa, tresc); }
    // A month file of `dni` days where day d reads "Imie<d>", with CR LF line ends.
    void miesiac(const QString& nazwa, int dni, QMap<int, QByteArray> dniZImionami = {}) {
        QByteArray t = "\r\n";
        for (int d = 1; d <= dni; ++d)
            t += dniZImionami.value(d, "Imie" + QByteArray::number(d)) + "\r\n";
        plik(nazwa, t);
    }
    QStringList teksty(const WynikiSzukania& w) {
        QStringList l;
        for (const WynikImienin& x : w.wyniki)
            l << x.tekst();
        return l;
    }

    QString folder;
};

TEST_F(Imieniny, Baza1PokazujeWierszDniaZNaglowkiem) {
    miesiac("imieniny/3.inc", 31, {{15, "Klemens, Ludwika"}});
    const ImieninyDnia w = imieniny(folder, BazaImienin::Baza1, 3, 15);
    EXPECT_EQ(w.naglowek, "Imieniny obchodzi:");
    EXPECT_EQ(w.pokazNaglowek, true);
    EXPECT_EQ(w.imiona, "Klemens, Ludwika");
    EXPECT_TRUE(w.blad.isEmpty());
}

TEST_F(Imieniny, Baza3CzytaLFIStroneKodowaWindows1250) {
    // "Łukasza" in Windows-1250 (Ł = 0xA3), LF line ends.
    plik("imieniny/moje/10.txt", QByteArray("\n") + QByteArray(17, '\n') + "\xA3ukasza\n");
    const ImieninyDnia w = imieniny(folder, BazaImienin::Baza3, 10, 18);
    EXPECT_EQ(w.naglowek, "Imieniny:");
    EXPECT_EQ(w.imiona, "Łukasza");
}

TEST_F(Imieniny, KomorkaPozaMiesiacemChowaNaglowekBezCzytaniaPliku) {
    for (BazaImienin b : {BazaImienin::Baza1, BazaImienin::Baza3}) {
        const ImieninyDnia w = imieniny(folder, b, 3, 0); // no file exists at all
        EXPECT_EQ(w.pokazNaglowek, false);
        EXPECT_TRUE(w.imiona.isEmpty());
        EXPECT_TRUE(w.blad.isEmpty());
    }
}

TEST_F(Imieniny, Baza2RozdzielaImionaPrzecinkamiOstatniWierszWygrywa) {
    plik("imieniny/imieniny.csv", "14;3;Matyldy\r\n15;3;Ludwiki\r\n15;3;Ludwika Klemensa\r\n"
                                  "zepsuty wiersz\r\n16;3;\r\n1;13;Nikogo\r\n");
    const ImieninyDnia w = imieniny(folder, BazaImienin::Baza2, 3, 15);
    EXPECT_EQ(w.naglowek, "Imieniny:");
    EXPECT_EQ(w.pokazNaglowek, std::nullopt); // base 2 leaves the caption as it is
    EXPECT_EQ(w.imiona, "Ludwika, Klemensa");
    // A day without a line: empty, never the names of another day.
    EXPECT_EQ(imieniny(folder, BazaImienin::Baza2, 3, 16).imiona, "");
    EXPECT_EQ(imieniny(folder, BazaImienin::Baza2, 3, 0).imiona, "");
}

TEST_F(Imieniny, BrakPlikuLubZaKrotkiPlikToBladZNazwaPliku) {
    miesiac("imieniny/2.inc", 28); // no line 29
    const ImieninyDnia krotki = imieniny(folder, BazaImienin::Baza1, 2, 29);
    EXPECT_TRUE(krotki.blad.contains("imieniny/2.inc")) << qPrintable(krotki.blad);
    EXPECT_TRUE(krotki.imiona.isEmpty());

    EXPECT_TRUE(imieniny(folder, BazaImienin::Baza3, 5, 3).blad.contains("imieniny/moje/5.txt"));
    EXPECT_TRUE(imieniny(folder, BazaImienin::Baza2, 5, 3).blad.contains("imieniny/imieniny.csv"));
    EXPECT_TRUE(szukajImienin(folder, BazaImienin::Baza1, "Tomasz").blad.contains("imieniny/1.inc"));
}

TEST_F(Imieniny, SzukanieBazy1I3BezWielkosciLiterTakzePolskich) {
    for (int m = 1; m <= 12; ++m)
        miesiac(QStringLiteral("imieniny/%1.inc").arg(m), QDate(2024, m, 1).daysInMonth());
    // Line 0 and a line past the month's end are no days and give no result.
    plik("imieniny/6.inc", "Tomasz\r\n" + QByteArray("x\r\n").repeated(23) + "Jan, Tomasz\r\n" +
                               QByteArray("x\r\n").repeated(6) + "Tomasz\r\n");
    miesiac("imieniny/2.inc", 29, {{29, "Roman"}});
    miesiac("imieniny/10.inc", 31, {{18, "Łukasz"}, {19, "ŻANETA, Ziemowit"}});
    miesiac("imieniny/12.inc", 31, {{21, "Tomasz"}});

    EXPECT_EQ(teksty(szukajImienin(folder, BazaImienin::Baza1, "tomasz")),
              QStringList({"24 Czerwiec", "21 Grudzień"}));
    EXPECT_EQ(teksty(szukajImienin(folder, BazaImienin::Baza1, "ROMAN")), QStringList({"29 Luty"}));
    // Polish letters fold too: a Polish user types lower case.
    for (const char* imie : {"łukasz", "Łukasz", "ŁUKASZ"})
        EXPECT_EQ(teksty(szukajImienin(folder, BazaImienin::Baza1, QString::fromUtf8(imie))),
                  QStringList({"18 Październik"}))
            << imie;
    EXPECT_EQ(teksty(szukajImienin(folder, BazaImienin::Baza1, "żaneta")), QStringList({"19 Październik"}));
    // Letters that differ by more than case stay different.
    EXPECT_TRUE(szukajImienin(folder, BazaImienin::Baza1, "lukasz").wyniki.isEmpty());
    EXPECT_TRUE(szukajImienin(folder, BazaImienin::Baza1, "").wyniki.isEmpty());
}

TEST_F(Imieniny, SzukanieBazy2PatrzyTylkoWImiona) {
    plik("imieniny/imieniny.csv", "3;5;Marii Antoniny\n21;12;Tomasza Piotra\n15;3;Ludwiki\n");
    EXPECT_EQ(teksty(szukajImienin(folder, BazaImienin::Baza2, "tomasza")), QStringList({"21 Grudzień"}));
    EXPECT_EQ(teksty(szukajImienin(folder, BazaImienin::Baza2, "i")),
              QStringList({"3 Maj", "21 Grudzień", "15 Marzec"})); // file order
    EXPECT_TRUE(szukajImienin(folder, BazaImienin::Baza2, "12").wyniki.isEmpty());
}

TEST(ImieninyWynik, TekstWynikuWracaDoDniaIMiesiaca) {
    const std::optional<WynikImienin> maj = wynikZTekstu("3 Maj");
    ASSERT_TRUE(maj);
    EXPECT_EQ(maj->dzien, 3);
    EXPECT_EQ(maj->miesiac, 5);
    EXPECT_EQ(maj->tekst(), "3 Maj");
    EXPECT_EQ(wynikZTekstu("29 Luty")->miesiac, 2);
    for (const char* zly : {"", "Maj", "3 maj", "31 Kwiecień", "x Maj", "3"})
        EXPECT_FALSE(wynikZTekstu(zly)) << zly;
}

TEST(ImieninyUstawienie, BazaZUstawieniaIZPowrotem) {
    for (BazaImienin b : {BazaImienin::Baza1, BazaImienin::Baza2, BazaImienin::Baza3})
        EXPECT_EQ(bazaZUstawienia(tekstUstawieniaBazy(b)), b);
    EXPECT_EQ(tekstUstawieniaBazy(BazaImienin::Baza2), "baza_2");
    EXPECT_FALSE(bazaZUstawienia("baza_4"));
    EXPECT_EQ(podpisSzukania(BazaImienin::Baza2),
              "Szukaj w bazie 2 (wpisz imię w Dopełniaczu np. Tomasza, Katarzyny)");
}

// The bases the build wrote into the program folder say, for every day of a leap year, what the
// facts file says: base 1 the nominative, bases 2 and 3 the genitive.
TEST(ImieninyBazyProgramu, ZgodneZFaktamiDlaKazdegoDnia) {
    const QString program = test::folderProgramu();
    QStringList fakty;
    ASSERT_TRUE(czytajListe(QStringLiteral(KT_FAKTY_IMIENIN), &fakty));
    fakty.removeFirst(); // header
    ASSERT_EQ(fakty.size(), 366);
    for (const QString& linia : fakty) {
        const QStringList p = linia.split('\t');
        ASSERT_EQ(p.size(), 4) << qPrintable(linia);
        const int m = p[0].toInt(), d = p[1].toInt();
        SCOPED_TRACE(qPrintable(QStringLiteral("%1.%2").arg(d).arg(m)));
        const ImieninyDnia b1 = imieniny(program, BazaImienin::Baza1, m, d);
        const ImieninyDnia b2 = imieniny(program, BazaImienin::Baza2, m, d);
        const ImieninyDnia b3 = imieniny(program, BazaImienin::Baza3, m, d);
        EXPECT_TRUE(b1.blad.isEmpty() && b2.blad.isEmpty() && b3.blad.isEmpty());
        EXPECT_EQ(b1.imiona, p[2]);
        EXPECT_EQ(b2.imiona, p[3]);
        EXPECT_EQ(b3.imiona, p[3]);
    }
    // One line more than the month's days: line 0 is no day, February has its line 29.
    for (int m = 1; m <= 12; ++m)
        for (const QString& plik :
             {QStringLiteral("imieniny/%1.inc"), QStringLiteral("imieniny/moje/%1.txt")}) {
            QStringList linie;
            ASSERT_TRUE(czytajListe(program + plik.arg(m), &linie));
            EXPECT_EQ(linie.size(), QDate(2024, m, 1).daysInMonth() + 1) << qPrintable(plik.arg(m));
            EXPECT_TRUE(linie[0].isEmpty());
        }
}

} // namespace
} // namespace kt
