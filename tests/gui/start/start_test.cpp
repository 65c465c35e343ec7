/*
 * Starts the main window inside the test process on fresh data folders and checks what the start
 * leaves on disk, in the controls and in the recorded messages. The fixture holds the folders and
 * the outcome; a test prepares the data folder, runs the start and then reads wynik. Destroying
 * the returned window stands for the end of the program, so the inner blocks decide when files are
 * closed and can be compared. The message record, the test clock, the umask and the file size
 * limit belong to the whole process, so the tests that change them set them before the start and
 * put back what later tests would feel.
 */
#include "app/okno_glowne.h"
#include "calendar/strona_kalendarza.h"
#include "entries/cykle.h"
#include "settings/strona_ustawien.h"
#include "store/baza_danych.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include "store/pliki_tekstowe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace kt;

namespace {

// Keeps the two folders and the outcome of the last start. Tests change foldery before calling
// uruchom, because the window is built from it there; a later change reaches only the next window.
class StartTest : public ::testing::Test {
protected:
    // The loops over cases call this by hand as well, to give each case a new data folder and an
    // empty message record. The folder itself is only named here, not made, so a test can see
    // whether the start creates it.
    void SetUp() override {
        Wiadomosci::trybTestowy(true);
        foldery.folderProgramu = test::folderProgramu();
        foldery.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
    }

    // Builds a window and runs its start. The outcome goes to wynik and the window is returned
    // even when the start ended with Koniec, so callers check wynik before using the controls. The
    // caller owns the window, and dropping it ends that run.
    std::unique_ptr<OknoGlowne> uruchom(const QStringList& argumenty = {}) {
        auto f = std::make_unique<OknoGlowne>(foldery, argumenty);
        wynik = f->uruchom();
        return f;
    }

    QString dane(const QString& nazwa) const { return foldery.danych(nazwa); }

