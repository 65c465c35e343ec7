/*
 * Runs the database class against real SQLite files, most of them fresh copies of a template, so
 * that a test may lock, damage or replace its file without touching another's. The fixture does
 * not open its connection: the first statement does, and a statement after zamknij opens it again.
 * Tests that depend on the date set a shared test clock, which the fixture resets at the end.
 * Failures are provoked through a second connection, a limit or overwritten bytes, and are then
 * judged by the kind and text of BladBazy. The record of damage met by the engine belongs to the
 * whole process, so the tests of the clean end clear it themselves.
 */
#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "store/obraz_bazy.h"
#include "store/pliki_tekstowe.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

using namespace kt;

namespace {

// Gives each test its own copy of the template, with a BazaDanych that is still closed, so a test
// can set limits before the first statement opens it.
class BazaTest : public ::testing::Test {
protected:
    void SetUp() override {
        sciezka = test::kopiaBazyWzorcowej();
        baza = std::make_unique<BazaDanych>(sciezka);
    }
    // The clock is shared by the whole process. Resetting it here also covers a test that an
    // ASSERT ended early.
    void TearDown() override { ZegarTestowy::reset(); }

    // Adds a row and returns its id. The year, month and day are cut from data, which must
    // therefore be written yyyy-MM-dd. A row that breaks the unique key throws BladBazy.
    qint64 dodaj(const QString& opis, const QString& data, const QString& rodzaj = "Urodziny",
                 const QString& usun = "") {
        return test::wstawWiersz(*baza, {{"opis", opis},
                                         {"data", data},
                                         {"rodzaj", rodzaj},
                                         {"rok", data.left(4)},
                                         {"miesiac", data.mid(5, 2)},
                                         {"dzien", data.mid(8, 2)},
                                         {"usun", usun}})
            .toLongLong();
    }

    // dni and rocznica of one row through the given statement.
    std::pair<int, std::optional<int>> dniRocznica(const QString& zapytanie, qint64 id) {
        // The statement under test becomes a subquery, so one filter works for the built-in text
        // and for the query files alike. It must return columns named id, dni and rocznica.
        QSqlQuery q =
            baza->zapytanie("SELECT dni, rocznica FROM (" + zapytanie + ") WHERE id=" + QString::number(id));
        EXPECT_TRUE(q.next());
        // The days are read as a double first, so a statement that yields 9.0 compares equal to 9.
        // NULL is kept apart from 0, because toInt would turn both into "no years yet".
        return {static_cast<int>(q.value(0).toDouble()),
                q.value(1).isNull() ? std::nullopt : std::optional(q.value(1).toInt())};
    }

    QString sciezka;
    std::unique_ptr<BazaDanych> baza;
};

struct PrzypadekDni {
    const char* data;
    int dni;
    std::optional<int> rocznica;
};

// The built-in query and the two query files must agree on each case. Yesterday counts as -1 for
// one day, and anything older moves on to next year: 9 March seen on 11 March is 365 - 2 = 363
// days ahead. The years are the current year minus the row's year, so 2000 gives 25 and 2026 gives
// -1.
TEST_F(BazaTest, DniIRocznicaWzgledemDzisiaj) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
    QString lista, lista2;
    ASSERT_TRUE(czytajTekst(test::folderProgramu() + "lista.sql", &lista));
    ASSERT_TRUE(czytajTekst(test::folderProgramu() + "lista2.sql", &lista2));
    const PrzypadekDni przypadki[] = {
        {"2025-03-20", 9, 0},
        {"2025-03-11", 0, 0},
        {"2025-03-10", -1, 0},
        {"2025-03-09", 363, 0},
        {"2000-03-12", 1, 25},
        {"2026-01-05", 300, -1},
        // 29 February falls on 28 February in a common year: 28.02.2026. The year 1604 stands for
        // none: no number of years.
        {"1604-02-29", 354, std::nullopt},
    };
    int n = 0;
    for (const auto& p : przypadki) {
        const qint64 id = dodaj(QString("wpis %1").arg(++n), p.data);
        for (const QString& z : {zapytanieBazowe(), lista, lista2}) {
            const auto [dni, rocznica] = dniRocznica(z, id);
            EXPECT_EQ(dni, p.dni) << p.data;
            EXPECT_EQ(rocznica, p.rocznica) << p.data;
        }
    }
}

