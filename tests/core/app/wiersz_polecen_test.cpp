// The command-line forms: which are normal starts, the help, and --przypomnienia on a data folder.
#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// What one command line gave. An empty `status` means that wykonajPolecenie() did not handle the
// arguments and the program should start its windows.
struct Wynik {
    std::optional<int> status;
    QString out, err;
};

Wynik uruchom(const QStringList& argumenty, const Foldery& foldery) {
    Wynik w;
    QTextStream out(&w.out), err(&w.err);
    w.status = wykonajPolecenie(argumenty, foldery, out, err);
    // QTextStream buffers what it is given, so the strings are complete only after the flush.
    out.flush();
    err.flush();
    return w;
}

// A program folder of the build and a data folder of its own.
Foldery folderyTestowe() {
    // Only the path is set here; a test that needs the data folder creates it with mkpath().
    Foldery f = Foldery::dla(test::folderProgramu());
    f.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
    return f;
}

TEST(WierszPolecen, NormalStartsAreLeftToTheWindows) {
    const Foldery f = folderyTestowe();
    // Besides the known slash forms, this covers no arguments at all, a bare word that merely
    // contains "ukryj", a single-dash option and a plain file name: none of them may be reported
    // as an error.
    const QStringList starty[] = {{},
                                  {"/ukryj"},
                                  {"x-ukryj-x"},
                                  {"/pid:4242"},
                                  {"--zrzut", "okno.png", "2"},
                                  {"-platform", "offscreen"},
                                  {"plik.wlk"}};
    for (const QStringList& a : starty) {
        const Wynik w = uruchom(a, f);
        EXPECT_FALSE(w.status.has_value()) << a.join(' ').toStdString();
        EXPECT_TRUE(w.out.isEmpty() && w.err.isEmpty()) << a.join(' ').toStdString();
    }
}

TEST(WierszPolecen, HelpListsEveryFormAndUnknownOptionsFail) {
    const Foldery f = folderyTestowe();
    const Wynik pomoc = uruchom({"--help"}, f);
    EXPECT_EQ(pomoc.status, 0);
    for (const char* forma :
         {"--przypomnienia [--dni N]", "/ukryj", "/pid:<pid>", "--zrzut PLIK [strona]", "--eksport PLIK",
          "--importuj PLIK", "--ics PLIK", "--pdf PLIK [--rok RRRR] [--miesiac M] [--z-okladka]",
          "--importuj-ics PLIK", "--importuj-vcf PLIK", "--synchronizuj", "--help"})
        EXPECT_TRUE(pomoc.out.contains(QLatin1String(forma))) << forma;
    // Matches the twelve forms listed above, so a new form has to be added to that list and to
    // this count.
    EXPECT_EQ(int(formyPolecen().size()), 12);

    // Close to "--przypomnienia" on purpose: a near miss must be refused and named in the message,
    // neither guessed at nor left to the windows.
    const Wynik nieznana = uruchom({"--przypomnij"}, f);
    EXPECT_EQ(nieznana.status, kStatusArgumenty);
    EXPECT_TRUE(nieznana.err.contains("--przypomnij"));

    // The archive forms are handed to the program with its windows until their actions are added.
    ustawAkcje("--eksport", {});
    // The actions are shared by the tests of this process, so "--eksport" was emptied first in
    // case another test had already registered it. Without an action even a missing file name is
    // not an error yet.
    EXPECT_FALSE(uruchom({"--eksport"}, f).status.has_value());
    dodajFormyKopii();
    // A form that needs its file says how it is used.
    const Wynik eksport = uruchom({"--eksport"}, f);
    // Now that the action exists, the missing file name counts as a usage error and the message
    // shows the full form.
    EXPECT_EQ(eksport.status, kStatusArgumenty);
    EXPECT_TRUE(eksport.err.contains("--eksport PLIK"));
}

