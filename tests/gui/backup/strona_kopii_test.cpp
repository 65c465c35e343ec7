// The page "Kopia zapasowa" driven by its buttons: export with the proposed name, ".wlk" and the
// overwrite question; import with its question, the restore under the open connection and the
// restart; refused imports; the restart and the uninstaller start.
#include "app/okno_glowne.h"
#include "app/strona_info.h"
#include "backup/kopia.h"
#include "backup/strona_kopii.h"
#include "store/baza_danych.h"
#include "uruchamianie.h"
#include "wspolne/kontrolki.h"
#include "wspolne/okna_plikow.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <zip.h>

#include <memory>

namespace kt {
namespace {

// Entry names of an archive, in their order, with their bytes.
QList<QPair<QString, QByteArray>> wpisyArchiwum(const QString& plik) {
    QList<QPair<QString, QByteArray>> wynik;
    int blad = 0;
    zip_t* za = zip_open(QFile::encodeName(plik).constData(), ZIP_RDONLY, &blad);
    // An archive that does not open gives an empty list. The caller then fails on its size check
    // before it indexes an entry.
    if (!za) return wynik;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // The size from the entry's stat is the uncompressed length, so one read fills the whole
        // buffer and nothing needs clearing first.
        QByteArray dane(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, dane.data(), st.size);
        zip_fclose(f);
        // The name in `st` belongs to the archive, so it is turned into a QString here, before the
        // archive is let go.
        wynik.append({QString::fromUtf8(st.name), dane});
    }
    // The archive was only read, so it is released without the write that a close could bring.
    zip_discard(za);
    return wynik;
}

// Runs the page with no user: the day is fixed, dialog answers are queued before a click, and
// program starts go into a list instead of happening. A test clicks a button, then reads the
// recorded questions, dialogs and starts together with the files on disk. GoogleTest builds a new
// fixture for each test, so lists and folders do not carry over.
class StronaKopiiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The proposed export name holds this day ("11.03.2025"), and the import test places its
        // reminders before and after it.
        ZegarTestowy::ustaw(QDate(2025, 3, 11));
        Wiadomosci::trybTestowy(true);
        OknaPlikow::wyczysc();
        foldery.folderProgramu = test::folderProgramu();
        foldery.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
        QDir().mkpath(foldery.folderDanych);
        // The data folder starts with the files a backup holds, taken from the program folder.
        // QFile::copy carries the permissions over, so a read-only source would give copies that
        // neither the tests nor the database could write; hence the added owner right. This has to
        // come before the database is opened from the copy.
        for (const QString& nazwa : plikiKopii()) {
            QFile::copy(foldery.programu(nazwa), foldery.danych(nazwa));
            QFile::setPermissions(foldery.danych(nazwa),
                                  QFile::permissions(foldery.danych(nazwa)) | QFileDevice::WriteOwner);
        }
        test::zapiszPlik(foldery.danych("opisy.dan"), "Zakupy\nDentysta – wizyta\n");
        baza = std::make_unique<BazaDanych>(foldery.danych("baza.db"));
        strona = std::make_unique<StronaKopii>(*baza, foldery);
        strona->show();
        koniec = std::make_unique<QSignalSpy>(strona.get(), &StronaKopii::koniecZadany);
        // No process is started: the call is noted and answered with `startUdany`. The lambda
        // keeps `this`, so it must not outlive the fixture.
        uruchamiaczTestowy() = [this](const QString& program, const QStringList& argumenty) {
            uruchomione.append({program, argumenty});
            return startUdany;
        };
        // Exports go to a folder apart from the data folder, so they never show up in
        // stanDanych().
        cel = test::nowyFolder();
    }
    void TearDown() override {
        // The starter goes first because it points into this fixture; the page goes before the
        // database it was built on.
        uruchamiaczTestowy() = nullptr;
        strona.reset();
        baza.reset();
        ZegarTestowy::reset();
        Wiadomosci::trybTestowy(true);
        OknaPlikow::wyczysc();
    }

    void kliknij(const char* nazwa) {
        QTest::mouseClick(test::kontrolka<QPushButton>(strona.get(), nazwa), Qt::LeftButton);
    }
    // The dialogs open while the click is being handled, so the chosen file and the answers have
    // to be queued before it. An empty `odpowiedzi` means that no question is expected.
    void eksport(const QString& wybrana, const QStringList& odpowiedzi = {}) {
        OknaPlikow::odpowiedz({wybrana});
        Wiadomosci::odpowiedz(odpowiedzi);
        kliknij("ButtonEksportuj");
    }
    // `data` must be "yyyy-MM-dd", as the parts are cut out by position: "2025-03-05" gives
    // "2025", "03" and "05".
    void przypomnienie(const QString& opis, const QString& data) {
        test::wstawWiersz(*baza, {{"opis", opis},
                                  {"data", data},
                                  {"rodzaj", "Przypomnienie"},
                                  {"rok", data.left(4)},
                                  {"miesiac", data.mid(5, 2)},
                                  {"dzien", data.mid(8, 2)},
                                  {"usun", "tak"},
                                  {"przyp", "tak"}});
    }
    // Goes through the same connection object the page works with, so after an import it also
    // shows that this object is open again.
    int ile(const QString& opis) {
        return baza->wartosc("SELECT count(*) FROM zyga WHERE opis=:o", {{":o", opis}}).toInt();
    }
    // Every file of the data folder with its bytes.
    QMap<QString, QByteArray> stanDanych() const {
        // Keyed by relative path, so comparing two of these maps finds added, missing and changed
        // files alike. Hidden files are included so that a leftover temporary file counts as a
        // change too.
        QMap<QString, QByteArray> wynik;
        QDirIterator it(foldery.folderDanych, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            wynik.insert(QDir(foldery.folderDanych).relativeFilePath(p), test::czytajPlik(p));
        }
        return wynik;
    }
    // This is the live list, not a copy: it grows with later clicks, and tests check its size
    // before they index it.
    std::vector<Wiadomosci::Wpis>& komunikaty() { return Wiadomosci::historia(); }

    Foldery foldery;
    std::unique_ptr<BazaDanych> baza;
    std::unique_ptr<StronaKopii> strona;
    std::unique_ptr<QSignalSpy> koniec;
    QList<QPair<QString, QStringList>> uruchomione;
    // What the replaced starter answers; false plays a start that failed.
    bool startUdany = true;
    QString cel;
};