    Foldery foldery;
    // Begins as Koniec, so a test that expects Dalej cannot pass without a start having run.
    OknoGlowne::Start wynik = OknoGlowne::Start::Koniec;
};

// With no data folder at all, the start has to make it, fill it with the files and put the
// defaults both in the settings file and in the controls, without a single message.
TEST_F(StartTest, PierwszyStartTworzyFolderDanychZKopiami) {
    auto f = uruchom();
    ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    for (const char* plik : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan"})
        EXPECT_TRUE(QFileInfo(dane(plik)).isFile()) << plik;
    // Each key that the start is meant to guarantee is looked up in the file on disk, so a default
    // that lives only in memory does not count.
    PlikIni ini(dane("ustawienia.ini"));
    for (const auto& k : kluczeStartowe())
        EXPECT_TRUE(ini.maKlucz("Main", k.klucz)) << k.klucz.toStdString();
    // Controls show the defaults.
    EXPECT_EQ(test::kontrolka<QComboBox>(f->ustawienia(), "wczesniejCombo")->currentText(),
              "14 dni wcześniej");
    EXPECT_EQ(test::kontrolka<QComboBox>(f->ustawienia(), "razy_combo")->currentText(), "trzy razy");
    EXPECT_TRUE(test::kontrolka<QCheckBox>(f->ustawienia(), "CheckBoxUrodzinyKalendarz")->isChecked());
    EXPECT_EQ(test::kontrolka<QSlider>(f->ustawienia(), "TrackEkran")->value(), 2);
    // The hours of this box come from combo_godz.dan; the test with that file missing finds the
    // box empty.
    EXPECT_EQ(test::kontrolka<QComboBox>(f->ustawienia(), "ComboBoxGodzina")->count(), 23);
    EXPECT_EQ(test::kontrolka<QComboBox>(f->ustawienia(), "ComboBoxGodzina")->currentText(), "01:00");
    EXPECT_FALSE(f->zapytanieListy().isEmpty());
    EXPECT_FALSE(f->moznaZakonczyc);
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

// Generated rows carry usun = 'gen'. While the program runs they may reach into the next year, but
// after a clean end only those of the current year may remain, in the state the next start would
// produce.
TEST_F(StartTest, CleanEndLeavesThisYearsRowsSoTheNextStartWritesNothing) {
    // Mid-December: the occurrences from today and those of the year barely overlap.
    ZegarTestowy::ustaw(QDate(2025, 12, 16), QTime(12, 0));
    // A start and an immediate end, just to get a complete database into the data folder. wynik is
    // a member of the fixture, so it can still be read after the window is gone.
    uruchom().reset();
    ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    {
        BazaDanych b(dane("baza.db"));
        // A reminder that began in January 2024 and repeats on the 10th: seen from 16 December
        // 2025 its next occurrence is already in 2026, while the year 2025 holds twelve.
        test::wstawWiersz(b, {{"opis", "Czynsz"},
                              {"data", "2024-01-10"},
                              {"rodzaj", "Przypomnienie"},
                              {"rok", "2024"},
                              {"miesiac", "01"},
                              {"dzien", "10"},
                              {"przyp", "tak"},
                              {"usun", "n01"}});
        // As the list and the reminder checks leave the file.
        regenerujOdDzisiaj(b);
        // Guards the test itself: without rows of 2026 there would be nothing for the clean end to
        // remove, and the checks below would pass for no reason.
        ASSERT_GT(b.wartosc("SELECT count(*) FROM zyga WHERE usun = 'gen' AND rok = '2026'").toInt(), 0);
    }
    {
        // A run that ends on the list page, which regenerates from today.
        auto f = uruchom();
        ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
        // Brings the rows of 2026 back while the window is open, so it is the destruction of f at
        // the end of this block that has to restore the year's rows.
        regenerujOdDzisiaj(f->baza());
        ASSERT_GT(f->baza().wartosc("SELECT count(*) FROM zyga WHERE usun = 'gen' AND rok = '2026'").toInt(),
                  0);
    }

    BazaDanych b(dane("baza.db"));
    EXPECT_EQ(b.wartosc("SELECT count(*) FROM zyga WHERE usun = 'gen' AND rok <> '2025'").toInt(), 0);
    // One for each month of 2025, the past ones included, which a regeneration from today would
    // not have left.
    EXPECT_EQ(b.wartosc("SELECT count(*) FROM zyga WHERE usun = 'gen' AND opis = 'Czynsz'").toInt(), 12);
    // The next start's regeneration of the year finds it done.
    const QByteArray przed = test::czytajPlik(dane("baza.db"));
    // Asks for the same year again. The connection is closed before the second reading so that any
    // pending write has reached the file, and equal bytes then prove that nothing was written.
    regenerujRok(b, 2025);
    b.zamknij();
    EXPECT_EQ(test::czytajPlik(dane("baza.db")), przed);
    ZegarTestowy::reset();
}

// Three files are put in place with contents that differ from the templates; after a start each
// must still hold the user's values, and the controls must show them.
TEST_F(StartTest, PlikiWFolderzeDanychNigdyNieSaNadpisywane) {
    QDir().mkpath(foldery.folderDanych);
    // The three values cover a number other than the default, a plain "Nie" and a lower-case
    // "tak", which is not the same as "Tak".
    test::zapiszPlik(dane("ustawienia.ini"),
                     "[Main]\ndni=3\nurodziny_kalendarz=Nie\nimieniny_kalendarz=tak\n");
    test::zapiszPlik(dane("list_godz.dan"), "08:00\n12:30\n");
    QFile::copy(foldery.programu("baza.db"), dane("baza.db"));
    // QFile::copy takes over the permissions as well, so a write-protected template would give a
    // database the test could not add a row to.
    QFile::setPermissions(dane("baza.db"), QFile::permissions(dane("baza.db")) | QFileDevice::WriteOwner);
    {
        BazaDanych b(dane("baza.db"));
        // This row is not in the template, so finding it after the start shows that the database
        // was not copied over.
        test::wstawWiersz(b, {{"opis", "Ania"},
                              {"data", "1990-05-14"},
                              {"rodzaj", "Urodziny"},
                              {"rok", "1990"},
                              {"miesiac", "05"},
                              {"dzien", "14"}});
    }
    auto f = uruchom();
    ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    EXPECT_EQ(f->baza().wartosc("SELECT count(*) FROM zyga WHERE opis=\"Ania\"").toInt(), 1);
    PlikIni ini(dane("ustawienia.ini"));
    EXPECT_EQ(ini.czytajTekst("Main", "dni", ""), "3");
    EXPECT_EQ(ini.czytajTekst("Main", "urodziny_kalendarz", ""), "Nie");
    EXPECT_FALSE(test::kontrolka<QCheckBox>(f->ustawienia(), "CheckBoxUrodzinyKalendarz")->isChecked());
    // Only "Tak" is on; a lower-case "tak" shows unticked and stays in the file as it was.
    EXPECT_FALSE(test::kontrolka<QCheckBox>(f->ustawienia(), "CheckBoxImieninyKalendarz")->isChecked());
    EXPECT_EQ(ini.czytajTekst("Main", "imieniny_kalendarz", ""), "tak");
    // The file says dni=3, so the box shows three days and not the default of 14.
    EXPECT_EQ(test::kontrolka<QComboBox>(f->ustawienia(), "wczesniejCombo")->currentText(),
              "3 dni wcześniej");
    // Two lines were written to list_godz.dan, so two hours are expected in the list.
    EXPECT_EQ(test::kontrolka<QListWidget>(f->ustawienia(), "ListBoxGodziny")->count(), 2);
}

// Runs the start with several arguments and settings and compares whether the window stays hidden
// and whether the start-up check is planned.
TEST_F(StartTest, UkrytyStartISprawdzenieStartowe) {
    // One row of the table: the arguments and the two settings that go in, then the two answers
    // expected. The rows show that only the first argument counts, that "ukryj" may stand inside a
    // longer word and that its case matters. Hiding also needs StartUkryj=Tak and the check needs
    // SprStart=Tak, each independent of the other: "/ukryj" with Nie and Tak gives a visible
    // window with a check.
    struct P {
        QStringList argumenty;
        const char* startUkryj;
        const char* sprStart;
        bool ukryty;
        bool sprawdzenie;
    } przypadki[] = {
        {{"/ukryj"}, "Tak", "Tak", true, true},     {{"/ukryj"}, "Nie", "Tak", false, true},
        {{"x-ukryj-x"}, "Tak", "Nie", true, false}, {{"/UKRYJ"}, "Tak", "Tak", false, false},
        {{}, "Tak", "Tak", false, false},           {{"inny", "/ukryj"}, "Tak", "Tak", false, false},
    };
    for (const auto& p : przypadki) {
        SetUp();
        QDir().mkpath(foldery.folderDanych);
        test::zapiszPlik(
            dane("ustawienia.ini"),
            QString("[Main]\nStartUkryj=%1\nSprStart=%2\n").arg(p.startUkryj, p.sprStart).toUtf8());
        auto f = uruchom(p.argumenty);
        ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
        const QString opis = p.argumenty.join(' ') + " " + p.startUkryj + "/" + p.sprStart;
        EXPECT_EQ(f->ukrytyStart(), p.ukryty) << opis.toStdString();
        // Only the timer is examined, not the check itself: it must be running with 10 seconds to
        // go, so the test need not wait for it.
        EXPECT_EQ(f->zegarSprawdzeniaStartowego()->isActive(), p.sprawdzenie) << opis.toStdString();
        EXPECT_EQ(f->powodSprawdzenia(), p.sprawdzenie ? " - logowanie" : "") << opis.toStdString();
        if (p.sprawdzenie) {
            EXPECT_EQ(f->zegarSprawdzeniaStartowego()->interval(), 10000);
        }
    }
}

// The program folder holds a database but not the SQL files. The start has to notice this before
// it touches the data folder, which therefore must not exist afterwards.
TEST_F(StartTest, BrakWymaganychPlikowKonczyBezTworzeniaCzegokolwiek) {
    const QString program = test::nowyFolder() + "/";
    QFile::copy(test::folderProgramu() + "baza.db", program + "baza.db"); // lista.sql missing
    foldery.folderProgramu = program;
    auto f = uruchom();
    EXPECT_EQ(wynik, OknoGlowne::Start::Koniec);
    EXPECT_FALSE(QFileInfo::exists(foldery.folderDanych));
}

// The opposite of the test above: a missing combo_godz.dan is no reason to stop. The start reports
// it once and goes on with an empty list of hours.
TEST_F(StartTest, BrakujacyWzorzecJestZglaszanyAStartTrwaZPustaLista) {
    const QString program = test::nowyFolder() + "/";
    // Copies the files the start needs into a program folder of the test's own, leaving out just
    // combo_godz.dan.
    for (const char* plik : {"baza.db", "lista.sql", "lista2.sql", "ustawienia.ini", "list_godz.dan"})
        QFile::copy(test::folderProgramu() + plik, program + plik);
    // The name-day bases are there too: the calendar's first day reads them.
    for (QDirIterator i(test::folderProgramu() + "imieniny", QDir::Files, QDirIterator::Subdirectories);
         i.hasNext();) {
        const QString z = i.next();
        // Cuts the old program folder off the front and keeps the rest of the path, so a file in a
        // subfolder of imieniny lands in the same subfolder of the copy. That folder is made first
        // because QFile::copy does not create folders.
        const QString cel = program + z.mid(test::folderProgramu().size());
        QDir().mkpath(QFileInfo(cel).path());
        QFile::copy(z, cel);
    }
    foldery.folderProgramu = program;
    auto f = uruchom();
    ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_TRUE(Wiadomosci::historia()[0].tresc.contains("combo_godz.dan"));
    EXPECT_EQ(test::kontrolka<QComboBox>(f->ustawienia(), "ComboBoxGodzina")->count(), 0);
    // With no hour to choose there is nothing to add, so the button is disabled.
    EXPECT_FALSE(test::kontrolka<QPushButton>(f->ustawienia(), "DodajGodzine")->isEnabled());
}

// Works the controls as a user would and reads the file after each step, with no saving step in
// between and the window still open.
TEST_F(StartTest, ZmianaUstawieniaZapisujeSieOdRazu) {
    auto f = uruchom();
    ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    // The same reader serves the whole test, so it relies on czytajTekst seeing what the window
    // has written since the last call.
    PlikIni ini(dane("ustawienia.ini"));
    test::kontrolka<QCheckBox>(f->ustawienia(), "CheckBoxDzwiek")->click();
    EXPECT_EQ(ini.czytajTekst("Main", "dzwiek_co_godzine", ""), "Nie");
    EXPECT_EQ(f->ust().dzwiekCoGodzine, "Nie");
    // Position 3 is stored as it is but used as 1500 ms, and the caption shows it as 1,5 sek with
    // a decimal comma.
    test::kontrolka<QSlider>(f->ustawienia(), "TrackEkran")->setValue(3);
    EXPECT_EQ(ini.czytajTekst("Main", "CzasEkran", ""), "3");
    EXPECT_EQ(f->ust().czasEkranuMs, 1500);
    EXPECT_EQ(test::kontrolka<QLabel>(f->ustawienia(), "LabelEkran")->text(),
              "Czas wyświetlania czarnego ekranu: 1,5 sek");
    // A wrapped caption is clicked like its box.
    QLabel* napis = nullptr;
    // The caption is a separate label beside its box, so it is found by its text.
    for (QLabel* l : f->ustawienia()->findChildren<QLabel*>())
        if (l->text() == "Sprawdzaj przypomnienia podczas zmiany dnia (daty)") napis = l;
    ASSERT_NE(napis, nullptr);
    QTest::mouseClick(napis, Qt::LeftButton);
    EXPECT_FALSE(test::kontrolka<QCheckBox>(f->ustawienia(), "CheckBoxSprZmiana")->isChecked());
    EXPECT_EQ(ini.czytajTekst("Main", "SprZmiana", ""), "Nie");
    test::kontrolka<QRadioButton>(f->ustawienia(), "baza_1")->click();
    EXPECT_EQ(ini.czytajTekst("Main", "baza", ""), "baza_1");
    // Choosing an entry in code does not emit activated, which QComboBox sends only for a user's
    // choice, so the signal is sent by hand. The entry at index 10 is stored as 999.
    test::kontrolka<QComboBox>(f->ustawienia(), "razy_combo")->setCurrentIndex(10);
    emit test::kontrolka<QComboBox>(f->ustawienia(), "razy_combo")->activated(10);
    EXPECT_EQ(ini.czytajTekst("Main", "razy", ""), "999");
}

// A Linux program speaks of logging in and waking the computer, never of Windows; the stored keys
// stay as they were.
TEST_F(StartTest, UstawieniaMowiaOLogowaniuIWybudzeniuNieOWindows) {
    auto f = uruchom();
    ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    QStringList teksty;
    // findChildren also goes down into nested widgets, so texts on inner groups are included. A
    // cast to a type the widget does not have gives null and adds nothing.
    for (QWidget* w : f->ustawienia()->findChildren<QWidget*>()) {
        teksty << w->toolTip() << w->accessibleName();
        if (auto* l = qobject_cast<QLabel*>(w)) teksty << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) teksty << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) teksty << g->title();
    }
    EXPECT_TRUE(teksty.filter("Windows").isEmpty()) << teksty.filter("Windows").join('\n').toStdString();

    PlikIni ini(dane("ustawienia.ini"));
    // Ties each caption to the box it must switch and to the key that must change in the file, so
    // a reworded caption cannot end up beside the wrong setting.
    const struct {
        const char* napis;
        const char* pole;
        const char* klucz;
    } przypadki[] = {
        {"Sprawdzaj przypomnienia podczas logowania do systemu", "CheckBoxSprStart", "SprStart"},
        {"Sprawdzaj przypomnienia po wybudzeniu komputera", "CheckBoxSprWznowienie", "SprWznowienie"},
        {"Ukryj program Terminolik po uruchomieniu podczas logowania do systemu", "CheckBoxUkryj",
         "StartUkryj"},
    };
    for (const auto& p : przypadki) {
        QLabel* napis = nullptr;
        for (QLabel* l : f->ustawienia()->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(p.napis)) napis = l;
        ASSERT_NE(napis, nullptr) << p.napis;
        auto* pole = test::kontrolka<QCheckBox>(f->ustawienia(), p.pole);
        // The expected value is worked out from the state before the click, so the test does not
        // depend on the default of each box: a ticked one must store Nie, an empty one Tak.
        const bool przed = pole->isChecked();
        QTest::mouseClick(napis, Qt::LeftButton);
        EXPECT_NE(pole->isChecked(), przed) << p.napis;
        EXPECT_EQ(ini.czytajTekst("Main", p.klucz, ""), przed ? "Nie" : "Tak") << p.napis;
    }
    bool autostart = false;
    // This caption is only looked for and not clicked.
    for (QLabel* l : f->ustawienia()->findChildren<QLabel*>())
        autostart |= l->text() == "Uruchamiaj program Terminolik podczas logowania do systemu";
    EXPECT_TRUE(autostart);
}

} // namespace

