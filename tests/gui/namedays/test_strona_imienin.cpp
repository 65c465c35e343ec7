// The page "Imieniny" through its controls: the search over the chosen base, "Dodaj" opening the
// add dialog for a name day, and in the whole main window the settings' base moving the search
// choice and the calendar's names. The bases here are small hand-written ones.
#include "namedays/strona_imienin.h"

#include "../entries/wpisy_fixture.h"
#include "app/okno_glowne.h"
#include "calendar/strona_kalendarza.h"
#include "settings/strona_ustawien.h"
#include "store/pliki_tekstowe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace kt {
namespace {

// A program folder whose base 1 holds Tomasz on 24 June and 21 December, Łukasz on 18 October
// and Maria on 3 May; base 2 holds one line for 21 December.
QString folderZBazami() {
    const QString folder = test::nowyFolder() + QLatin1Char('/');
    // Keyed by month, then day: {6, 24} is 24 June. The days absent from this map get a filler
    // such as "Imie7", which matches none of the names searched for.
    const QMap<QPair<int, int>, QByteArray> imiona = {
        {{6, 24}, "Jan, Tomasz"}, {{12, 21}, "Tomasz, Piotr"}, {{10, 18}, "Łukasz"}, {{5, 3}, "Maria"}};
    for (int m = 1; m <= 12; ++m) {
        QByteArray t = "\r\n";
        // 2024 is a leap year, so 2.inc gets a line for 29 February too.
        for (int d = 1; d <= QDate(2024, m, 1).daysInMonth(); ++d)
            t += imiona.value({m, d}, "Imie" + QByteArray::number(d)) + "\r\n";
        test::zapiszPlik(folder + QStringLiteral("imieniny/%1.inc").arg(m), t);
    }
    // Base 2 is one file for the whole year, each line holding day;month;names, with the names in
    // the genitive and parted by spaces.
    test::zapiszPlik(folder + "imieniny/imieniny.csv", "21;12;Tomasza Piotra\r\n");
    return folder;
}

// Puts the page alone, without the main window, on top of the entry dialogs of OknaWpisow. The
// page only emits a request for a name day; the connection made in SetUp hands it to Wpisy, which
// opens the dialog that the tests then inspect.
class StronaImieninTest : public test::OknaWpisow {
protected:
    void SetUp() override {
        test::OknaWpisow::SetUp();
        // The history is shared by the tests of the process, and the checks below count its
        // messages exactly.
        Wiadomosci::historia().clear();
        bazy.folderProgramu = folderZBazami();
        // Set before the page is built, since the page takes its initial search choice from this
        // setting.
        ust.bazaImienin = QStringLiteral("baza_1");
        strona = std::make_unique<StronaImienin>(bazy, ust);
        QObject::connect(strona.get(), &StronaImienin::dodajImienineZadane, wpisy.get(),
                         &Wpisy::dodajImieniny);
        strona->resize(800, 560);
        strona->show();
    }
    void TearDown() override {
        // The page goes first, while the objects of the base fixture that its signal is connected
        // to still exist.
        strona.reset();
        test::OknaWpisow::TearDown();
    }
    template <typename T> T* s(const char* nazwa) { return test::kontrolka<T>(strona.get(), nazwa); }
    // Replaces the whole text, so a second search in one test does not append to the first name.
    // It starts no search: the caller presses Return or clicks the search button.
    void wpisz(const QString& imie) {
        // Typed as the user types it; QTest's key clicks know no Polish letters.
        s<QLineEdit>("WpiszImie")->clear();
        s<QLineEdit>("WpiszImie")->insert(imie);
    }
    QStringList wyniki() {
        QStringList l;
        for (int i = 0; i < s<QListWidget>("listaImieniny")->count(); ++i)
            l << s<QListWidget>("listaImieniny")->item(i)->text();
        return l;
    }
    bool dodajWlaczone() { return s<QPushButton>("BitBtnDodajImie")->isEnabled(); }