// The file forms: an export of the data folder, an import that a running copy refuses, the calendar file.
TEST(WierszPolecen, EksportImportIKalendarzBezOkna) {
    const Foldery f = folderyTestowe();
    // Registered here as well, so that this test does not depend on another one having run before
    // it.
    dodajFormyKopii();
    QDir().mkpath(f.folderDanych);
    for (const char* plik : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan", "opisy.dan"})
        QFile::copy(test::folderProgramu() + plik, f.danych(plik));
    const QString kopia = test::nowyFolder() + "/kopia.wlk";
    EXPECT_EQ(uruchom({"--eksport", kopia}, f).status, 0);
    EXPECT_TRUE(QFileInfo(kopia).size() > 0);

    // Replaces the check for a running copy, so both answers can be tested without starting a
    // program. The same archive is refused while the answer is true and accepted once it is false.
    czyProgramDziala() = [] { return true; };
    const Wynik odmowa = uruchom({"--importuj", kopia}, f);
    EXPECT_EQ(odmowa.status, kStatusBlad);
    EXPECT_FALSE(odmowa.err.isEmpty());
    czyProgramDziala() = [] { return false; };
    EXPECT_EQ(uruchom({"--importuj", kopia}, f).status, 0);
    // The hook outlives this test, so it is put back for the ones that follow. The checks above
    // are EXPECT, not ASSERT, so a failed one still reaches this line.
    czyProgramDziala() = nullptr;

    const QString ics = test::nowyFolder() + "/wpisy.ics";
    EXPECT_EQ(uruchom({"--ics", ics}, f).status, 0);
    EXPECT_TRUE(test::czytajPlik(ics).startsWith("BEGIN:VCALENDAR"));
}

// Stops the clock at noon on 11 March 2025 and adds two rows to a copy of the program's database:
// a birthday one day ahead and a reminder six days ahead. The tests below count on exactly these
// distances.
class Przypomnienia : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
        f = folderyTestowe();
        QDir().mkpath(f.folderDanych);
        // ASSERT, because nothing after it makes sense without the file.
        ASSERT_TRUE(QFile::copy(test::folderProgramu() + "baza.db", f.danych("baza.db")));
        // QFile::copy() carries the permissions over, so a read-only source would give a copy that
        // the inserts below could not write to.
        QFile::setPermissions(f.danych("baza.db"),
                              QFile::permissions(f.danych("baza.db")) | QFile::WriteOwner);
        BazaDanych baza(f.danych("baza.db"));
        // The tab in the name would break the tab-separated output if it were printed as it is;
        // the expected line shows a space instead.
        test::wstawWiersz(baza, {{"opis", "Anna\tNowak"},
                                 {"opis2", "prezent"},
                                 {"data", "1990-03-12"},
                                 {"rodzaj", "Urodziny"},
                                 {"rok", "1990"},
                                 {"miesiac", "03"},
                                 {"dzien", "12"},
                                 {"przyp", "tak"},
                                 {"usun", ""},
                                 {"zapas1", ""}});
        test::wstawWiersz(baza, {{"opis", "Dentysta"},
                                 {"opis2", ""},
                                 {"data", "2025-03-17"},
                                 {"rodzaj", "Przypomnienie"},
                                 {"rok", "2025"},
                                 {"miesiac", "03"},
                                 {"dzien", "17"},
                                 {"przyp", "tak"},
                                 {"usun", "tak"},
                                 {"zapas1", "09:15"}});
    }
    // The test clock is shared, so it is released for tests that do not use this fixture.
    void TearDown() override { ZegarTestowy::reset(); }

    Foldery f;
};

TEST_F(Przypomnienia, PrintsTheRowsOfACheckAndWritesNothing) {
    // The CRLF line ends and the short list of keys matter: the bytes are compared later, so a
    // mere re-save of the settings would show up.
    const QByteArray ini = "[Main]\r\nlicznik=2\r\ndata_razy=11.03.2025\r\n";
    test::zapiszPlik(f.danych("ustawienia.ini"), ini);
    const QByteArray baza = test::czytajPlik(f.danych("baza.db"));

    const Wynik w = uruchom({"--przypomnienia"}, f);
    EXPECT_EQ(w.status, 0) << w.err.toStdString();
    // The columns are distance, date, weekday, kind, time and description. The first row is 12 -
    // 11 = 1 day away, written as "Jutro", with 2025 - 1990 = 35 years; its empty time still keeps
    // its tab. The second is 17 - 11 = 6 days away. Only the row with a non-empty opis2 ends in
    // the dot.
    EXPECT_EQ(w.out, "Jutro\t12.03.2025\tŚroda\tUrodziny (35)\t\tAnna Nowak ●\n"
                     "6\t17.03.2025\tPoniedziałek\tPrzypomnienie\t09:15\tDentysta\n");
    EXPECT_TRUE(w.err.isEmpty());
    // Not a check: the count and its day stay, no missing key is added, the database is as it was.
    EXPECT_EQ(test::czytajPlik(f.danych("ustawienia.ini")), ini);
    EXPECT_EQ(test::czytajPlik(f.danych("baza.db")), baza);
    // The whole listing is compared, so a leftover helper file would fail the test too.
    EXPECT_EQ(QDir(f.folderDanych).entryList(QDir::Files), QStringList({"baza.db", "ustawienia.ini"}));
}