TEST_F(BazaTest, DzisiajToDataLokalnaPoPolnocy) {
    // 00:30 in Warsaw is still the previous day in UTC; the program means the local day.
    ZegarTestowy::ustaw(QDate(2025, 3, 12), QTime(0, 30));
    const qint64 dzis = dodaj("dziś", "2025-03-12");
    const qint64 wczoraj = dodaj("wczoraj", "2025-03-11", "Przypomnienie", "tak");
    const qint64 jutro = dodaj("jutro", "2025-03-13", "Przypomnienie", "tak");
    // Counted from the UTC day, 11 March, this row would be one day ahead, and the reminder of 11
    // March would still be today's and survive the clean-up below.
    EXPECT_EQ(dniRocznica(zapytanieBazowe(), dzis).first, 0);
    baza->usunPrzeterminowanePrzypomnienia();
    EXPECT_FALSE(baza->wartosc("SELECT 1 FROM zyga WHERE id=" + QString::number(wczoraj)).isValid());
    EXPECT_TRUE(baza->wartosc("SELECT 1 FROM zyga WHERE id=" + QString::number(jutro)).isValid());
}

// A row is removed when it is a reminder, is marked "tak" in usun and lies before today. Each of
// the three rows that stay fails exactly one of these conditions.
TEST_F(BazaTest, UsunPrzypKlikUsuwaTylkoMinionePrzypomnieniaJednorazowe) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(9, 0));
    const qint64 jednorazowe = dodaj("jednorazowe", "2025-03-10", "Przypomnienie", "tak");
    const qint64 dzisiejsze = dodaj("dzisiejsze", "2025-03-11", "Przypomnienie", "tak");
    const qint64 coroczne = dodaj("coroczne", "2025-03-10", "Przypomnienie", "nie");
    const qint64 urodziny = dodaj("urodziny", "2025-03-10", "Urodziny", "tak");
    baza->usunPrzeterminowanePrzypomnienia();
    auto jest = [&](qint64 id) {
        return baza->wartosc("SELECT 1 FROM zyga WHERE id=" + QString::number(id)).isValid();
    };
    EXPECT_FALSE(jest(jednorazowe));
    EXPECT_TRUE(jest(dzisiejsze));
    EXPECT_TRUE(jest(coroczne));
    EXPECT_TRUE(jest(urodziny));
    // The yearly one is yesterday's for one day, then counts to next year.
    EXPECT_EQ(dniRocznica(zapytanieBazowe(), coroczne).first, -1);
    ZegarTestowy::ustaw(QDate(2025, 3, 12), QTime(9, 0));
    // From 12 March 2025 to 10 March 2026 there are 365 - 2 = 363 days.
    EXPECT_EQ(dniRocznica(zapytanieBazowe(), coroczne).first, 363);
}

TEST_F(BazaTest, DuplikatyDostajaNumeryIIndeksPowstaje) {
    // The unique index has to go first, or the second "X" of the same day would be refused on
    // insertion.
    baza->wykonaj("DROP INDEX idx_unikalny_cykl");
    for (int i = 0; i < 4; ++i)
        dodaj("X", "2025-05-01");
    for (int i = 0; i < 2; ++i)
        dodaj("Y", "2025-05-02");
    dodaj("X", "2025-05-02"); // same description, another day: untouched
    baza->utrzymanieSchematu();
    QStringList opisy;
    QSqlQuery q = baza->zapytanie("SELECT opis FROM zyga WHERE opis LIKE 'X%' OR opis LIKE 'Y%' ORDER BY id");
    while (q.next())
        opisy << q.value(0).toString();
    // The row with the lowest id keeps its plain description and the others are numbered from 2 in
    // id order. Each description of each day is counted separately, so "Y" starts again and the
    // "X" of the next day stays as it was.
    EXPECT_EQ(opisy, QStringList({"X", "X (2)", "X (3)", "X (4)", "Y", "Y (2)", "X"}));
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM sqlite_master WHERE name='idx_unikalny_cykl'").toInt(), 1);
    // The index rebuilt by the upkeep is unique again, so a further duplicate is refused.
    EXPECT_THROW(dodaj("X", "2025-05-01"), BladBazy);
    // Idempotent once the key is unique.
    baza->utrzymanieSchematu();
    // Still the three rows (2), (3) and (4): a second run does not number the numbered ones again.
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE opis LIKE 'X (%'").toInt(), 3);
}