    Foldery bazy;
    Ustawienia ust;
    std::unique_ptr<StronaImienin> strona;
};

// "Dodaj" follows the results and not the typed text: it stays off while a name is only typed,
// goes on once a search has found a day, and goes off again as soon as the box is emptied.
TEST_F(StronaImieninTest, SzukaBezWielkosciLiterTakzePolskichIWlaczaDodaj) {
    EXPECT_TRUE(s<QRadioButton>("szukaj_baza1")->isChecked()); // the base of the setting
    EXPECT_EQ(s<QRadioButton>("szukaj_baza1")->text(),
              "Szukaj w bazie 1 (wpisz imię w Mianowniku np. Tomasz, Katarzyna)");
    EXPECT_FALSE(dodajWlaczone());

    wpisz("tomasz");
    EXPECT_FALSE(dodajWlaczone()) << "a typed name without results";
    QTest::keyClick(s<QLineEdit>("WpiszImie"), Qt::Key_Return);
    EXPECT_EQ(wyniki(), (QStringList{"24 Czerwiec", "21 Grudzień"}));
    // The first result is selected without a click, so "Dodaj" has a day to work on right after
    // the search.
    EXPECT_EQ(s<QListWidget>("listaImieniny")->currentRow(), 0);
    EXPECT_TRUE(dodajWlaczone());

    // Emptying the box disables "Dodaj" at once; searching then lists nothing.
    s<QLineEdit>("WpiszImie")->clear();
    EXPECT_FALSE(dodajWlaczone());
    QTest::mouseClick(s<QPushButton>("szukajImienia"), Qt::LeftButton);
    EXPECT_TRUE(wyniki().isEmpty());
    EXPECT_FALSE(dodajWlaczone());

    // Polish letters are found in either case.
    wpisz("łukasz");
    QTest::mouseClick(s<QPushButton>("szukajImienia"), Qt::LeftButton);
    EXPECT_EQ(wyniki(), QStringList{"18 Październik"});
    EXPECT_TRUE(dodajWlaczone());

    // The search reads the base of its own buttons.
    QTest::mouseClick(s<QRadioButton>("szukaj_baza2"), Qt::LeftButton);
    wpisz("tomasza");
    QTest::mouseClick(s<QPushButton>("szukajImienia"), Qt::LeftButton);
    // "tomasza" occurs only in base 2, as base 1 has "Tomasz"; a hit here proves that the search
    // moved to the other base although the setting still says baza_1.
    EXPECT_EQ(wyniki(), QStringList{"21 Grudzień"});
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

// Follows one result into the dialog: the row "3 Maj" becomes month "Maj" and day "3", and the
// name becomes the description. No row is clicked, so this also relies on the first result being
// selected by the search.
TEST_F(StronaImieninTest, DodajOtwieraDialogImieninWybranegoDnia) {
    wpisz("Maria");
    QTest::mouseClick(s<QPushButton>("szukajImienia"), Qt::LeftButton);
    ASSERT_EQ(wyniki(), QStringList{"3 Maj"});
    QTest::mouseClick(s<QPushButton>("BitBtnDodajImie"), Qt::LeftButton);

    ASSERT_TRUE(d().isVisible());
    EXPECT_EQ(d().windowTitle(), "Dodaj");
    EXPECT_EQ(rodzaj()->count(), 1);
    EXPECT_EQ(rodzaj()->currentText(), "Imieniny");
    EXPECT_EQ(k<QComboBox>("miesiac")->currentText(), "Maj");
    EXPECT_EQ(k<QComboBox>("dzien")->currentText(), "3");
    EXPECT_EQ(opis()->currentText(), "Maria");
    // A name day is entered by month and day, so the field for a full date is hidden.
    EXPECT_TRUE(k<QDateEdit>("data")->isHidden());
    EXPECT_TRUE(k<QCheckBox>("CheckPrzypomnij")->isChecked());
    EXPECT_TRUE(dodajbtt()->isEnabled());
}

// June comes before the missing July file and does hold "Tomasz", yet the list stays empty: when
// one month cannot be read, the hits from the others are not shown either.
TEST_F(StronaImieninTest, BrakPlikuBazyToJednaWiadomoscBezWynikow) {
    QFile::remove(bazy.folderProgramu + "imieniny/7.inc");
    wpisz("Tomasz");
    QTest::mouseClick(s<QPushButton>("szukajImienia"), Qt::LeftButton);
    EXPECT_TRUE(wyniki().isEmpty());
    EXPECT_FALSE(dodajWlaczone());
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia()[0].tytul, "Szukanie imienia");
    EXPECT_TRUE(Wiadomosci::historia()[0].tresc.contains("imieniny/7.inc"));
}

// The whole window on the build's program folder and bases.
class ImieninyWOknie : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock comes before the window, because the calendar selects today's date while the
        // window starts.
        ZegarTestowy::ustaw(QDate(2024, 3, 15));
        OknoGlowne::zasobnikWymuszony() = true;
        // The data folder is new for each test, so the window starts with default settings, base 3
        // among them.
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            QStringList{});
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        okno->show();
    }
    void TearDown() override {
        // The window is destroyed while the test clock and the forced tray setting still hold;
        // only then are they put back.
        okno.reset();
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
    }
    template <typename T> T* w(const QObject* rodzic, const char* nazwa) {
        return test::kontrolka<T>(rodzic, nazwa);
    }
    QString linia(const QString& plik, int nr) {
        // An unreadable file is recorded as a failure here, and value() then returns an empty
        // string instead of reading past the end of the list.
        QStringList linie;
        EXPECT_TRUE(czytajListe(test::folderProgramu() + plik, &linie));
        return linie.value(nr);
    }

    std::unique_ptr<OknoGlowne> okno;
};

