// The quick-description list: its file, its order and the reaction setting.
#include "app/foldery.h"
#include "entries/opisy.h"
#include "store/plik_ini.h"
#include "wspolne/srodowisko.h"

#include <gtest/gtest.h>

namespace kt {
namespace {

// The caller makes the program folder, so a test can put a shipped list there before the first
// load. The data folder is requested here, so a test begins without a user's file unless it writes
// one through f.danych().
Foldery folderyTestowe(const QString& program) {
    Foldery f;
    f.folderProgramu = program + QLatin1Char('/');
    f.folderDanych = test::nowyFolder();
    return f;
}

TEST(SzybkieOpisy, PierwszyStartKopiujePlikProgramuIPorzadkujeBezWzgleduNaWielkoscLiter) {
    const QString program = test::nowyFolder();
    // Six lines give five descriptions, as the blank one is dropped. Plain byte order would put
    // Bank before ankieta and both Polish capitals after zebranie.
    test::zapiszPlik(program + "/opisy.dan",
                     QStringLiteral("zebranie\nŻagle\nankieta\n\nĄkacz\nBank\n").toUtf8());
    const Foldery f = folderyTestowe(program);

    QStringList opisy;
    ASSERT_TRUE(wczytajOpisy(f, &opisy));
    EXPECT_EQ(opisy, QStringList({"ankieta", "Ąkacz", "Bank", "zebranie", "Żagle"}));
    // The copy is byte for byte: sorting touches the returned list, not the user's file.
    EXPECT_EQ(test::czytajPlik(f.danych("opisy.dan")), test::czytajPlik(program + "/opisy.dan"));

    // The user's file is never replaced by the shipped one.
    ASSERT_TRUE(zapiszOpisy(f, {"Wizyta u lekarza", "Źródło"}));
    ASSERT_TRUE(wczytajOpisy(f, &opisy));
    EXPECT_EQ(opisy, QStringList({"Wizyta u lekarza", "Źródło"}));
    EXPECT_EQ(test::czytajPlik(f.danych("opisy.dan")), QStringLiteral("Wizyta u lekarza\nŹródło\n").toUtf8());
}

TEST(SzybkieOpisy, BrakPlikuWObuFolderachDajePustaListe) {
    const Foldery f = folderyTestowe(test::nowyFolder());
    // Starts non-empty to prove that a failed load clears the list.
    QStringList opisy{"stare"};
    EXPECT_FALSE(wczytajOpisy(f, &opisy));
    EXPECT_TRUE(opisy.isEmpty());
}

TEST(SzybkieOpisy, PlikZapisanyWCp1250JestCzytany) {
    const Foldery f = folderyTestowe(test::nowyFolder());
    // These bytes are not valid UTF-8, so the reader must switch encoding; the CR of each line end
    // must go too.
    test::zapiszPlik(f.danych("opisy.dan"), QByteArray("\xA3\xF3\x64\x9F\r\nKawa\r\n"));
    QStringList opisy;
    ASSERT_TRUE(wczytajOpisy(f, &opisy));
    EXPECT_EQ(opisy, QStringList({"Kawa", "Łódź"}));
}

TEST(SzybkieOpisy, SzukanieIWstawianie) {
    QStringList opisy{"Herbata", "Kawa", "Łódź"};
    EXPECT_EQ(znajdzOpis(opisy, "kawa"), 1);
    EXPECT_EQ(znajdzOpis(opisy, "ŁÓDŹ"), 2);
    // Case is ignored, but the whole description must match.
    EXPECT_EQ(znajdzOpis(opisy, "Kaw"), -1);
    // The result is the index of insertion: l sorts before ł, so lody lands at 2.
    EXPECT_EQ(wstawOpis(opisy, "lody"), 2);
    EXPECT_EQ(wstawOpis(opisy, "ananas"), 0);
    EXPECT_EQ(opisy, QStringList({"ananas", "Herbata", "Kawa", "lody", "Łódź"}));
}

TEST(SzybkieOpisy, ReakcjaDomyslniePytaj) {
    const QString sciezka = test::nowyFolder() + "/ustawienia.ini";
    test::zapiszPlik(sciezka, "[Main]\ndni=14\n");
    PlikIni ini(sciezka);
    EXPECT_EQ(wczytajReakcjeOpisu(ini), "pytaj");
    // The key was absent from the file; reading the setting also stores its default.
    EXPECT_TRUE(ini.maKlucz("Main", "OpisReakcja_"));
    zapiszReakcjeOpisu(ini, "nic");
    EXPECT_EQ(wczytajReakcjeOpisu(ini), "nic");
    EXPECT_EQ(ini.czytajTekst("Main", "dni", ""), "14");
}

} // namespace
} // namespace kt