namespace {

// Bad files at start: each case ends in one message that names the file (or the folder), no file of
// the data folder is overwritten, and the program goes on with what it can read or ends cleanly.
TEST_F(StartTest, ZlePlikiNaStarcie) {
    // Sets or clears a file attribute through the system's own tool. The result is ignored here
    // because the tool may be absent or refused; the case that uses it tries afterwards whether
    // the attribute works.
    const auto chattr = [](const char* znak, const QString& sciezka) {
        QProcess::execute("chattr", {znak, sciezka});
    };
    // One kind of bad file: how to make it, how the start must end, what the message must say and
    // how to undo the change. The undo runs before the files are read back, since some cases take
    // away the right to read them.
    struct Przypadek {
        const char* nazwa;
        bool poPierwszymStarcie; // a data folder of an earlier, normal start
        // Makes the case in the data folder; false when this system cannot (root reads any folder).
        std::function<bool(const QString& dane)> przygotuj;
        OknoGlowne::Start oczekiwany;
        const char* tytul;
        const char* plik; // named in the message; empty: the data folder itself
        std::function<void(const QString& dane)> sprzataj;
    };
    // Fills a copy of the template with 300 long rows so that the file spans many pages and
    // cutting it in half loses real content. One transaction holds them together, which spares a
    // commit for each row, and the connection closes on return, before a caller reads the bytes.
    const auto bazaZWpisami = [](const QString& sciezka) {
        QFile::copy(test::folderProgramu() + "baza.db", sciezka);
        QFile::setPermissions(sciezka, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        BazaDanych b(sciezka);
        Transakcja t(b);
        for (int i = 0; i < 300; ++i)
            test::wstawWiersz(b, {{"opis", QString("Wpis %1 z dłuższym opisem, by zająć strony").arg(i)},
                                  {"data", "2020-05-05"},
                                  {"rodzaj", "Urodziny"},
                                  {"rok", "2020"},
                                  {"miesiac", "05"},
                                  {"dzien", "05"}});
        t.zatwierdz();
    };
    const Przypadek przypadki[] = {
        {"zero-byte baza.db", false,
         [](const QString& d) {
             test::zapiszPlik(d + "/baza.db", "");
             return true;
         },
         OknoGlowne::Start::Koniec, "Baza danych", "baza.db", nullptr},
        {"truncated baza.db", false,
         [&](const QString& d) {
             bazaZWpisami(d + "/baza.db");
             const QByteArray b = test::czytajPlik(d + "/baza.db");
             // The first half keeps the header, so the file still looks like a database and the
             // loss shows only when the missing pages are needed.
             test::zapiszPlik(d + "/baza.db", b.left(b.size() / 2));
             return true;
         },
         OknoGlowne::Start::Koniec, "Baza danych", "baza.db", nullptr},
        {"text in place of baza.db", false,
         [](const QString& d) {
             test::zapiszPlik(d + "/baza.db", "SQLite? nie, zwykły tekst");
             return true;
         },
         OknoGlowne::Start::Koniec, "Baza danych", "baza.db", nullptr},
        {"baza.db is a folder", false, [](const QString& d) { return QDir().mkpath(d + "/baza.db/x"); },
         OknoGlowne::Start::Koniec, "Baza danych", "baza.db", nullptr},
        {"read-only baza.db", false,
         [&](const QString& d) {
             bazaZWpisami(d + "/baza.db");
             // The helper tells whether the protection took hold; if not, the case is skipped.
             // With it the program must start and warn, not stop.
             return test::tylkoDoOdczytu(d + "/baza.db");
         },
         OknoGlowne::Start::Dalej, "Baza danych", "baza.db",
         [](const QString& d) { test::przywrocZapis(d + "/baza.db"); }},
        {"settings with binary junk", true,
         [](const QString& d) {
             // The length is given because the text contains a zero byte: after the 13 bytes of
             // the first two lines a plain string would end there and the junk would be lost.
             test::zapiszPlik(d + "/ustawienia.ini",
                              QByteArray("[Main]\ndni=3\n\0\x01\x02\xFF\xFE\x7F junk\n", 23));
             return true;
         },
         OknoGlowne::Start::Dalej, "Ustawienia", "ustawienia.ini", nullptr},
        {"settings file is a folder", false,
         [](const QString& d) { return QDir().mkpath(d + "/ustawienia.ini"); }, OknoGlowne::Start::Dalej,
         "Ustawienia", "ustawienia.ini", nullptr},
        {"data folder is a file", false,
         [](const QString& d) {
             // The loop has already made the folder, so it gives way to a file of the same name.
             // rmdir removes only an empty folder, which is why this case has no earlier start.
             QDir().rmdir(d);
             test::zapiszPlik(d, "nie folder");
             return true;
         },
         OknoGlowne::Start::Koniec, "Start programu", "", nullptr},
        {"data folder cannot be written", true,
         [&](const QString& d) {
             // Whether the attribute works is found by trying to create a file. If that still
             // succeeds, the trial file is removed again and the case is given up.
             chattr("+i", d);
             QFile proba(d + "/proba");
             if (!proba.open(QIODevice::WriteOnly)) return true;
             proba.remove();
             return false;
         },
         OknoGlowne::Start::Dalej, "Baza danych", "", [&](const QString& d) { chattr("-i", d); }},
        {"data folder cannot be read", true,
         [](const QString& d) {
             // Takes away all rights to the folder and then asks whether it is still readable, as
             // it is for root.
             QFile::setPermissions(d, QFileDevice::Permissions());
             return !QFileInfo(d).isReadable();
         },
         OknoGlowne::Start::Koniec, "Start programu", "",
         [](const QString& d) {
             QFile::setPermissions(d,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         }},
    };
    // The bytes of every file of the data folder (or of the file standing in its place).
    const auto pliki = [](const QString& d) {
        // Keyed by file name, hidden files included and subfolders left out. When a file stands in
        // place of the folder, its bytes are the single entry.
        QMap<QString, QByteArray> p;
        if (QFileInfo(d).isFile()) p.insert("", test::czytajPlik(d));
        for (const QFileInfo& i : QDir(d).entryInfoList(QDir::Files | QDir::Hidden))
            p.insert(i.fileName(), test::czytajPlik(i.filePath()));
        return p;
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        SetUp();
        QDir().mkpath(foldery.folderDanych);
        // Cases that need a complete data folder get it from a normal start, whose window is gone
        // before the damage is done.
        if (p.poPierwszymStarcie) {
            auto pierwszy = uruchom();
            ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
        }
        // The undo runs here as well, because a preparation that failed may have changed something
        // already. A case that cannot be made is reported in the output and does not fail the
        // test.
        if (!p.przygotuj(foldery.folderDanych)) {
            if (p.sprzataj) p.sprzataj(foldery.folderDanych);
            std::printf("[ SKIPPED  ] %s: this system cannot make the case\n", p.nazwa);
            continue;
        }
        // Taken after the damage and before the start under test, so it is the state that start
        // must preserve.
        const QMap<QString, QByteArray> przed = pliki(foldery.folderDanych);
        // Empties the record again, so that only the messages of the start under test are counted
        // below.
        Wiadomosci::trybTestowy(true);
        {
            auto f = uruchom();
            EXPECT_EQ(wynik, p.oczekiwany);
            if (wynik == OknoGlowne::Start::Dalej) {
                // A start that goes on despite the bad file must still open on the calendar page.
                EXPECT_EQ(f->karty()->currentWidget(), static_cast<QWidget*>(f->kalendarz()));
            }
        }
        // Rights come back only after the window is gone and before the folder is read again for
        // the comparison.
        if (p.sprzataj) p.sprzataj(foldery.folderDanych);

        QStringList tytuly;
        for (const auto& w : Wiadomosci::historia())
            tytuly << w.tytul + ": " + w.tresc;
        // Neither silence nor a series of messages is accepted; a failure lists what was said.
        ASSERT_EQ(Wiadomosci::historia().size(), 1u) << tytuly.join(", ").toStdString();
        const auto& w = Wiadomosci::historia().front();
        EXPECT_EQ(w.tytul, p.tytul);
        const QString nazwany = *p.plik ? dane(p.plik) : foldery.folderDanych;
        // The path is looked for in the form bezpiecznyTekst gives it, since that is how the
        // message shows it.
        EXPECT_TRUE(w.tresc.contains(bezpiecznyTekst(nazwany))) << w.tresc.toStdString();

        // The bad file is as it was, or set aside with its bytes; a start that ended changed no file.
        const QMap<QString, QByteArray> po = pliki(foldery.folderDanych);
        for (auto it = przed.cbegin(); it != przed.cend(); ++it) {
            // A start that went on may rightly change the other files, so there only the bad one
            // is compared; after a start that ended, every file is.
            if (p.oczekiwany == OknoGlowne::Start::Dalej && it.key() != QLatin1String(p.plik)) continue;
            // If the bytes are no longer under the old name they must be under that name with
            // ".uszkodzony" added, for example ustawienia.ini.uszkodzony.
            const QString gdzie = po.value(it.key()) == it.value() ? it.key() : it.key() + ".uszkodzony";
            EXPECT_EQ(po.value(gdzie), it.value()) << it.key().toStdString();
        }
        // Settings set aside give way to complete ones with the defaults.
        if (po.contains("ustawienia.ini.uszkodzony")) {
            PlikIni ini(dane("ustawienia.ini"));
            for (const auto& k : kluczeStartowe())
                EXPECT_TRUE(ini.maKlucz("Main", k.klucz)) << k.klucz.toStdString();
            // The damaged file said 3; the default of 14 shows that the new file takes over
            // nothing from it.
            EXPECT_EQ(ini.czytajTekst("Main", "dni", ""), "14");
        }
    }
}

// Databases that aborted the start: damaged pages end it cleanly with a message and the file as it
// was, also when the damage came after a clean end of the program (whose next start reads only what
// it shows); a user's entry on a feast's key, an old database whose renumbering meets an existing
// "X (2)" and a personal "Wigilia Bożego Narodzenia" start normally, with nothing lost.
TEST_F(StartTest, UszkodzoneIKolidujaceBazy) {
    ZegarTestowy::ustaw(QDate(2025, 6, 10));
    // One prepared database and its expected end. A case without sprawdz is compared byte for byte
    // instead, and poCzystymKoncu can be left out because it has a default.
    struct Przypadek {
        const char* nazwa;
        std::function<void(BazaDanych&)> przygotuj;
        bool uszkodz;
        OknoGlowne::Start oczekiwany;
        std::function<void(BazaDanych&)> sprawdz;
        bool poCzystymKoncu = false; // a start and a clean end before the damage
    };
    // Adds one row and cuts the date columns out of the ISO date: "2025-04-20" gives "2025", "04"
    // and "20". Reminders get "nie" in usun, other kinds an empty text.
    auto wiersz = [](BazaDanych& b, const QString& opis, const QString& data, const QString& rodzaj,
                     const QString& rodzaj2 = {}) {
        test::wstawWiersz(b, {{"opis", opis},
                              {"data", data},
                              {"rodzaj", rodzaj},
                              {"rodzaj2", rodzaj2},
                              {"rok", data.left(4)},
                              {"miesiac", data.mid(5, 2)},
                              {"dzien", data.mid(8, 2)},
                              {"przyp", "tak"},
                              {"usun", rodzaj == "Przypomnienie" ? "nie" : ""}});
    };
    const Przypadek przypadki[] = {
        {"damaged pages after a clean end", [](BazaDanych&) {}, true, OknoGlowne::Start::Koniec, nullptr,
         true},
        {"damaged pages", [](BazaDanych&) {}, true, OknoGlowne::Start::Koniec, nullptr},
        {"a reminder named like a feast on its day",
         [&](BazaDanych& b) { wiersz(b, "Wielkanoc", "2025-04-20", "Przypomnienie"); }, false,
         OknoGlowne::Start::Dalej,
         [](BazaDanych& b) {
             // The feast has the same name and year as the user's reminder, so the kind tells
             // which of the two the row still is.
             EXPECT_EQ(
                 b.wartosc("SELECT rodzaj FROM zyga WHERE opis=\"Wielkanoc\" AND rok=\"2025\"").toString(),
                 "Przypomnienie");
         }},
        {"renumbering meets an existing X (2)",
         [&](BazaDanych& b) {
             // The index would refuse two equal rows, so it goes first, as in a database from
             // before it existed. Of the two rows named X one needs a new name, and the obvious "X
             // (2)" is already taken.
             b.wykonaj("DROP INDEX IF EXISTS idx_unikalny_cykl");
             for (const char* o : {"X", "X", "X (2)"})
                 wiersz(b, o, "2020-05-05", "Urodziny");
         },
         false, OknoGlowne::Start::Dalej,
         [](BazaDanych& b) {
             // All three rows must survive the renumbering, and the index must have been created
             // again.
             EXPECT_EQ(b.wartosc("SELECT count(*) FROM zyga WHERE opis LIKE \"X%\"").toInt(), 3);
             EXPECT_EQ(
                 b.wartosc("SELECT count(*) FROM sqlite_master WHERE name=\"idx_unikalny_cykl\"").toInt(), 1);
         }},
        {"a personal Wigilia reminder",
         [&](BazaDanych& b) { wiersz(b, "Wigilia Bożego Narodzenia", "2025-12-24", "Przypomnienie"); }, false,
         OknoGlowne::Start::Dalej,
         [](BazaDanych& b) {
             EXPECT_EQ(b.wartosc("SELECT count(*) FROM zyga WHERE opis=\"Wigilia Bożego Narodzenia\" AND "
                                 "rodzaj=\"Przypomnienie\"")
                           .toInt(),
                       1);
         }},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Wiadomosci::trybTestowy(true);
        foldery.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
        QDir().mkpath(foldery.folderDanych);
        QFile::copy(test::folderProgramu() + "baza.db", dane("baza.db"));
        QFile::setPermissions(dane("baza.db"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        int strona = 0, rozmiar = 0;
        {
            BazaDanych b(dane("baza.db"));
            p.przygotuj(b);
            // Remembers where the root page of one index lies, while the database is still sound
            // and can be asked.
            strona =
                b.wartosc("SELECT rootpage FROM sqlite_master WHERE name = 'idx_zyga_znaczniki'").toInt();
            rozmiar = b.wartosc("PRAGMA page_size").toInt();
        }
        // The window lives only in this block, so the program has ended cleanly before the damage
        // is done.
        if (p.poCzystymKoncu) {
            BazaDanych::zapomnijUszkodzenia();
            auto f = uruchom();
            ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
        }
        if (p.uszkodz) {
            QByteArray plik = test::czytajPlik(dane("baza.db"));
            // SQLite counts pages from 1, so page n begins at (n - 1) times the page size: page 5
            // of 4096 bytes begins at 16384. The page is replaced by one of equal length, so the
            // file keeps its size and the rest its place.
            plik.replace(qsizetype(strona - 1) * rozmiar, rozmiar, QByteArray(rozmiar, '\x5A'));
            test::zapiszPlik(dane("baza.db"), plik);
        }
        const QByteArray przed = test::czytajPlik(dane("baza.db"));
        {
            auto f = uruchom();
            EXPECT_EQ(wynik, p.oczekiwany);
            // A start that ends must say why in its last message; one that goes on must have said
            // nothing.
            if (p.oczekiwany == OknoGlowne::Start::Koniec) {
                ASSERT_FALSE(Wiadomosci::historia().empty());
                EXPECT_EQ(Wiadomosci::historia().back().tytul, "Baza danych");
                EXPECT_TRUE(Wiadomosci::historia().back().tresc.contains("uszkodzony"));
            } else {
                EXPECT_TRUE(Wiadomosci::historia().empty())
                    << Wiadomosci::historia().front().tresc.toStdString();
            }
        }
        // The window is gone by now, so the database can be opened a second time to look at the
        // rows.
        if (p.sprawdz) {
            BazaDanych b(dane("baza.db"));
            p.sprawdz(b);
        } else {
            EXPECT_EQ(test::czytajPlik(dane("baza.db")), przed) << "the damaged file is left as it was";
        }
    }
    ZegarTestowy::reset();
}

} // namespace

namespace {

// Texts of the engines and libraries the user must never read.
void poPolsku(const QString& komunikat) {
    // The comparison minds the case, and the blank after words such as "File " and "page " keeps
    // file names in the message from matching by chance.
    for (const char* t : {"database", "error", "malformed", "exists", "No such", "Unknown", "cannot",
                          "failed", "File ", "file ", "page ", "Tree ", "btree"})
        EXPECT_FALSE(komunikat.contains(QLatin1String(t))) << komunikat.toStdString();
}

// The start-up's messages about a data folder it cannot use: each one names the file, says the
// real reason in Polish and gives advice that works.
TEST_F(StartTest, KomunikatyStartuMowiaPrawdziwyPowod) {
    // One unusable data folder and the message it must bring. jest lists the reason and the advice
    // expected, nieMa the phrases that would be untrue in that case, such as a missing file where
    // a pipe stands.
    struct Przypadek {
        const char* nazwa;
        // Prepares the data folder; false when this system cannot make the case.
        std::function<bool(const QString& dane)> przygotuj;
        OknoGlowne::Start oczekiwany;
        const char* tytul;
        const char* plik; // named in the message
        QStringList jest; // in the message
        QStringList nieMa;
    };
    // Copies the template, makes it writable and returns its path, so that the result can be
    // handed straight to the next step.
    const auto baza = [](const QString& d) {
        QFile::copy(test::folderProgramu() + "baza.db", d + "/baza.db");
        QFile::setPermissions(d + "/baza.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return d + "/baza.db";
    };
    // Runs statements through the SQLite library directly, so nothing that BazaDanych does on
    // opening touches the file. True only if all of them succeeded.
    const auto sql = [](const QString& plik, const char* polecenia) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(plik).constData(), &db);
        const bool ok = sqlite3_exec(db, polecenia, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    };
    // Lifts the file size limit again after the case that lowers it.
    const rlimit bezLimitu{RLIM_INFINITY, RLIM_INFINITY};
    const Przypadek przypadki[] = {
        {"a view named zyga",
         [&](const QString& d) {
             // Reading from zyga still works afterwards, but SQLite does not write to a view, so
             // the program could show entries and not store them.
             return sql(baza(d), "ALTER TABLE zyga RENAME TO dane; CREATE VIEW zyga AS SELECT * FROM dane;");
         },
         OknoGlowne::Start::Koniec,
         "Baza danych",
         "baza.db",
         {"widokiem", "datolik --importuj"},
         {}},
        {"damaged pages",
         [&](const QString& d) {
             const QString p = baza(d);
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(p).constData(), &db);
             sqlite3_stmt* s = nullptr;
             sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'idx_zyga_znaczniki'",
                                -1, &s, nullptr);
             sqlite3_step(s);
             // The root page of the index, as in the test above, here read with the library
             // itself. The offset below is worked out with pages of 4096 bytes, so it depends on
             // the template having that page size.
             const int strona = sqlite3_column_int(s, 0);
             sqlite3_finalize(s);
             sqlite3_close(db);
             QByteArray plik = test::czytajPlik(p);
             plik.replace(qsizetype(strona - 1) * 4096, 4096, QByteArray(4096, '\x5A'));
             test::zapiszPlik(p, plik);
             return true;
         },
         OknoGlowne::Start::Koniec,
         "Baza danych",
         "baza.db",
         {"jest uszkodzony", "sprawdzenie spójności", "datolik --importuj"},
         {}},
        {"a pipe in place of baza.db",
         [](const QString& d) { return ::mkfifo(QFile::encodeName(d + "/baza.db").constData(), 0600) == 0; },
         OknoGlowne::Start::Koniec,
         "Baza danych",
         "baza.db",
         {"potok (FIFO)", "usuń"},
         {"Brak pliku"}},
        {"a device in place of baza.db",
         [](const QString& d) {
             // An ordinary user is normally not allowed to make a device node; mknod then fails
             // and the case is skipped.
             return ::mknod(QFile::encodeName(d + "/baza.db").constData(), S_IFCHR | 0600, makedev(1, 3)) ==
                    0;
         },
         OknoGlowne::Start::Koniec,
         "Baza danych",
         "baza.db",
         {"urządzenia", "usuń"},
         {"Brak pliku"}},
        {"a folder in place of baza.db",
         [](const QString& d) { return QDir().mkpath(d + "/baza.db/x"); },
         OknoGlowne::Start::Koniec,
         "Baza danych",
         "baza.db",
         {"jest folder", "Przenieś ten folder", "kopię zapasową"},
         {"datolik --importuj"}},
        {"a folder in place of list_godz.dan",
         [](const QString& d) { return QDir().mkpath(d + "/list_godz.dan"); },
         OknoGlowne::Start::Dalej,
         "Start programu",
         "list_godz.dan",
         {"jest folder", "pustą listą"},
         {"folderze programu"}},
        // Files may grow to 8 KiB: the lists and settings are copied, the database is not.
        {"a full disk at the first start",
         [](const QString&) {
             // By default this signal kills a process that writes past the limit. Ignored, it lets
             // the write fail with an error the program can report, much as on a full disk.
             std::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit is lowered. The hard one stays open, so the process can raise
             // its limit again afterwards.
             const rlimit r{8192, RLIM_INFINITY};
             return setrlimit(RLIMIT_FSIZE, &r) == 0;
         },
         OknoGlowne::Start::Koniec,
         "Start programu",
         "baza.db",
         {"brak miejsca na dysku", "Zwolnij miejsce"},
         {"Brak pliku", "nie został zmieniony"}},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        SetUp();
        QDir().mkpath(foldery.folderDanych);
        const bool zrobiony = p.przygotuj(foldery.folderDanych);
        if (!zrobiony) {
            std::printf("[ SKIPPED  ] %s: this system cannot make the case\n", p.nazwa);
            continue;
        }
        Wiadomosci::trybTestowy(true);
        {
            auto f = uruchom();
            // Lifted straight after the start and before the checks, so that neither the closing
            // window nor the test's own output runs into the limit.
            setrlimit(RLIMIT_FSIZE, &bezLimitu);
            EXPECT_EQ(wynik, p.oczekiwany);
        }
        std::signal(SIGXFSZ, SIG_DFL);
        // One message for each case, even when several steps of the start meet the same obstacle.
        ASSERT_EQ(Wiadomosci::historia().size(), 1u);
        const auto& w = Wiadomosci::historia().front();
        EXPECT_EQ(w.tytul, p.tytul);
        EXPECT_TRUE(w.tresc.contains(bezpiecznyTekst(dane(p.plik)))) << w.tresc.toStdString();
        for (const QString& t : p.jest)
            EXPECT_TRUE(w.tresc.contains(t)) << w.tresc.toStdString();
        for (const QString& t : p.nieMa)
            EXPECT_FALSE(w.tresc.contains(t)) << w.tresc.toStdString();
        poPolsku(w.tresc);
        // Takes away the pipe or device so that nothing later tries to open it. Where a folder
        // stands in its place the call does nothing.
        QFile::remove(dane("baza.db"));
    }
}

// Under the usual umask 022 the data folder is the user's alone, and a folder left open by an
// earlier version is closed at the next start.
TEST_F(StartTest, FolderDanychTylkoDlaWlasciciela) {
    // With this mask new folders would usually get 0755 and new files 0644, so the narrower rights
    // found below must come from the program. The old mask is kept because it holds for the whole
    // process.
    const mode_t poprzednia = ::umask(022);
    const auto prawa = [](const QString& p) {
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        // Drops the file type from the mode and keeps the permission bits, including the special
        // ones.
        return st.st_mode & 07777;
    };
    const QStringList pliki{"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan"};
    {
        auto f = uruchom();
        ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    }
    EXPECT_EQ(prawa(foldery.folderDanych), 0700u);
    for (const QString& n : pliki)
        EXPECT_EQ(prawa(dane(n)), 0600u) << n.toStdString();

    // Qt writes permissions with one hex digit each for owner, current user, group and others, so
    // 0x7755 is the mode 0755 and 0x6644 is 0644.
    QFile::setPermissions(foldery.folderDanych, QFileDevice::Permissions(0x7755));
    for (const QString& n : pliki)
        QFile::setPermissions(dane(n), QFileDevice::Permissions(0x6644));
    // Makes sure the folder really is open before the second start; otherwise its closing would
    // prove nothing.
    ASSERT_EQ(prawa(foldery.folderDanych), 0755u);
    {
        auto f = uruchom();
        ASSERT_EQ(wynik, OknoGlowne::Start::Dalej);
    }
    EXPECT_EQ(prawa(foldery.folderDanych), 0700u);
    for (const QString& n : pliki)
        EXPECT_EQ(prawa(dane(n)), 0600u) << n.toStdString();
    ::umask(poprzednia);
}

// The state a kill between two renames of an import leaves: the next start with the window finishes
// the switch from the staging folder (or, without it, restores the kept files) and says so.
TEST_F(StartTest, PrzerwanyImportJestDokanczanyAlboCofanyPrzyStarcie) {
    // The order matters to jakiZestaw, which adds one mark for each file in turn.
    const QStringList pliki{"ustawienia.ini", "baza.db", "combo_godz.dan", "list_godz.dan", "opisy.dan"};
    // Writes a complete set of data files, each bearing the same one-character mark: with "2" the
    // database has the row "Zestaw 2", the settings the line "; 2" and the lists "02:00". The
    // marks later tell which set a file came from.
    const auto zestaw = [&](const QString& folder, const QString& znak) {
        QDir().mkpath(folder);
        QFile::copy(test::folderProgramu() + "baza.db", folder + "/baza.db");
        QFile::setPermissions(folder + "/baza.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        BazaDanych b(folder + "/baza.db");
        test::wstawWiersz(b, {{"opis", "Zestaw " + znak}, {"rodzaj", "Urodziny"}, {"data", "1990-01-01"}});
        test::zapiszPlik(folder + "/ustawienia.ini", ("[Main]\n; " + znak + "\n").toUtf8());
        for (const char* n : {"combo_godz.dan", "list_godz.dan", "opisy.dan"})
            test::zapiszPlik(folder + "/" + n, ("0" + znak + ":00\n").toUtf8());
    };
    // Reads the marks back, the database first and then the settings and the three lists. "Zestaw
    // " has 7 characters and SQL counts from 1, so the mark begins at 8; in "02:00" it is the
    // character at index 1. An unmixed folder gives five equal marks.
    const auto jakiZestaw = [&] {
        QStringList z;
        BazaDanych b(dane("baza.db"));
        z << b.wartosc("SELECT substr(opis, 8) FROM zyga WHERE opis LIKE 'Zestaw %'").toString();
        for (const QString& n : pliki) {
            const QString t = QString::fromUtf8(test::czytajPlik(dane(n)));
            if (n == "ustawienia.ini") z << t.section("; ", 1, 1).left(1);
            if (n.endsWith(".dan")) z << t.mid(1, 1);
        }
        return z;
    };
    for (const bool zEtapem : {true, false}) {
        SCOPED_TRACE(zEtapem ? "staging folder in place" : "staging folder gone");
        SetUp();
        Wiadomosci::trybTestowy(true);
        const QString etap = dane(".import-przerwany");
        // Set 1 is the data from before the import, set 2 the data being imported.
        zestaw(dane("przed-importem"), "1");
        zestaw(etap, "2");
        // Killed after baza.db and ustawienia.ini were put in place.
        for (const QString& n : pliki)
            QFile::copy(dane("przed-importem/" + n), dane(n));
        for (const char* n : {"baza.db", "ustawienia.ini"}) {
            // QFile::rename does not replace an existing file, so the old one is removed first.
            // After the loop the marks read 2, 2, 1, 1, 1.
            QFile::remove(dane(n));
            QFile::rename(etap + "/" + n, dane(n));
        }
        // The new lists existed only there, so without this folder the switch cannot be finished
        // and going back is the only way to a whole set.
        if (!zEtapem) QDir(etap).removeRecursively();
        // The record the import leaves while it is switching: the staging folder, the folder with
        // the kept files, the imported copy and the files concerned. They are joined by a slash
        // because a file name cannot contain one.
        test::zapiszPlik(dane(".dziennik-importu"),
                         "etap=.import-przerwany\nzapas=przed-importem\nkopia=/home/jan/kopia.wlk\npliki=" +
                             pliki.join('/').toUtf8() + "\n");
        ASSERT_NE(jakiZestaw(), QStringList({"1", "1", "1", "1", "1"}));

        {
            // The window goes at the end of this block, before jakiZestaw opens the database for
            // itself.
            auto f = uruchom();
            EXPECT_EQ(wynik, OknoGlowne::Start::Dalej);
        }
        ASSERT_FALSE(Wiadomosci::historia().empty());
        // Only the first message is examined; it must name the imported copy and say which way the
        // switch was settled.
        const auto& w = Wiadomosci::historia().front();
        EXPECT_EQ(w.tytul, "Importowanie");
        EXPECT_TRUE(w.tresc.contains("/home/jan/kopia.wlk")) << w.tresc.toStdString();
        EXPECT_TRUE(w.tresc.contains(zEtapem ? "Zamianę dokończono" : "Przywrócono dane sprzed importu"))
            << w.tresc.toStdString();
        // Either the whole new set or the whole old one; a mixture of the two is a failure in both
        // cases.
        const QString z = zEtapem ? "2" : "1";
        EXPECT_EQ(jakiZestaw(), QStringList({z, z, z, z, z}));
        // With the record gone, a later start has nothing left to finish, and the staging folder
        // must not stay behind either.
        EXPECT_FALSE(QFileInfo::exists(dane(".dziennik-importu")));
        EXPECT_FALSE(QFileInfo::exists(etap));
    }
}

} // namespace