TEST_F(StronaKopiiTest, EksportZawszeDopisujeWlk) {
    // The first element spells out std::pair, which settles the type of the list; the second is
    // converted to it. The ending is added even to a name that has it, so "kopia.wlk" becomes
    // "kopia.wlk.wlk". The first pass leaves "kopia.wlk" on disk, so the single message of the
    // second pass also shows that the overwrite check looks at the final name and not at the
    // chosen one.
    for (const auto& [wybrana, zapisana] :
         {std::pair{"kopia", "kopia.wlk"}, {"kopia.wlk", "kopia.wlk.wlk"}}) {
        // Both histories start empty in each pass, otherwise the sizes of 1 below would hold only
        // for the first.
        OknaPlikow::wyczysc();
        Wiadomosci::trybTestowy(true);
        eksport(cel + "/" + wybrana);
        EXPECT_TRUE(QFileInfo::exists(cel + "/" + zapisana)) << zapisana;
        ASSERT_EQ(OknaPlikow::historia().size(), 1u);
        const OknaPlikow::Wpis& okno = OknaPlikow::historia()[0];
        EXPECT_TRUE(okno.zapis);
        EXPECT_EQ(okno.proponowany, "Terminolik Kopia Zapasowa 11.03.2025");
        EXPECT_EQ(okno.filtr, kFiltrZapisuKopii);
        ASSERT_EQ(komunikaty().size(), 1u) << zapisana;
        EXPECT_EQ(komunikaty()[0].tytul, "Eksport");
        EXPECT_EQ(komunikaty()[0].tresc, "Eksport zakończony sukcesem !!!");
        EXPECT_FALSE(komunikaty()[0].pytanie);
    }
    EXPECT_EQ(QDir(cel).entryList(QDir::Files), QStringList({"kopia.wlk", "kopia.wlk.wlk"}));
}

// The calendar export writes the personal entries as an iCalendar file, ".ics" added when missing.
TEST_F(StronaKopiiTest, EksportDoKalendarzaPiszePlikIcs) {
    test::wstawWiersz(*baza, {{"opis", "Ola Nowak"},
                              {"data", "1990-06-17"},
                              {"rodzaj", "Urodziny"},
                              {"rok", "1990"},
                              {"miesiac", "06"},
                              {"dzien", "17"},
                              {"przyp", "tak"},
                              {"usun", ""}});
    // The name is chosen without an ending, and the file is then read under "wpisy.ics".
    OknaPlikow::odpowiedz({cel + "/wpisy"});
    kliknij("ButtonEksportujIcs");
    const QByteArray ics = test::czytajPlik(cel + "/wpisy.ics");
    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR"));
    EXPECT_TRUE(ics.contains("Ola Nowak"));
    EXPECT_FALSE(ics.contains("Wielkanoc")) << "public days are left out";
    ASSERT_EQ(komunikaty().size(), 1u);
    EXPECT_EQ(komunikaty()[0].tytul, "Eksport do kalendarza");
}