TEST_F(BazaTest, NumeracjaDuplikatowOmijaZajeteNumery) {
    // Rows of one day in id order, and their descriptions after the upkeep.
    const struct {
        // A number is given only if no row of the day has it, including rows that come later. In
        // the first case the second "X" cannot become "X (2)", because the third row is called
        // that, and so it becomes "X (3)". In the last case "X (2)" is itself repeated, so its
        // second copy is numbered on its own description and becomes "X (2) (2)".
        QStringList przed, po;
    } przypadki[] = {
        {{"X", "X", "X (2)"}, {"X", "X (3)", "X (2)"}},
        {{"X (2)", "X", "X"}, {"X (2)", "X", "X (3)"}},
        {{"X", "X", "X", "X (2)", "X (3)"}, {"X", "X (4)", "X (5)", "X (2)", "X (3)"}},
        {{"X", "X", "X (2)", "X (2)"}, {"X", "X (3)", "X (2)", "X (2) (2)"}},
    };
    for (const auto& p : przypadki) {
        // The previous round left the index and its rows behind. Both must go, or the duplicates
        // of this round could not be inserted and old rows would take part in the numbering.
        baza->wykonaj("DROP INDEX IF EXISTS idx_unikalny_cykl");
        baza->wykonaj("DELETE FROM zyga WHERE opis LIKE 'X%'");
        for (const QString& opis : p.przed)
            dodaj(opis, "2025-05-01");
        // A number that clashed with an existing row would make the creation of the unique index
        // fail, and that would surface here as an exception.
        EXPECT_NO_THROW(baza->utrzymanieSchematu()) << p.przed.join(", ").toStdString();
        QStringList opisy;
        QSqlQuery q = baza->zapytanie("SELECT opis FROM zyga WHERE opis LIKE 'X%' ORDER BY id");
        while (q.next())
            opisy << q.value(0).toString();
        EXPECT_EQ(opisy, p.po) << p.przed.join(", ").toStdString();
        EXPECT_EQ(baza->wartosc("SELECT count(*) FROM sqlite_master WHERE name='idx_unikalny_cykl'").toInt(),
                  1);
    }
}