// Clicks the base buttons on the settings page and watches two other pages follow at once, without
// a restart: the search choice on the name-day page and the names on the calendar. The labels are
// fetched once, so the same widgets must change their text.
TEST_F(ImieninyWOknie, BazaZUstawienPrzestawiaSzukanieIImionaKalendarza) {
    QLabel* naglowek = w<QLabel>(okno->kalendarz(), "Labelimieninytekst");
    QLabel* imiona = w<QLabel>(okno->kalendarz(), "LabelImieniny");
    // Base 3 by default, 15 March selected at start.
    EXPECT_TRUE(w<QRadioButton>(okno->imieniny(), "szukaj_baza3")->isChecked());
    EXPECT_EQ(naglowek->text(), "Imieniny:");
    // The expected names are read from the base's own file, so editing that file does not break
    // the test.
    EXPECT_EQ(imiona->text(), linia("imieniny/moje/3.txt", 15));

    okno->pokazStroneUstawien(nullptr);
    w<QRadioButton>(okno->ustawienia(), "baza_1")->click();
    EXPECT_EQ(naglowek->text(), "Imieniny obchodzi:");
    EXPECT_EQ(imiona->text(), linia("imieniny/3.inc", 15));
    EXPECT_TRUE(w<QRadioButton>(okno->imieniny(), "szukaj_baza1")->isChecked());

    w<QRadioButton>(okno->ustawienia(), "baza_2")->click();
    EXPECT_EQ(okno->ini().czytajTekst("Main", "baza", ""), "baza_2");
    QRadioButton* szukaj2 = w<QRadioButton>(okno->imieniny(), "szukaj_baza2");
    EXPECT_TRUE(szukaj2->isChecked());
    EXPECT_EQ(szukaj2->text(), "Szukaj w bazie 2 (wpisz imię w Dopełniaczu np. Tomasza, Katarzyny)");
    EXPECT_EQ(naglowek->text(), "Imieniny:");
    // Written out in full because linia() finds a day by its line number, which base 2's lines do
    // not follow.
    EXPECT_EQ(imiona->text(), "Gościmira, Klemensa, Krzysztofa, Ludwiki");

    // "Dodaj" of the page reaches the add dialog of the window.
    okno->pokazStroneImienin(nullptr);
    QLineEdit* imie = w<QLineEdit>(okno->imieniny(), "WpiszImie");
    // Plain key clicks are enough here, as "Tomasza" has no Polish letters; the genitive suits
    // base 2, chosen above.
    QTest::keyClicks(imie, "Tomasza");
    QTest::keyClick(imie, Qt::Key_Return);
    ASSERT_GT(w<QListWidget>(okno->imieniny(), "listaImieniny")->count(), 0);
    QTest::mouseClick(w<QPushButton>(okno->imieniny(), "BitBtnDodajImie"), Qt::LeftButton);
    OknoWpisu& dialog = okno->wpisy()->oknoWpisu();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(w<QComboBox>(&dialog, "rodzaj")->currentText(), "Imieniny");
    EXPECT_EQ(w<QComboBox>(&dialog, "opis")->currentText(), "Tomasza");
    dialog.hide();
}

// The page as the user sees it, after a search (KT_ZRZUTY=docs keeps the picture).
TEST_F(ImieninyWOknie, Zrzut) {
    okno->pokazStroneImienin(nullptr);
    QLineEdit* imie = w<QLineEdit>(okno->imieniny(), "WpiszImie");
    QTest::keyClicks(imie, "Tomasza");
    QTest::keyClick(imie, Qt::Key_Return);
    ASSERT_GT(w<QListWidget>(okno->imieniny(), "listaImieniny")->count(), 1);
    // Lets pending repaints finish, so that the picture shows the results and not the page before
    // the search.
    QApplication::processEvents();
    QString folder = qEnvironmentVariable("KT_ZRZUTY");
    if (folder.isEmpty()) folder = test::nowyFolder();
    QDir().mkpath(folder);
    EXPECT_TRUE(okno->zapiszZrzut(folder + "/imieniny.png"));
}

} // namespace
} // namespace kt