TEST_F(StronaKopiiTest, DrugiEksportPytaINaTakPiszeSwiezaKopie) {
    const QString plik = cel + "/kopia.wlk";
    eksport(cel + "/kopia");
    const QByteArray pierwsza = test::czytajPlik(plik);
    // The data now differs from the first copy, so equal bytes after "Nie" prove that the file was
    // left alone, and the new text after "Tak" proves that it was written afresh.
    test::zapiszPlik(foldery.danych("opisy.dan"), "Nowy opis\n");

    Wiadomosci::trybTestowy(true);
    eksport(cel + "/kopia", {"Nie"});
    ASSERT_EQ(komunikaty().size(), 1u);
    EXPECT_EQ(komunikaty()[0].tytul, "Eksport");
    EXPECT_EQ(komunikaty()[0].tresc, "Plik już istnieje w tej lokalizacji. Czy go nadpisać ??");
    EXPECT_TRUE(komunikaty()[0].pytanie);
    EXPECT_EQ(test::czytajPlik(plik), pierwsza);

    Wiadomosci::trybTestowy(true);
    eksport(cel + "/kopia", {"Tak"});
    // The question is entry 0 and the success message entry 1.
    ASSERT_EQ(komunikaty().size(), 2u);
    EXPECT_EQ(komunikaty()[1].tresc, "Eksport zakończony sukcesem !!!");
    const auto wpisy = wpisyArchiwum(plik);
    QStringList nazwy;
    for (const auto& w : wpisy)
        nazwy << w.first;
    // The order is part of the check: "opisy.dan" comes last, which is why its bytes are read from
    // index 4 below.
    EXPECT_EQ(nazwy,
              QStringList({"ustawienia.ini", "baza.db", "combo_godz.dan", "list_godz.dan", "opisy.dan"}));
    ASSERT_EQ(wpisy.size(), 5);
    EXPECT_EQ(wpisy[4].second, "Nowy opis\n");
    // Hidden files are listed as well, so a temporary file left beside the copy would fail here.
    EXPECT_EQ(QDir(cel).entryList(QDir::Files | QDir::Hidden), QStringList{"kopia.wlk"});
}

TEST_F(StronaKopiiTest, NieudanyEksportMowiCoSieStaloIBezSukcesu) {
    // The folder "brak" does not exist, so the file cannot be written. The page must report that
    // in one message, with no success after it, and must not create the folder.
    eksport(cel + "/brak/kopia");
    ASSERT_EQ(komunikaty().size(), 1u);
    EXPECT_EQ(komunikaty()[0].tytul, "Eksport");
    EXPECT_TRUE(komunikaty()[0].tresc.startsWith("Eksport nie został wykonany."))
        << komunikaty()[0].tresc.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cel + "/brak"));
}

