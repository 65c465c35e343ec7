// The calendar on paper: `datolik --pdf` as a user runs it, read back with poppler's tools (pages,
// page size, text, fonts), its refusals, and the print preview that Ctrl+P opens on the calendar
// page.
#include "app/okno_glowne.h"
#include "calendar/strona_kalendarza.h"
#include "print/podglad_druku.h"
#include "print/strona_druku.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kt {
namespace {

// Runs the built program as a separate process to print the calendar to PDF, then judges the
// result from outside through poppler's tools: page count, page size, text and fonts. DrukPdf
// prepares a home folder with its own copy of the data, and its uruchom() returns the exit status
// and the error text in this struct. The refusals are run from a table that also checks that no
// stray file is left. PodgladDrukuTest works inside the test process instead, driving the main
// window's print preview by keyboard and printing from it to a PDF that the same helpers read.
struct Wynik {
    int status = -1;
    QString err;
};

// Output of a poppler tool.
QString poppler(const QString& program, const QStringList& argumenty) {
    QProcess p;
    p.start(program, argumenty);
    // A tool that hangs or cannot be started ends in short or empty output, so the caller's check
    // fails instead of the test waiting forever.
    if (!p.waitForFinished(30000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int stron(const QString& pdf) {
    // pdfinfo prints a line such as "Pages:          12"; what follows the six characters of
    // "Pages:" is trimmed and gives 12. Without such a line the result is -1, which no real page
    // count equals.
    for (const QString& l : poppler("pdfinfo", {pdf}).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    return -1;
}

QString tekstStrony(const QString& pdf, int strona) {
    const QString s = QString::number(strona);
    // The same number as first and last page limits the text to one page, counted from 1; the
    // closing "-" sends it to standard output, where poppler() collects it.
    return poppler("pdftotext", {"-f", s, "-l", s, pdf, "-"});
}

// Every font of the file is embedded.
void oczekujOsadzonychCzcionek(const QString& pdf) {
    const QStringList linie = poppler("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    // The first two lines are the column titles and a row of dashes, so more than two lines means
    // at least one font. ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_GT(linie.size(), 2) << "no fonts: the text would be a picture";
    // The table has fixed columns: the position of the title "emb" is also where each font's "yes"
    // or "no" begins.
    const int emb = linie[0].indexOf("emb");
    for (const QString& l : linie.mid(2))
        EXPECT_EQ(l.mid(emb, 3), "yes") << l.toStdString();
}

// Each test gets its own home folder with the data files where the program looks for them, so the
// runs share nothing and the program folder's files stay as they are.
class DrukPdf : public ::testing::Test {
protected:
    void SetUp() override {
        dom = test::nowyFolder();
        dane = dom + "/.local/share/Kalendarz_Terminolik";
        QDir().mkpath(dane);
        for (const char* plik : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan", "opisy.dan"})
            ASSERT_TRUE(QFile::copy(test::folderProgramu() + plik, dane + "/" + plik)) << plik;
        // The copy takes over the permissions of the original, which may be read-only; the rows
        // below need a writable database.
        QFile::setPermissions(dane + "/baza.db", QFile::permissions(dane + "/baza.db") | QFile::WriteOwner);
        BazaDanych b(dane + "/baza.db");
        test::wstawWiersz(b, {{"opis", "Anna Nowak"},
                              {"data", "1990-12-24"},
                              {"rodzaj", "Urodziny"},
                              {"rok", "1990"},
                              {"miesiac", "12"},
                              {"dzien", "24"}});
        // A birthday on 29 February, for the print of February in the leap year 2028.
        test::wstawWiersz(b, {{"opis", "Przestępny Zbyszek"},
                              {"data", "2000-02-29"},
                              {"rodzaj", "Urodziny"},
                              {"rok", "2000"},
                              {"miesiac", "02"},
                              {"dzien", "29"}});
    }

    // `datolik` with `argumenty`; `przed` runs in the shell first (limits, ignored signals).
    Wynik uruchom(const QStringList& argumenty, const QString& przed = {}) {
        QProcess p;
        p.setProcessEnvironment(test::srodowiskoProgramu(dom));
        // The program's path is passed as $0 and its arguments as "$@", so the shell never splits
        // or expands them and a path with a space stays one argument. An empty `przed` becomes
        // ":", as a command line cannot begin with ";". exec keeps the same process, so limits,
        // unset variables and ignored signals set by `przed` reach the program, and the exit
        // status is the program's own.
        p.start("/bin/sh",
                QStringList{"-c", (przed.isEmpty() ? QStringLiteral(":") : przed) + "; exec \"$0\" \"$@\"",
                            test::folderProgramu() + "datolik"} +
                    argumenty);
        if (!p.waitForFinished(60000)) p.kill();
        // After a kill the process must still be waited for, or its exit status would not be known
        // yet; after a normal end this returns at once.
        p.waitForFinished();
        // A program ended by a signal, the kill above included, gives -1, which matches none of
        // the expected statuses.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    QString dom, dane;
};

TEST_F(DrukPdf, RokIMiesiacNaA4PoziomoZTekstemICzcionkami) {
    // The program runs meanwhile and holds the database open; the print only reads it.
    BazaDanych program(dane + "/baza.db");
    program.otworz();
    // Taken after the database is opened, so the comparison further down covers only what the
    // printing itself might change.
    const QByteArray baza = test::czytajPlik(dane + "/baza.db");

    const QString rok = dom + "/kalendarz.pdf";
    const Wynik w = uruchom({"--pdf", rok, "--rok", "2027"});
    ASSERT_EQ(w.status, 0) << w.err.toStdString();
    EXPECT_EQ(stron(rok), 12);
    const QString info = poppler("pdfinfo", {"-f", "1", "-l", "12", rok});
    // With a page range pdfinfo prints one size line for each page, so twelve matches mean that
    // all twelve pages are landscape A4 (297 x 210 mm is 842 x 595 points).
    EXPECT_EQ(info.count("842 x 595 pts (A4)"), 12) << info.toStdString();
    EXPECT_TRUE(info.contains("Kalendarz 2027"));
    // Without a cover the page number is the month. The number after a name is the age reached
    // that year: 2027 - 1990 = 37.
    const QString grudzien = tekstStrony(rok, 12);
    for (const char* t :
         {"Grudzień 2027", "Boże Narodzenie", "Adama, Adaminy", "Anna Nowak (37)", "Niedziela"})
        EXPECT_TRUE(grudzien.contains(QString::fromUtf8(t))) << t << "\n" << grudzien.toStdString();
    EXPECT_TRUE(tekstStrony(rok, 1).contains("Styczeń 2027"));
    oczekujOsadzonychCzcionek(rok);
    EXPECT_EQ(test::czytajPlik(dane + "/baza.db"), baza);

    const QString zOkladka = dom + "/z okładką.pdf";
    ASSERT_EQ(uruchom({"--pdf", zOkladka, "--z-okladka", "--rok", "2027"}).status, 0);
    // The cover adds one page to the twelve and stands in front, so January moves to page 2.
    EXPECT_EQ(stron(zOkladka), 13);
    const QString okladka = tekstStrony(zOkladka, 1);
    EXPECT_TRUE(okladka.contains("Kalendarz 2027"));
    EXPECT_TRUE(okladka.contains("Boże Ciało")) << okladka.toStdString();

    const QString luty = dom + "/luty.pdf";
    ASSERT_EQ(uruchom({"--pdf", luty, "--rok", "2028", "--miesiac", "2"}).status, 0);
    EXPECT_EQ(stron(luty), 1);
    const QString tekst = tekstStrony(luty, 1);
    // The age is 2028 - 2000 = 28. The names of January and March must be on the page as well,
    // though only February was asked for.
    for (const char* t : {"Luty 2028", "29", "Przestępny Zbyszek (28)", "Styczeń 2028", "Marzec 2028"})
        EXPECT_TRUE(tekst.contains(QString::fromUtf8(t))) << t << "\n" << tekst.toStdString();
}

// Runs the program once for each refused or failing print. Wrong arguments end with status 2,
// while a refused target or a failed write ends with 1; in each case the message starts with the
// program's name, the target is not created and the folder lists the same entries as before.
TEST_F(DrukPdf, OdmowaZostawiaWszystkoJakBylo) {
    const QString fifo = dom + "/potok.pdf";
    // Opening a FIFO only for writing waits until someone reads it, so a program that did not
    // refuse it would hang until uruchom() kills it and reports -1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray baza = test::czytajPlik(dane + "/baza.db");
    struct Przypadek {
        const char* nazwa;
        QStringList argumenty;
        QString przed;
        int status;
        QString komunikat;
        QString cel; // must not exist afterwards
    };
    const Przypadek przypadki[] = {
        // Without XDG_RUNTIME_DIR (cron) Qt would warn in English: stderr holds the form's words only.
        {"month 13",
         {"--pdf", dom + "/a.pdf", "--miesiac", "13"},
         "unset XDG_RUNTIME_DIR",
         2,
         "niewłaściwy miesiąc 13",
         dom + "/a.pdf"},
        {"year 99999",
         {"--pdf", dom + "/b.pdf", "--rok", "99999"},
         {},
         2,
         "niewłaściwy rok 99999",
         dom + "/b.pdf"},
        {"in the data folder", {"--pdf", dane + "/c.pdf"}, {}, 1, "folderze danych", dane + "/c.pdf"},
        {"over the database", {"--pdf", dane + "/baza.db"}, {}, 1, "folderze danych", {}},
        {"a FIFO", {"--pdf", fifo}, {}, 1, "potok", {}},
        // A full disk: no file may grow past 8 blocks (4 or 8 KiB), and the write fails as on a
        // full file system instead of ending the process.
        {"a full disk",
         {"--pdf", dom + "/d.pdf", "--rok", "2027"},
         "trap '' XFSZ; ulimit -f 8",
         1,
         "d.pdf",
         dom + "/d.pdf"},
    };
    // The folder's entries; without XDG_RUNTIME_DIR Qt makes its own runtime folder in TMPDIR.
    const auto zawartosc = [this] {
        // Hidden brings in dot files, such as a temporary file beside the target, and System
        // brings in the FIFO, which a plain listing leaves out.
        QStringList l = QDir(dom).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        l.removeIf([](const QString& n) { return n.startsWith("runtime-"); });
        return l;
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        // Listed anew before each run, so a file left by one case is not blamed on the next.
        const QStringList przedTym = zawartosc();
        const Wynik w = uruchom(p.argumenty, p.przed);
        EXPECT_EQ(w.status, p.status) << w.err.toStdString();
        EXPECT_TRUE(w.err.contains(p.komunikat)) << w.err.toStdString();
        EXPECT_TRUE(w.err.startsWith("datolik: ")) << w.err.toStdString();
        // Empty for the database and the FIFO: those targets exist beforehand and must survive,
        // which is checked after the loop.
        if (!p.cel.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(p.cel));
        }
        // Nothing is left beside the target either.
        EXPECT_EQ(zawartosc(), przedTym);
    }
    // The FIFO must still be a FIFO: a print that wrote a new file and renamed it over the target
    // would have left a regular file under this name.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(test::czytajPlik(dane + "/baza.db"), baza);
    EXPECT_FALSE(QFileInfo::exists(dane + "/c.pdf"));

    // The help lists the form.
    QProcess pomoc;
    pomoc.setProcessEnvironment(test::srodowiskoProgramu(dom));
    pomoc.start(test::folderProgramu() + "datolik", {"--help"});
    ASSERT_TRUE(pomoc.waitForFinished(30000));
    EXPECT_TRUE(
        pomoc.readAllStandardOutput().contains("--pdf PLIK [--rok RRRR] [--miesiac M] [--z-okladka]"));
}

// The picture of a printed month for the README (set KT_ZRZUTY to a folder to keep it; docs/
// holds the repository's): December 2027 of a family's calendar, as pdftoppm renders the PDF.
TEST_F(DrukPdf, ZrzutStronyGrudnia) {
    {
        // The inner block closes this connection before the program is started on the same file.
        BazaDanych b(dane + "/baza.db");
        b.utrzymanieSchematu(); // as after a start of the program: Wigilia is a holiday
        struct W {
            const char *opis, *data, *rodzaj, *usun, *godzina;
        };
        const W wpisy[] = {
            {"Babcia Halina", "1948-12-02", "Urodziny", "", ""},
            {"Marysia", "1604-12-08", "Imieniny", "", ""},
            {"Czynsz i prąd", "2026-01-10", "Przypomnienie", "n01", "08:00"},
            {"Przegląd samochodu", "2027-12-11", "Przypomnienie", "tak", "10:00"},
            {"Ślub Kasi i Tomka", "2015-12-14", "Rocznice", "", ""},
            {"Dentysta – Ola", "2027-12-15", "Przypomnienie", "tak", "16:30"},
            {"Wigilia w pracy", "2027-12-17", "Przypomnienie", "tak", "18:00"},
            {"Staś", "2019-12-20", "Urodziny", "", ""},
            {"Odebrać karpia", "2027-12-23", "Przypomnienie", "tak", "09:00"},
            {"Tata (Adam)", "1604-12-24", "Imieniny", "", ""},
            {"Jan Kowalski", "1985-12-27", "Urodziny", "", ""},
            {"Sylwester u Nowaków", "2027-12-31", "Przypomnienie", "tak", "20:00"},
        };
        for (const W& w : wpisy) {
            // The date is split by formatting: "1948-12-02" gives "1948", "12" and "02", with the
            // leading zeros that the other rows use.
            const QDate d = QDate::fromString(w.data, Qt::ISODate);
            test::wstawWiersz(b, {{"opis", QString::fromUtf8(w.opis)},
                                  {"data", w.data},
                                  {"rodzaj", w.rodzaj},
                                  {"rok", d.toString("yyyy")},
                                  {"miesiac", d.toString("MM")},
                                  {"dzien", d.toString("dd")},
                                  {"usun", w.usun},
                                  {"zapas1", w.godzina},
                                  {"przyp", "tak"}});
        }
    }
    const QString pdf = dom + "/grudzien.pdf";
    // A single month gives a single page, which suits -singlefile below: pdftoppm then writes
    // druk.png without a page number in the name.
    ASSERT_EQ(uruchom({"--pdf", pdf, "--rok", "2027", "--miesiac", "12"}).status, 0);
    QString folder = qEnvironmentVariable("KT_ZRZUTY");
    if (folder.isEmpty()) folder = test::nowyFolder();
    QDir().mkpath(folder);
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "110", "-singlefile", pdf, folder + "/druk"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // A missing file has size 0 and fails here too; at 110 dots per inch the page is about 1286 x
    // 909 pixels, so a drawn month takes far more than a nearly empty picture.
    EXPECT_GT(QFileInfo(folder + "/druk.png").size(), 10000);
}

// The preview after a real start-up.
class PodgladDrukuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The preview opens on the month the calendar shows, so this date is the source of the
        // 2027 and 12 expected below.
        ZegarTestowy::ustaw(QDate(2027, 12, 15), QTime(12, 0));
        OknoGlowne::zasobnikWymuszony() = true;
        Wiadomosci::trybTestowy(true);
        // Points the update server at the local machine before the window is built, so the start
        // does not depend on a network.
        qputenv("KT_SERWER_AKTUALIZACJI", "http://127.0.0.1:9/");
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            QStringList{});
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        okno->show();
        // Key presses reach a window's shortcuts only while it is active, and activation comes
        // some time after show().
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == okno.get(); }));
    }
    void TearDown() override {
        // The window is destroyed before the environment variable, the tray setting and the clock
        // it ran with are put back.
        okno.reset();
        qunsetenv("KT_SERWER_AKTUALIZACJI");
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
    }
    std::unique_ptr<OknoGlowne> okno;
};

// Follows one preview from opening to closing. The page count shows that each choice redraws it: 1
// page for the month, 12 for the year, 13 with the cover.
TEST_F(PodgladDrukuTest, CtrlPPokazujeMiesiacAlboRokDrukujeDoPdfIZamykaSieEscape) {
    // With no widget in focus the key goes to the window itself, as sending it to a null widget
    // would not work.
    QWidget* fokus = QApplication::focusWidget() ? QApplication::focusWidget() : okno.get();
    QTest::keyClick(fokus, Qt::Key_P, Qt::ControlModifier);
    auto* podglad = okno->findChild<PodgladDruku*>();
    ASSERT_NE(podglad, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([podglad] { return QApplication::activeWindow() == podglad; }));
    ASSERT_NE(podglad->windowHandle(), nullptr);
    // The transient parent ties the preview to the main window for the window manager, and the
    // modality blocks that window while the preview is open.
    EXPECT_EQ(podglad->windowHandle()->transientParent(), okno->windowHandle());
    EXPECT_EQ(podglad->windowModality(), Qt::WindowModal);

    auto* widok = podglad->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widok, nullptr);
    EXPECT_EQ(widok->pageCount(), 1);
    EXPECT_EQ(podglad->zakres().rok, 2027);
    EXPECT_EQ(podglad->zakres().miesiac, 12);
    const QPageLayout uklad = podglad->drukarka()->pageLayout();
    EXPECT_EQ(uklad.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(uklad.pageSize().id(), QPageSize::A4);

    auto* okladka = podglad->findChild<QCheckBox*>("okladkaDruku");
    EXPECT_FALSE(okladka->isEnabled()) << "the year's page goes only with the year";
    auto* zakres = podglad->findChild<QComboBox*>("zakresDruku");
    // Index 1 is the whole year; choosing it also enables the cover box, which must be enabled
    // before it is ticked.
    zakres->setCurrentIndex(1);
    EXPECT_EQ(widok->pageCount(), 12);
    ASSERT_TRUE(okladka->isEnabled());
    okladka->setChecked(true);
    EXPECT_EQ(widok->pageCount(), 13);

    // What the print button sends to a printer, here the desktop's PDF printer.
    const QString pdf = test::nowyFolder() + "/wydruk.pdf";
    // The same printer object that feeds the preview is switched to a file, so print() sends the
    // range and cover chosen above. Both settings must be made before print().
    podglad->drukarka()->setOutputFormat(QPrinter::PdfFormat);
    podglad->drukarka()->setOutputFileName(pdf);
    widok->print();
    EXPECT_EQ(stron(pdf), 13);
    // With the cover in front, December is page 13 and not 12.
    EXPECT_TRUE(tekstStrony(pdf, 13).contains("Grudzień 2027"));

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : podglad, Qt::Key_Escape);
    // Waits until the preview is no longer among the window's children, so hiding it is not
    // enough: it must be deleted, and `podglad` must not be used after this.
    EXPECT_TRUE(QTest::qWaitFor([this] { return okno->findChild<PodgladDruku*>() == nullptr; }));
}

} // namespace
} // namespace kt