TEST_F(Przypomnienia, DateWithoutAYearShowsNoYears) {
    {
        // Kept in its own block so that this database object is gone before the command opens the
        // same file.
        BazaDanych baza(f.danych("baza.db"));
        test::wstawWiersz(baza, {{"opis", "Jan"},
                                 {"opis2", ""},
                                 {"data", "1604-03-13"},
                                 {"rodzaj", "Urodziny"},
                                 {"rok", "1604"},
                                 {"miesiac", "03"},
                                 {"dzien", "13"},
                                 {"przyp", "tak"},
                                 {"usun", ""},
                                 {"zapas1", ""}});
    }
    const Wynik w = uruchom({"--przypomnienia", "--dni", "2"}, f);
    EXPECT_EQ(w.status, 0) << w.err.toStdString();
    // The year 1604 marks a date without a year; counted as a real one it would print 2025 - 1604
    // = 421. The limit is inclusive: 13 March is exactly 2 days away and is listed, while the
    // reminder at 6 days is not.
    EXPECT_EQ(w.out, "Jutro\t12.03.2025\tŚroda\tUrodziny (35)\t\tAnna Nowak ●\n"
                     "2\t13.03.2025\tCzwartek\tUrodziny\t\tJan\n");
}

TEST_F(Przypomnienia, LookAheadFromTheSettingsOrTheOption) {
    // Without a settings file the defaults apply: 14 days, every kind.
    EXPECT_EQ(uruchom({"--przypomnienia"}, f).out.count('\n'), 2);
    // Falling back to the defaults must not write them to disk.
    EXPECT_FALSE(QFile::exists(f.danych("ustawienia.ini")));

    // Three days reach only the birthday of 12 March, and birthdays are switched off, so nothing
    // is left to print.
    test::zapiszPlik(f.danych("ustawienia.ini"), "[Main]\ndni=3\nurodziny_przypomnienie=Nie\n");
    EXPECT_EQ(uruchom({"--przypomnienia"}, f).out, "");
    // The option replaces dni=3 but not the choice of kinds: the reminder at 6 days comes in, the
    // birthday stays out.
    EXPECT_EQ(uruchom({"--przypomnienia", "--dni", "6"}, f).out.count('\n'), 1);

    // A missing value, a non-number, a negative number and an unknown option all get the usage
    // status, with the reason on the error stream and no partial list on the output.
    for (const QStringList& zle : {QStringList{"--przypomnienia", "--dni"},
                                   {"--przypomnienia", "--dni", "x"},
                                   {"--przypomnienia", "--dni", "-2"},
                                   {"--przypomnienia", "--cos"}}) {
        const Wynik w = uruchom(zle, f);
        EXPECT_EQ(w.status, kStatusArgumenty) << zle.join(' ').toStdString();
        EXPECT_TRUE(w.out.isEmpty());
        EXPECT_FALSE(w.err.isEmpty());
    }
}

TEST_F(Przypomnienia, MissingOrDamagedDataIsAClearFailure) {
    // This folder is never created. The message must name the full path, so the user can see where
    // the data was looked for.
    Foldery bezDanych = f;
    bezDanych.folderDanych = test::nowyFolder() + "/nie_ma";
    const Wynik brak = uruchom({"--przypomnienia"}, bezDanych);
    EXPECT_EQ(brak.status, kStatusBlad);
    EXPECT_TRUE(brak.err.contains(bezDanych.danych("baza.db"))) << brak.err.toStdString();

    // The file exists but its content is no database, so the failure has to come from reading it
    // rather than from finding it.
    test::zapiszPlik(f.danych("baza.db"), QByteArray(2048, '\x7f'));
    const Wynik zla = uruchom({"--przypomnienia"}, f);
    EXPECT_EQ(zla.status, kStatusBlad);
    EXPECT_TRUE(zla.err.contains(f.danych("baza.db"))) << zla.err.toStdString();
    EXPECT_TRUE(zla.out.isEmpty());

    Foldery bezZapytania = f;
    bezZapytania.folderProgramu = test::nowyFolder() + "/";
    EXPECT_EQ(uruchom({"--przypomnienia"}, bezZapytania).status, kStatusBlad);
}

} // namespace
