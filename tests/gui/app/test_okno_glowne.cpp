// The main window shell after a real start-up: first display of the calendar, page selection and
// side-button colours, the closing rule and the page "O programie".
#include "app/okno_glowne.h"
#include "app/strona_info.h"
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "clock/zegar.h"
#include "wspolne/kontrolki.h"
#include "wspolne/przycisk_kolorowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Drives a real main window through direct calls, synthetic mouse events and tray menu actions,
// then reads back the state of its widgets. Each test except the scaling one goes through
// uruchom(), which builds the window, runs its start-up and attaches a spy to the quit signal. The
// forced tray answer and the test clock are static state that outlives a single test, so SetUp
// sets them and TearDown clears them. A test that needs the other tray answer has to change it
// before it calls uruchom().
const QColor kSpoczynek(0x98, 0xB8, 0xDE);
// A side button shows this colour both under the pointer and while it is the selected one, so a
// colour check alone cannot tell the two apart; wybranyPrzycisk gives the selection.
const QColor kNajechany(0x59, 0x8C, 0xCA);

class OknoGlowneTest : public ::testing::Test {
protected:
    // The fixed day decides the year, month and cell checked later. The forced tray answer keeps
    // the closing tests independent of the desktop they run on.
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        OknoGlowne::zasobnikWymuszony() = true;
    }
    void TearDown() override {
        // The window goes first, so whatever it does while being destroyed still meets the forced
        // tray answer and the fixed clock.
        okno.reset();
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
    }
    // The spy is attached only after start-up has returned Dalej, so its count starts from a
    // running program. A hidden start skips show(), which would undo the very state those tests
    // check.
    void uruchom(const QStringList& argumenty = {}) {
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            argumenty);
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        koniec = std::make_unique<QSignalSpy>(okno.get(), &OknoGlowne::koniecProgramu);
        if (!okno->ukrytyStart()) okno->show();
    }
    // The pointer passing over a control: it enters it and moves on it.
    static void wejdz(QWidget* w) {
        // sendEvent delivers the event before it returns, so a test can check the colour on its
        // next line without running the event loop.
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(w, &e);
        QTest::mouseMove(w, w->rect().center());
    }
    static void wyjdz(QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }

    std::unique_ptr<OknoGlowne> okno;
    // TearDown destroys the window before this spy; Qt drops the connection when the sender goes,
    // so that order is harmless.
    std::unique_ptr<QSignalSpy> koniec;
};

TEST_F(OknoGlowneTest, PierwszyWidokKalendarza) {
    uruchom();
    EXPECT_EQ(okno->windowTitle(), "Kalendarz & Terminolik");
    EXPECT_EQ(okno->size(), QSize(986, 611));
    EXPECT_EQ(okno->karty()->currentWidget(), okno->kalendarz());
    const QStringList karty = {"Kalendarz",  "Lista",          "Ustawienia", "Imieniny",
                               "Kalkulator", "Kopia zapasowa", "O programie"};
    for (int i = 0; i < karty.size(); ++i)
        EXPECT_EQ(okno->karty()->tabText(i), karty[i]);

    SiatkaMiesiaca* grid = test::kontrolka<SiatkaMiesiaca>(okno->kalendarz(), "ZygaKalendarz");
    EXPECT_EQ(test::kontrolka<QSpinBox>(okno->kalendarz(), "rok_e")->value(), 2024);
    // The box counts months from 0, so June, month 6, is index 5.
    EXPECT_EQ(test::kontrolka<QComboBox>(okno->kalendarz(), "miesiac_e")->currentIndex(), 5);
    // The grid is asked for its own selection first, so the check holds wherever the 15th falls in
    // the month's layout.
    EXPECT_EQ(grid->tekstKomorki(grid->wybranaKolumna(), grid->wybranyWiersz()), "15");
    EXPECT_EQ(grid->korektaSzerokosci(), OknoGlowne::skaluj(10, okno->dpi));
    EXPECT_EQ(grid->korektaWysokosci(), OknoGlowne::skaluj(12, okno->dpi));
    // The height follows from the column width: columns of 40 at 96 ppi need 7 * 40 + 12 = 292.
    EXPECT_EQ(grid->height(), 7 * grid->szerokoscKolumny() + grid->korektaWysokosci());

    EXPECT_EQ(okno->wybranyPrzycisk, "przyciskKalendarza");
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskKalendarza")), kNajechany);
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskListy")), kSpoczynek);
}