// The page closes the connection around the import: the same connection object then reads the
// restored database, not the file that was replaced under it.
TEST_F(StronaKopiiTest, ImportPrzywracaDaneIUruchamiaProgramPonownie) {
    // Both reminders are in the database at the export, one six days before the test day and one
    // nine days after it. Only the later one may be left after the import.
    przypomnienie("Jednorazowe minione", "2025-03-05");
    przypomnienie("Jednorazowe przyszłe", "2025-03-20");
    // Makes this file differ from the one in the program folder, so a restore that took the
    // program's own file would be noticed.
    test::zapiszPlik(foldery.danych("list_godz.dan"), "08:00\n20:00\n");
    eksport(cel + "/kopia");
    // Taken after the export and before the changes below, so it holds what the import has to
    // bring back.
    QMap<QString, QByteArray> zapisane = stanDanych();

    przypomnienie("Dopisane po eksporcie", "2025-04-01");
    for (const char* nazwa : {"ustawienia.ini", "combo_godz.dan", "list_godz.dan", "opisy.dan"})
        test::zapiszPlik(foldery.danych(nazwa), "zmienione\n[Main]\n");

    Wiadomosci::trybTestowy(true);
    OknaPlikow::wyczysc();
    // The question comes before the open dialog, but both answers have to wait ready, since one
    // click runs through the whole import.
    Wiadomosci::odpowiedz({"Tak"});
    OknaPlikow::odpowiedz({cel + "/kopia.wlk"});
    kliknij("ButtonImportuj");

    ASSERT_EQ(komunikaty().size(), 2u);
    EXPECT_EQ(komunikaty()[0].tytul, "Importowanie");
    EXPECT_EQ(komunikaty()[0].tresc,
              "Dane bazy i konfiguracja zostaną zastąpione nowym plikiem. Czy jesteś pewien??");
    EXPECT_TRUE(komunikaty()[0].pytanie);
    EXPECT_EQ(komunikaty()[1].tytul, "Importowanie");
    EXPECT_EQ(komunikaty()[1].tresc, "Import zakończony sukcesem !!!");
    ASSERT_EQ(OknaPlikow::historia().size(), 1u);
    EXPECT_FALSE(OknaPlikow::historia()[0].zapis);
    EXPECT_EQ(OknaPlikow::historia()[0].filtr, kFiltrOtwarciaKopii);

    // "baza.db" is not compared by bytes: the restored database loses the past reminder, so it is
    // checked by its rows instead.
    for (const char* nazwa : {"ustawienia.ini", "combo_godz.dan", "list_godz.dan", "opisy.dan"})
        EXPECT_EQ(test::czytajPlik(foldery.danych(nazwa)), zapisane[nazwa]) << nazwa;
    // The first row was added after the export, so the copy never had it. The second was in the
    // copy and is dropped all the same because its day has passed.
    EXPECT_EQ(ile("Dopisane po eksporcie"), 0);
    EXPECT_EQ(ile("Jednorazowe minione"), 0);
    EXPECT_EQ(ile("Jednorazowe przyszłe"), 1);

    // The new copy is given the pid of this process and waits for its end, so the start has to
    // come together with one request to end.
    ASSERT_EQ(uruchomione.size(), 1);
    EXPECT_EQ(uruchomione[0].first, QCoreApplication::applicationFilePath());
    EXPECT_EQ(uruchomione[0].second,
              QStringList{"/pid:" + QString::number(QCoreApplication::applicationPid())});
    EXPECT_EQ(koniec->count(), 1);
}

// One way an import can stop. Without `komunikat` the question is the only message, as for a
// cancelled dialog or a file that is not there.
struct OdrzuconyImport {
    const char* nazwa;
    QStringList odpowiedzi; // to the question
    QString plik;           // chosen in the open dialog ("" = cancel)
    bool komunikat;         // a refusal titled "Importowanie" follows the question
};

// Nothing of the data folder changes, the program does not restart, and the connection goes on
// working.
TEST_F(StronaKopiiTest, OdrzuconyImportNicNieZmienia) {
    // The ending is right and only the content is wrong, so this case gets as far as opening the
    // archive.
    test::zapiszPlik(cel + "/nie-zip.wlk", "to nie jest archiwum ZIP");
    // Taken once for all cases, so each is measured against the untouched folder and not against
    // what the case before left.
    const QMap<QString, QByteArray> przed = stanDanych();
    const OdrzuconyImport przypadki[] = {
        {"odpowiedź Nie", {"Nie"}, cel + "/nie-zip.wlk", false},
        {"anulowane okno", {"Tak"}, "", false},
        {"brak pliku", {"Tak"}, cel + "/nie-ma.wlk", false},
        {"nie archiwum", {"Tak"}, cel + "/nie-zip.wlk", true},
    };
    for (const OdrzuconyImport& p : przypadki) {
        Wiadomosci::trybTestowy(true);
        OknaPlikow::wyczysc();
        Wiadomosci::odpowiedz(p.odpowiedzi);
        OknaPlikow::odpowiedz({p.plik});
        kliknij("ButtonImportuj");
        // After "Nie" the dialog must not open at all. The queued file then stays unused, which is
        // one reason to clear the dialogs at the start of each pass.
        EXPECT_EQ(OknaPlikow::historia().size(), p.odpowiedzi[0] == "Tak" ? 1u : 0u) << p.nazwa;
        ASSERT_EQ(komunikaty().size(), p.komunikat ? 2u : 1u) << p.nazwa;
        if (p.komunikat) {
            EXPECT_EQ(komunikaty()[1].tytul, "Importowanie") << p.nazwa;
            EXPECT_TRUE(komunikaty()[1].tresc.startsWith("Import nie został wykonany.")) << p.nazwa;
        }
        EXPECT_EQ(stanDanych(), przed) << p.nazwa;
        EXPECT_TRUE(uruchomione.isEmpty()) << p.nazwa;
        EXPECT_EQ(koniec->count(), 0) << p.nazwa;
        // A row count above zero shows that the connection still answers after the refusal.
        EXPECT_GT(baza->wartosc("SELECT count(*) FROM zyga").toInt(), 0) << p.nazwa;
    }
}