// A start with nothing to upkeep begins no write; an older file gets the indexes the program reads by.
TEST_F(BazaTest, UtrzymanieZapisujeTylkoGdyJestCoZmienic) {
    // Counts by name the four indexes that are not part of the unique key, so a missing one shows
    // as a number below 4.
    const auto indeksy = [&] {
        return baza
            ->wartosc("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                      "('idx_zyga_serie', 'idx_zyga_publiczne', 'idx_zyga_jednorazowe', "
                      "'idx_zyga_dzien_roku')")
            .toInt();
    };
    EXPECT_EQ(indeksy(), 4);                 // the template has them
    EXPECT_TRUE(baza->utrzymanieSchematu()); // its Wigilia becomes a holiday
    // The connection is closed before the bytes are read, so the comparison is made on a file that
    // nobody has open. The next upkeep opens it again.
    baza->zamknij();
    const QByteArray po = test::czytajPlik(sciezka);
    EXPECT_FALSE(baza->utrzymanieSchematu());
    baza->zamknij();
    // The return value alone would not prove that nothing was written; equal bytes do.
    EXPECT_EQ(test::czytajPlik(sciezka), po);

    for (const char* i :
         {"idx_zyga_serie", "idx_zyga_publiczne", "idx_zyga_jednorazowe", "idx_zyga_dzien_roku"})
        baza->wykonaj(QString("DROP INDEX %1").arg(i));
    // Adding indexes to an older file must leave its rows alone, so they are counted before and
    // after.
    const int wierszy = baza->wartosc("SELECT count(*) FROM zyga").toInt();
    EXPECT_TRUE(baza->utrzymanieSchematu());
    EXPECT_EQ(indeksy(), 4);
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga").toInt(), wierszy);
    // An empty text means that the consistency check found nothing.
    EXPECT_EQ(baza->sprawdzSpojnosc(), "");
}

TEST_F(BazaTest, WigiliaUzytkownikaNieStajeSieSwietem) {
    // Same name and day as the public entry, but entered by the user. The upkeep turns the public
    // one into a holiday and has to tell the two apart by more than the description.
    dodaj("Wigilia Bożego Narodzenia", "2025-12-24", "Przypomnienie", "nie");
    baza->utrzymanieSchematu();
    QStringList rodzaje;
    QSqlQuery q =
        baza->zapytanie("SELECT rodzaj, ifnull(rodzaj2, '') FROM zyga WHERE opis = \"Wigilia Bożego "
                        "Narodzenia\" ORDER BY id");
    while (q.next())
        rodzaje << q.value(0).toString() + "|" + q.value(1).toString();
    // The template's row has the lower id and comes first. The user's row keeps its kind and its
    // empty rodzaj2.
    EXPECT_EQ(rodzaje, QStringList({"swieto|stale", "Przypomnienie|"}));
}

TEST_F(BazaTest, WzorcowaBazaIWigilia) {
    baza->utrzymanieSchematu();
    EXPECT_EQ(baza->wartosc("SELECT rodzaj FROM zyga WHERE opis=\"Wigilia Bożego Narodzenia\"").toString(),
              "swieto");
    // The counts are lower bounds, so the template can gain public days without a change here.
    EXPECT_GT(
        baza->wartosc("SELECT count(*) FROM zyga WHERE rodzaj=\"swieto\" AND rodzaj2=\"stale\"").toInt(), 8);
    EXPECT_GT(baza->wartosc("SELECT count(*) FROM zyga WHERE rodzaj=\"wazny\" AND rodzaj2=\"stale\"").toInt(),
              5);
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE przyp NOT IN ('tak','nie')").toInt(), 0);
}

// The four personal kinds go, even a reminder dated in the future. The trading Sunday is treated
// as public and stays, hence the one row more than in the template.
TEST_F(BazaTest, UsunWszystkoZostawiaDniPubliczne) {
    const int publiczne = baza->wartosc("SELECT count(*) FROM zyga").toInt();
    dodaj("a", "2000-01-01", "Urodziny");
    dodaj("b", "2000-01-01", "Imieniny");
    dodaj("c", "2000-01-01", "Rocznice");
    dodaj("d", "2030-01-01", "Przypomnienie", "tak");
    dodaj("Niedziela Handlowa", "2025-01-26", "niedziela handlowa");
    baza->usunWszystko();
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga").toInt(), publiczne + 1);
}

// Three files that cannot be used: plain text, a valid SQLite file without the program's table,
// and a path with no file. The first two must be reported as damaged and keep their bytes, and the
// third must not come into being.
TEST(BazaUszkodzona, PlikBezTabeliLubNieSqliteJestOdrzucanyINietkniety) {
    const QString nieBaza = test::nowyFolder() + "/baza.db";
    const QByteArray tresc = "to nie jest baza danych, tylko tekst\n";
    test::zapiszPlik(nieBaza, tresc);
    {
        BazaDanych b(nieBaza);
        try {
            b.otworz();
            FAIL() << "expected BladBazy";
        } catch (const BladBazy& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(nieBaza));
            EXPECT_EQ(e.rodzaj(), RodzajBleduBazy::Uszkodzona);
        }
    }
    EXPECT_EQ(test::czytajPlik(nieBaza), tresc);

    const QString bezTabeli = test::nowyFolder() + "/baza.db";
    sqlite3* db = nullptr;
    // The file is made through the C interface, because BazaDanych does not create one. It is a
    // sound database that merely belongs to something else.
    ASSERT_EQ(sqlite3_open(bezTabeli.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE inna(a); INSERT INTO inna VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QByteArray przed = test::czytajPlik(bezTabeli);
    {
        BazaDanych b(bezTabeli);
        try {
            b.otworz();
            ADD_FAILURE() << "expected BladBazy";
        } catch (const BladBazy& e) {
            EXPECT_EQ(e.rodzaj(), RodzajBleduBazy::Uszkodzona) << "not the program's database";
        }
    }
    // The inner block has ended the connection by now, so the bytes read here include anything its
    // closing might have written.
    EXPECT_EQ(test::czytajPlik(bezTabeli), przed);

    const QString brak = test::nowyFolder() + "/baza.db";
    {
        BazaDanych b(brak);
        EXPECT_THROW(b.otworz(), BladBazy); // a missing file is never created
    }
    EXPECT_FALSE(QFileInfo::exists(brak));
}

// Another program holding a write lock at start is a lock, not a damaged file.
TEST(BazaZablokowana, BlokadaPrzyOtwarciuToBlokadaANieUszkodzenie) {
    const QString sciezka = test::kopiaBazyWzorcowej();
    sqlite3* inny = nullptr;
    ASSERT_EQ(sqlite3_open(sciezka.toUtf8().constData(), &inny), SQLITE_OK);
    // An exclusive lock in the default journal mode also keeps readers out, so the open itself
    // fails and not just a later write.
    ASSERT_EQ(sqlite3_exec(inny, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Read where it lies or copied into memory at the open: the same report.
    for (const bool wPamieci : {false, true}) {
        BazaDanych b(sciezka);
        // A small limit makes the blocked open give up soon instead of waiting for a lock that
        // this test holds throughout the loop.
        b.ustawLimitBlokady(50);
        if (wPamieci) b.czytajZPamieci();
        try {
            b.otworz();
            ADD_FAILURE() << "expected BladBazy";
        } catch (const BladBazy& e) {
            EXPECT_EQ(e.rodzaj(), RodzajBleduBazy::Zablokowana);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("używana przez inny program")) << e.what();
            // The message must not speak of damage, or a user might replace a good file because
            // another program had it open for a moment.
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("uszkodzony")) << e.what();
            EXPECT_TRUE(opisBleduBazy(e).contains("używana przez inny program"));
            // The engine's own English text is kept beside the Polish message, so the cause can
            // still be traced.
            EXPECT_TRUE(e.tekstSilnika().contains("locked")) << e.tekstSilnika().toStdString();
        }
    }
    sqlite3_exec(inny, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(inny);
    // Free again: the same file opens.
    BazaDanych b(sciezka);
    EXPECT_NO_THROW(b.otworz());
}

TEST_F(BazaTest, CopyInMemoryIsOneStateOfTheFileAndNeverWritesIt) {
    if (!ObrazBazy::mozliwy()) GTEST_SKIP() << "no huge pages here: the file is read where it lies";
    const qint64 id = dodaj("Przed", "2001-02-03");
    baza->zamknij();
    BazaDanych czytelnik(sciezka);
    // Reading from memory has to be chosen before the open, since the copy is made there.
    czytelnik.czytajZPamieci();
    czytelnik.otworz();
    ASSERT_TRUE(czytelnik.wPamieci());
    const QString liczba = QStringLiteral("SELECT count(*) FROM zyga");
    const int przed = czytelnik.wartosc(liczba).toInt();
    // Table-valued pragmas read the copy's schema (the engine keeps them per schema).
    EXPECT_GT(czytelnik.wartosc("SELECT count(*) FROM pragma_index_list('zyga', 'main')").toInt(), 0);

    // A change of the file after the open is not seen; the copy is never written.
    dodaj("Po", "2001-02-04");
    // "Po" went into the file through the other connection, and the reader still counts the rows
    // of its copy.
    EXPECT_EQ(czytelnik.wartosc(liczba).toInt(), przed);
    EXPECT_EQ(czytelnik.wartosc("SELECT opis FROM zyga WHERE id = " + QString::number(id)).toString(),
              "Przed");
    // A write to the copy fails with an exception instead of being lost quietly. The next line
    // shows that the file kept all its rows and gained the one from "Po".
    EXPECT_THROW(czytelnik.wykonaj("DELETE FROM zyga"), BladBazy);
    EXPECT_EQ(baza->wartosc(liczba).toInt(), przed + 1);

    // Opened again, it reads the file as it is now.
    czytelnik.zamknij();
    czytelnik.otworz();
    // Closing and opening takes a new copy, so the count now includes "Po". A reader that has to
    // see changes must be reopened.
    EXPECT_EQ(czytelnik.wartosc(liczba).toInt(), przed + 1);
}

TEST_F(BazaTest, BladSilnikaMowiCoSieStalo) {
    baza->ustawLimitBlokady(50);
    baza->otworz();
    sqlite3* inny = nullptr;
    ASSERT_EQ(sqlite3_open(sciezka.toUtf8().constData(), &inny), SQLITE_OK);
    // The current size in pages, used below as the maximum: with it the file cannot gain a page,
    // and a blob of 200000 bytes does not fit.
    const int stron = baza->wartosc("PRAGMA page_count").toInt();
    // przed brings the failure about and po takes it back, so the next case starts with a
    // connection that works. wOpisie is a part of the message shown to the user, not the whole of
    // it.
    const struct {
        const char* nazwa;
        std::function<void()> przed, po;
        const char* polecenie;
        RodzajBleduBazy rodzaj;
        const char* wOpisie;
    } przypadki[] = {
        {"another program's write lock",
         [&] { sqlite3_exec(inny, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr); },
         [&] { sqlite3_exec(inny, "ROLLBACK", nullptr, nullptr, nullptr); }, "UPDATE zyga SET opis = opis",
         RodzajBleduBazy::Zablokowana, "używana przez inny program"},
        {"a file that cannot be written", [&] { baza->wykonaj("PRAGMA query_only = 1"); },
         [&] { baza->wykonaj("PRAGMA query_only = 0"); }, "UPDATE zyga SET opis = opis",
         RodzajBleduBazy::TylkoDoOdczytu, "tylko do odczytu"},
        {"no room left", [&] { baza->wykonaj(QString("PRAGMA max_page_count = %1").arg(stron)); },
         [&] { baza->wykonaj("PRAGMA max_page_count = 1000000"); },
         "INSERT INTO zyga (opis, opis2) VALUES ('duży', randomblob(200000))", RodzajBleduBazy::PelnyDysk,
         "Brak miejsca na dysku"},
        // A file that may not grow (a size limit, a full quota): the engine only says "disk I/O error".
        {"a file at its size limit",
         [&] {
             // A write beyond the size limit sends SIGXFSZ, which ends the process by default.
             // Ignored, it lets the write fail with an error that the engine can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // The soft limit is the present size of the file, so any growth fails. The hard limit
             // stays unlimited, because an ordinary process could not raise it again afterwards.
             const rlimit r{rlim_t(QFileInfo(sciezka).size()), RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &r);
         },
         [&] {
             // The limit applies to every file the process writes, so it has to be lifted before
             // the next case runs.
             const rlimit r{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &r);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         "INSERT INTO zyga (opis, opis2) VALUES ('duży', randomblob(200000))", RodzajBleduBazy::PelnyDysk,
         "Brak miejsca na dysku"},
        {"any other failure", [] {}, [] {}, "SELECT nie_ma FROM zyga", RodzajBleduBazy::Inny, "nie_ma"},
    };
    for (const auto& p : przypadki) {
        p.przed();
        try {
            baza->wykonaj(p.polecenie);
            ADD_FAILURE() << p.nazwa << ": expected BladBazy";
        } catch (const BladBazy& e) {
            EXPECT_EQ(e.rodzaj(), p.rodzaj) << p.nazwa << ": " << e.what();
            EXPECT_TRUE(opisBleduBazy(e).contains(QString::fromUtf8(p.wOpisie)))
                << p.nazwa << ": " << opisBleduBazy(e).toStdString();
            EXPECT_FALSE(e.tekstSilnika().isEmpty()) << p.nazwa;
        }
        // Runs after the exception has been caught, so the lock, setting or limit is undone
        // whichever way the statement ended.
        p.po();
    }
    sqlite3_close(inny);
    // After all five failures the same connection still writes: none of them leaves it stuck in a
    // transaction or locked.
    EXPECT_NO_THROW(baza->wykonaj("UPDATE zyga SET opis = opis"));
}

// A query file a user edited may wait for a value the program does not give; the statement is
// refused with a message instead of being bound past the list of values.
TEST_F(BazaTest, ParametrKtoregoProgramNiePodajeJestOdrzucany) {
    // Values are found by name, and these two names are all that the program offers here.
    const QVariantMap wartosci = {{"dni", 1}, {"szuk", "a%"}};
    // Each statement has one parameter without a value: a numbered-looking $2, a nameless ? and an
    // unknown @x. The known names beside them do not save the statement.
    for (const char* sql :
         {"SELECT $2 FROM zyga", "SELECT ?, :dni", "SELECT @x FROM zyga WHERE :szuk = :dni"})
        EXPECT_THROW(baza->zapytanie(sql, wartosci), BladBazy) << sql;
    // A value that the statement does not use is no error: szuk is given but not asked for, and 1
    // + 1 is 2.
    EXPECT_EQ(baza->wartosc("SELECT :dni + 1", wartosci).toInt(), 2);
}

// Damaged pages that the open check does not read: found on request, never by the open itself.
TEST(BazaUszkodzona, SprawdzenieSpojnosciZnajdujeUszkodzoneStrony) {
    const QString sciezka = test::kopiaBazyWzorcowej();
    int strona = 0, rozmiar = 0;
    {
        BazaDanych b(sciezka);
        EXPECT_EQ(b.sprawdzSpojnosc(), "");
        // The root page of an index is chosen because the open does not read it, so the damage
        // stays unnoticed until the full check.
        strona = b.wartosc("SELECT rootpage FROM sqlite_master WHERE name = 'idx_zyga_znaczniki'").toInt();
        rozmiar = b.wartosc("PRAGMA page_size").toInt();
    }
    // A failed lookup would give 0, and page 1 holds the file header and the schema, whose damage
    // would already stop the open.
    ASSERT_GT(strona, 1);
    QByteArray plik = test::czytajPlik(sciezka);
    ASSERT_GE(plik.size(), qsizetype(strona) * rozmiar);
    // SQLite numbers its pages from 1, so page n begins at (n - 1) * page size: page 3 of 4096
    // bytes starts at 8192. Exactly one page is replaced and the file keeps its length.
    plik.replace(qsizetype(strona - 1) * rozmiar, rozmiar, QByteArray(rozmiar, '\x5A'));
    test::zapiszPlik(sciezka, plik);

    BazaDanych b(sciezka);
    ASSERT_NO_THROW(b.otworz());
    EXPECT_NE(b.sprawdzSpojnosc(), "");
}

// The mark of a clean end spares the next start the check of every page only while the file is
// exactly as that end left it, and only once.
TEST(CzystyKoniec, ZnacznikTylkoDlaPlikuPozostawionegoTakJakGoZostawiono) {
    // A second file with a ruined index page, prepared once for the last case, where the damage is
    // met in a file other than the one being ended.
    const QString uszkodzona = test::kopiaBazyWzorcowej();
    {
        BazaDanych b(uszkodzona);
        const int strona =
            b.wartosc("SELECT rootpage FROM sqlite_master WHERE name = 'idx_zyga_znaczniki'").toInt();
        const int rozmiar = b.wartosc("PRAGMA page_size").toInt();
        // The file is rewritten below as plain bytes, so the connection has to let go of it first.
        b.zamknij();
        QByteArray plik = test::czytajPlik(uszkodzona);
        plik.replace(qsizetype(strona - 1) * rozmiar, rozmiar, QByteArray(rozmiar, '\x5A'));
        test::zapiszPlik(uszkodzona, plik);
    }
    // One run of the program and the start that follows. An empty function means that nothing
    // happens at that point, and bezSprawdzenia says whether the next start may skip the check.
    struct Przypadek {
        const char* nazwa;
        std::function<void(BazaDanych&)> wTrakcie; // before the clean end
        std::function<void(const QString&)> potem; // between the end and the next start
        bool bezSprawdzenia;
    };
    const Przypadek przypadki[] = {
        {"untouched", nullptr, nullptr, true},
        {"written by another program since (the file grew)", nullptr,
         [](const QString& s) {
             BazaDanych b(s);
             // The long text needs new pages, so the file is larger than it was at the clean end.
             test::wstawWiersz(b, {{"opis", "Nowy"}, {"opis2", QString(20000, 'x')}});
         },
         false},
        {"a journal beside it", nullptr, [](const QString& s) { test::zapiszPlik(s + "-journal", "x"); },
         false},
        {"replaced by another file", nullptr,
         [](const QString& s) {
             // The replacement is a sound database too. The mark must still not count, because it
             // speaks of the file that the run ended with.
             const QString inny = test::kopiaBazyWzorcowej();
             QFile::remove(s);
             QFile::rename(inny, s);
         },
         false},
        {"reopened during the run (a backup replaces it so)",
         [](BazaDanych& b) {
             // After a close and an open within the run, the file may no longer be the one first
             // opened, so its end does not earn the mark.
             b.zamknij();
             b.otworz();
         },
         nullptr, false},
        {"the engine met damage in this run",
         [&](BazaDanych&) {
             // The damage is found through another object and in another file, yet it withholds
             // the mark from b: the record is kept for the process, not for the connection.
             BazaDanych inna(uszkodzona);
             EXPECT_NE(inna.sprawdzSpojnosc(), "");
         },
         nullptr, false},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Damage met in an earlier case or test would otherwise deny the mark to the cases that
        // expect it.
        BazaDanych::zapomnijUszkodzenia();
        const QString sciezka = test::kopiaBazyWzorcowej();
        {
            BazaDanych b(sciezka);
            b.otworz();
            EXPECT_FALSE(b.poCzystymKoncu()); // never ended here before
            b.wykonaj("UPDATE zyga SET opis2 = 'po pracy' WHERE id = 1");
            if (p.wTrakcie) p.wTrakcie(b);
            // Written last, since any change to the file after it makes the mark invalid.
            b.zapiszCzystyKoniec();
        }
        if (p.potem) p.potem(sciezka);
        BazaDanych b(sciezka);
        // Asking also takes the mark away, so the order of these two lines matters: the first
        // answer is the real one and the second is false in every case.
        EXPECT_EQ(b.poCzystymKoncu(), p.bezSprawdzenia);
        EXPECT_FALSE(b.poCzystymKoncu()) << "taken away by the first start";
    }
    // Leaves no damage on record for tests that run later in the same process.
    BazaDanych::zapomnijUszkodzenia();
}

// The connection's LIKE for Polish text: every letter without regard to case, "%" and "_" as in
// LIKE, no escape character, NULL for NULL.
TEST_F(BazaTest, PasujeToLikeBezWielkosciLiterTakzePolskich) {
    // An empty QVariant stands for NULL, as input and as result. A number is compared as its text,
    // so 2025 fits "20_5". The backslash in "c:\\%" is one ordinary character, and the percent
    // sign after it keeps its meaning. "abcb" fails "a%b%c" because the text must end with the
    // last letter of the pattern.
    const struct {
        QVariant tekst, wzorzec, wynik;
    } przypadki[] = {
        {"Łódź Fabryczna", "%łódź%", 1},
        {"łódź", "ŁÓDŹ", 1},
        {"Zażółć gęślą jaźń", "%ŻÓŁĆ GĘŚLĄ JAŹ_", 1},
        {"Lodz", "łódź", 0},
        {"Łódź", "łód", 0}, // the whole text, as LIKE
        {"qq7z", "qq_z", 1},
        {"qqz", "qq_z", 0},
        {"aXbXbc", "a%b%c", 1},
        {"abcb", "a%b%c", 0},
        {"Rabat 50%", "%50%", 1},
        {"C:\\dane", "c:\\%", 1},
        {"", "%", 1},
        {qlonglong(2025), "20_5", 1},
        {QVariant(), "%", QVariant()},
        {"x", QVariant(), QVariant()},
    };
    for (const auto& p : przypadki) {
        const QVariant w = baza->wartosc("SELECT kt_pasuje(:t, :w)", {{"t", p.tekst}, {"w", p.wzorzec}});
        // NULL is compared before the number, since toInt gives 0 for it and would make it look
        // like a plain mismatch.
        EXPECT_EQ(w.isNull(), p.wynik.isNull()) << p.tekst.toString().toStdString();
        if (!p.wynik.isNull()) {
            EXPECT_EQ(w.toInt(), p.wynik.toInt()) << p.tekst.toString().toStdString();
        }
    }
}

} // namespace