// The results are value * ppi / 96 rounded to the nearest whole number. 10 at 144 gives 15, and 96
// leaves a value unchanged. 7 at 120 is 8.75 and must give 9, where integer division would cut it
// to 8.
TEST_F(OknoGlowneTest, Skalowanie) {
    struct Przypadek {
        int wartosc, ppi, wynik;
    };
    for (const auto& p : {Przypadek{10, 144, 15}, Przypadek{12, 120, 15}, Przypadek{10, 96, 10},
                          Przypadek{7, 120, 9}, Przypadek{12, 144, 18}})
        EXPECT_EQ(OknoGlowne::skaluj(p.wartosc, p.ppi), p.wynik) << p.wartosc << " " << p.ppi;
}

TEST_F(OknoGlowneTest, KartyIPrzyciskiBoczne) {
    uruchom();
    // Picking a tab acts as the page's side button.
    okno->karty()->setCurrentIndex(2);
    EXPECT_EQ(okno->wybranyPrzycisk, "przyciskUstawien");
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskUstawien")), kNajechany);
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskKalendarza")), kSpoczynek);

    QTest::mouseClick(okno->przyciskBoczny("przyciskInfo"), Qt::LeftButton);
    EXPECT_EQ(okno->karty()->currentWidget(), okno->info());
    EXPECT_EQ(okno->wybranyPrzycisk, "przyciskInfo");

    // Hover: the selected button keeps its colour when the mouse leaves it, the others return.
    wejdz(okno->przyciskBoczny("przyciskImienin"));
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskImienin")), kNajechany);
    wyjdz(okno->przyciskBoczny("przyciskImienin"));
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskImienin")), kSpoczynek);
    // Hovering over another button did not move the selection, so przyciskInfo is still the
    // selected one from the click above.
    wejdz(okno->przyciskBoczny("przyciskInfo"));
    wyjdz(okno->przyciskBoczny("przyciskInfo"));
    EXPECT_EQ(OknoGlowne::kolorPrzycisku(okno->przyciskBoczny("przyciskInfo")), kNajechany);

    // Action buttons.
    auto* dzisiaj = test::kontrolka<PrzyciskKolorowy>(okno->kalendarz(), "przyciskDzisiaj");
    // Action buttons have their own pair of resting and hover colours, apart from the two
    // side-button constants.
    EXPECT_EQ(dzisiaj->kolor(), QColor(0x8D, 0xB2, 0xE3));
    wejdz(dzisiaj);
    EXPECT_EQ(dzisiaj->kolor(), QColor(0x5E, 0x91, 0xD7));
    wyjdz(dzisiaj);
    EXPECT_EQ(dzisiaj->kolor(), QColor(0x8D, 0xB2, 0xE3));

    // The calendar's side button refreshes the shown year.
    QSignalSpy regeneracja(okno->kalendarz(), &StronaKalendarza::rokZmieniony);
    QTest::mouseClick(okno->przyciskBoczny("przyciskKalendarza"), Qt::LeftButton);
    EXPECT_EQ(okno->karty()->currentWidget(), okno->kalendarz());
    EXPECT_EQ(regeneracja.count(), 1);
}

TEST_F(OknoGlowneTest, ZamkniecieChowaZakonczKonczy) {
    uruchom();
    okno->close();
    EXPECT_FALSE(okno->isVisible());
    EXPECT_TRUE(okno->ikonaZasobnika()->isVisible());
    // Hiding the window arms the flag, which is why a single quit from the tray menu is enough at
    // the end of this test.
    EXPECT_TRUE(okno->moznaZakonczyc);
    EXPECT_EQ(koniec->count(), 0);

    // Opening from the icon brings back the shown state; the next close hides again.
    okno->otworzZZasobnika();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_FALSE(okno->ikonaZasobnika()->isVisible());
    EXPECT_FALSE(okno->moznaZakonczyc);
    okno->close();
    EXPECT_EQ(koniec->count(), 0);

    // The action is found by its object name, so renaming it in the menu breaks this lookup. The
    // spy's count covers the whole test: 1 means that neither close() sent the signal.
    okno->menuZasobnika()->findChild<QAction*>("zakonczZZasobnika")->trigger();
    EXPECT_EQ(koniec->count(), 1);
}