TEST_F(StronaKopiiTest, ResetUruchamiaTenSamProgramZPidATenKonczy) {
    kliknij("reset_aplikacji");
    ASSERT_EQ(uruchomione.size(), 1);
    EXPECT_EQ(uruchomione[0].first, QCoreApplication::applicationFilePath());
    EXPECT_EQ(uruchomione[0].second,
              QStringList{"/pid:" + QString::number(QCoreApplication::applicationPid())});
    EXPECT_EQ(koniec->count(), 1);

    // A start that fails is silent and the program goes on.
    startUdany = false;
    // The counts run on from the first click: a second start is tried, but the request to end
    // stays at 1.
    kliknij("reset_aplikacji");
    EXPECT_EQ(uruchomione.size(), 2);
    EXPECT_EQ(koniec->count(), 1);
    EXPECT_TRUE(komunikaty().empty());
}

TEST_F(StronaKopiiTest, DeinstalatorTylkoGdyJestWFolderzeProgramu) {
    // The build's program folder has none.
    strona->odinstaluj();
    EXPECT_TRUE(uruchomione.isEmpty());

    // The page already exists, and the changed folder is expected to reach it without building it
    // again.
    foldery.folderProgramu = test::nowyFolder() + "/";
    // The file only has to exist; the start is recorded and not run, so it needs no right to
    // execute.
    test::zapiszPlik(foldery.programu("odinstaluj"), "#!/bin/sh\n");
    strona->odinstaluj();
    ASSERT_EQ(uruchomione.size(), 1);
    EXPECT_EQ(uruchomione[0].first, foldery.programu("odinstaluj"));
    EXPECT_TRUE(uruchomione[0].second.isEmpty());
    EXPECT_TRUE(komunikaty().empty());
}

// In the main window: the page stands at its tab, the restart ends the program through the normal
// end of its event loop, and a program run from the build folder has no uninstaller to start.
TEST(OknoGlowneKopia, StronaNaSwoimMiejscuAResetKonczyProgram) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11));
    Wiadomosci::trybTestowy(true);
    OknoGlowne::zasobnikWymuszony() = true;
    QList<QStringList> uruchomione;
    // Holds a reference to the local list, so it is removed before the test returns.
    uruchamiaczTestowy() = [&](const QString&, const QStringList& argumenty) {
        uruchomione << argumenty;
        return true;
    };
    {
        // The inner block destroys the window while the starter, the tray setting and the clock
        // are still replaced; they are put back only after it.
        OknoGlowne okno(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"}, {});
        ASSERT_EQ(okno.uruchom(), OknoGlowne::Start::Dalej);
        okno.show();
        QSignalSpy koniec(&okno, &OknoGlowne::koniecProgramu);
        ASSERT_NE(okno.kopia(), nullptr);
        EXPECT_EQ(okno.karty()->indexOf(okno.kopia()), 5);
        EXPECT_EQ(okno.karty()->tabText(5), "Kopia zapasowa");
        EXPECT_EQ(okno.kopia()->objectName(), "TabKopia");
        QTest::mouseClick(okno.przyciskBoczny("przyciskKopii"), Qt::LeftButton);
        EXPECT_EQ(okno.karty()->currentWidget(), okno.kopia());

        QTest::mouseClick(test::kontrolka<QPushButton>(okno.info(), "odinstalujBit"), Qt::LeftButton);
        EXPECT_TRUE(uruchomione.isEmpty());

        QTest::mouseClick(test::kontrolka<QPushButton>(okno.kopia(), "reset_aplikacji"), Qt::LeftButton);
        ASSERT_EQ(uruchomione.size(), 1);
        // value(0) gives an empty string for an empty list, so a start without arguments fails the
        // check instead of stopping the program.
        EXPECT_TRUE(uruchomione[0].value(0).startsWith("/pid:"));
        EXPECT_EQ(koniec.count(), 1);
        EXPECT_TRUE(okno.moznaZakonczyc);
    }
    uruchamiaczTestowy() = nullptr;
    // This setting and the clock are shared by the whole test program, so leaving them set would
    // change later tests.
    OknoGlowne::zasobnikWymuszony().reset();
    ZegarTestowy::reset();
}

} // namespace
} // namespace kt