// Nothing has been closed after a hidden start, so the flag is not armed yet. The first quit sends
// no signal and only sets it; the second one ends the program.
TEST_F(OknoGlowneTest, PoUkrytymStarciePierwszeZakonczTylkoUzbraja) {
    uruchom({"/ukryj"});
    ASSERT_TRUE(okno->ukrytyStart());
    EXPECT_TRUE(okno->ikonaZasobnika()->isVisible());
    okno->menuZasobnika()->findChild<QAction*>("zakonczZZasobnika")->trigger();
    EXPECT_EQ(koniec->count(), 0);
    EXPECT_TRUE(okno->moznaZakonczyc);
    okno->menuZasobnika()->findChild<QAction*>("zakonczZZasobnika")->trigger();
    EXPECT_EQ(koniec->count(), 1);
}

TEST_F(OknoGlowneTest, WylogowanieOdrzuconeRazZOknemPokazanym) {
    uruchom();
    // The first request is refused and hides the window instead; with the window hidden, the same
    // call agrees.
    EXPECT_FALSE(okno->zgodaNaZamkniecie());
    EXPECT_FALSE(okno->isVisible());
    EXPECT_TRUE(okno->zgodaNaZamkniecie());
}

TEST_F(OknoGlowneTest, BezZasobnikaOknoSieMinimalizuje) {
    // This replaces the answer given by SetUp and must come before uruchom(), so that start-up
    // already runs without a tray.
    OknoGlowne::zasobnikWymuszony() = false;
    uruchom();
    okno->close();
    // Qt counts a minimised window as visible, so both checks hold together; a hidden window would
    // fail the first one.
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(okno->isMinimized());
    EXPECT_EQ(koniec->count(), 0);

    // Restoring it from the task bar counts as opening it again.
    okno->showNormal();
    EXPECT_FALSE(okno->moznaZakonczyc);
    // Restoring cleared the flag, so it takes two closes again: the first minimises and arms, the
    // second quits. The total of 1 includes the earlier close, which sent nothing.
    okno->close();
    okno->close();
    EXPECT_EQ(koniec->count(), 1);
}

TEST_F(OknoGlowneTest, UkrytyStartBezZasobnikaPokazujeZminimalizowane) {
    OknoGlowne::zasobnikWymuszony() = false;
    uruchom({"/ukryj"});
    // Lets events queued during start-up be handled before the window state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(okno->isMinimized());
}

TEST_F(OknoGlowneTest, StronaOProgramie) {
    uruchom();
    StronaInfo* info = okno->info();
    const QString tekst = test::kontrolka<QPlainTextEdit>(info, "tekst")->toPlainText();
    // The heading is compared literally, so a new version text on the page has to be entered here
    // as well.
    EXPECT_TRUE(tekst.startsWith("Kalendarz & Terminolik\nWersja: 4.8 (29.09.2026r.) 64-bit\n\n"));
    EXPECT_TRUE(tekst.contains("SQLite"));
    EXPECT_TRUE(tekst.endsWith("Bardzo mile widziane pomysły i uwagi na temat programu."));
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "strona")->adres().scheme(), "https");
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "android")->adres().scheme(), "https");
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email1")->adres().scheme(), "mailto");
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email2")->adres().scheme(), "mailto");

    okno->pokazStroneInfo(okno->przyciskBoczny("przyciskInfo"));
    // Attached before the hover steps, so the single signal expected below also shows that
    // hovering does not open the link.
    QSignalSpy otwarte(test::kontrolka<Odnosnik>(info, "email1"), &Odnosnik::otwarto);
    wejdz(test::kontrolka<Odnosnik>(info, "email1"));
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email1")->palette().color(QPalette::WindowText),
              QColor(0x00, 0x00, 0x80));
    EXPECT_FALSE(test::kontrolka<Odnosnik>(info, "email1")->font().underline());
    wyjdz(test::kontrolka<Odnosnik>(info, "email1"));
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email1")->palette().color(QPalette::WindowText),
              QColor(0x00, 0x00, 0xFF));
    EXPECT_TRUE(test::kontrolka<Odnosnik>(info, "email1")->font().underline());
    QTest::mouseClick(test::kontrolka<Odnosnik>(info, "email1"), Qt::LeftButton);
    // ASSERT stops the test here if nothing was sent, because the next line reads the first
    // argument of the first signal.
    ASSERT_EQ(otwarte.count(), 1);
    EXPECT_EQ(otwarte.at(0).at(0).toUrl(), test::kontrolka<Odnosnik>(info, "email1")->adres());
}

} // namespace
} // namespace kt
