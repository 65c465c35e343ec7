// The main window shell after a real start-up: first display of the calendar, page selection and
// side-button colours, the closing rule and the page "O programie".
#include "app/strona_info.h"
#include "app/tform1.h"
#include "calendar/strona_kalendarza.h"
#include "calendar/zyga_kalendarz.h"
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

// Checks the window by acting on it as a user or the desktop would and then reading its public
// state. uruchom() creates the window, runs FormCreate() and starts counting koniecProgramu, so it
// has to come first in a test that uses okno; only the scaling test does without it. Closing is
// followed through three things together: whether the window is visible, whether the tray icon is,
// and the MogeSkonczyc flag that lets the next request quit. The tray answer and the clock are
// shared between tests and are put back after each one.
const QColor kSpoczynek(0x98, 0xB8, 0xDE);
// Both hovering and selection give a side button this colour; the tests compare przycisk when they
// need to know which button is selected.
const QColor kNajechany(0x59, 0x8C, 0xCA);

class Tform1Test : public ::testing::Test {
protected:
    // Both settings come before the window exists, because start-up already shows the current
    // month and the closing rule depends on the tray.
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        Tform1::trayWymuszony() = true;
    }
    void TearDown() override {
        // Destroying the window before the two resets keeps its destructor under the same clock
        // and tray answer as the test.
        okno.reset();
        Tform1::trayWymuszony().reset();
        ZegarTestowy::reset();
    }
    // ASSERT_EQ can be used here because the helper returns void. The window is shown only for a
    // normal start; after a hidden one the test must find it as FormCreate() left it.
    void uruchom(const QStringList& argumenty = {}) {
        okno = std::make_unique<Tform1>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                        argumenty);
        ASSERT_EQ(okno->FormCreate(), Tform1::Start::Dalej);
        koniec = std::make_unique<QSignalSpy>(okno.get(), &Tform1::koniecProgramu);
        if (!okno->ukrytyStart()) okno->show();
    }
    // The pointer passing over a control: it enters it and moves on it.
    static void wejdz(QWidget* w) {
        // The Enter event goes straight to the control, so the hover colour does not depend on
        // where the real pointer is.
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(w, &e);
        QTest::mouseMove(w, w->rect().center());
    }
    static void wyjdz(QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }

    std::unique_ptr<Tform1> okno;
    // Holds one entry for each koniecProgramu sent since uruchom(), so counts add up over a test
    // and are not reset between steps.
    std::unique_ptr<QSignalSpy> koniec;
};

TEST_F(Tform1Test, PierwszyWidokKalendarza) {
    uruchom();
    EXPECT_EQ(okno->windowTitle(), "Kalendarz & Terminolik");
    EXPECT_EQ(okno->size(), QSize(986, 611));
    EXPECT_EQ(okno->page()->currentWidget(), okno->kalendarz());
    const QStringList karty = {"Kalendarz",  "Lista",          "Ustawienia", "Imieniny",
                               "Kalkulator", "Kopia zapasowa", "O programie"};
    for (int i = 0; i < karty.size(); ++i)
        EXPECT_EQ(okno->page()->tabText(i), karty[i]);

    TZygaKalendarz* grid = test::kontrolka<TZygaKalendarz>(okno->kalendarz(), "ZygaKalendarz");
    EXPECT_EQ(test::kontrolka<QSpinBox>(okno->kalendarz(), "rok_e")->value(), 2024);
    // An index from 0, not a month number: 5 stands for June.
    EXPECT_EQ(test::kontrolka<QComboBox>(okno->kalendarz(), "miesiac_e")->currentIndex(), 5);
    // Cells takes the column before the row, so the selection is passed as Col, then Row.
    EXPECT_EQ(grid->Cells(grid->Col(), grid->Row()), "15");
    // The expected corrections are scaled with the window's own dpi, so the test also passes on a
    // scaled screen: 10 and 12 become 15 and 18 at 144.
    EXPECT_EQ(grid->KorektaWidth(), Tform1::Scale(10, okno->dpi));
    EXPECT_EQ(grid->KorektaHeight(), Tform1::Scale(12, okno->dpi));
    // Ties the height to the column width, so a change to one without the other fails here. With
    // columns of 50 at 96 ppi it is 7 * 50 + 12 = 362.
    EXPECT_EQ(grid->height(), 7 * grid->ColWidth() + grid->KorektaHeight());

    EXPECT_EQ(okno->przycisk, "btn1");
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("btn1")), kNajechany);
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("btn2")), kSpoczynek);
}

// Needs no window, as Scale is static. 96 ppi is the base: 12 at 120 is 12 * 120 / 96 = 15. The
// case of 7 at 120 fixes the rounding, since 8.75 has to become 9.
TEST_F(Tform1Test, Skalowanie) {
    struct Przypadek {
        int wartosc, ppi, wynik;
    };
    for (const auto& p : {Przypadek{10, 144, 15}, Przypadek{12, 120, 15}, Przypadek{10, 96, 10},
                          Przypadek{7, 120, 9}, Przypadek{12, 144, 18}})
        EXPECT_EQ(Tform1::Scale(p.wartosc, p.ppi), p.wynik) << p.wartosc << " " << p.ppi;
}

TEST_F(Tform1Test, KartyIPrzyciskiBoczne) {
    uruchom();
    // Picking a tab acts as the page's side button.
    okno->page()->setCurrentIndex(2);
    // Index 2 is the third tab, Ustawienia. Only the tab was changed, yet the selection and both
    // button colours have to follow it.
    EXPECT_EQ(okno->przycisk, "btn3");
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("btn3")), kNajechany);
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("btn1")), kSpoczynek);

    QTest::mouseClick(okno->przyciskBoczny("BitBtnInfo"), Qt::LeftButton);
    EXPECT_EQ(okno->page()->currentWidget(), okno->TabInfo());
    EXPECT_EQ(okno->przycisk, "BitBtnInfo");

    // Hover: the selected button keeps its colour when the mouse leaves it, the others return.
    wejdz(okno->przyciskBoczny("btn4"));
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("btn4")), kNajechany);
    wyjdz(okno->przyciskBoczny("btn4"));
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("btn4")), kSpoczynek);
    // The click above left BitBtnInfo selected, so this is the case where leaving a button must
    // not bring back the resting colour.
    wejdz(okno->przyciskBoczny("BitBtnInfo"));
    wyjdz(okno->przyciskBoczny("BitBtnInfo"));
    EXPECT_EQ(Tform1::kolor(okno->przyciskBoczny("BitBtnInfo")), kNajechany);

    // Action buttons.
    auto* dzisiaj = test::kontrolka<PrzyciskKolorowy>(okno->kalendarz(), "Button1");
    EXPECT_EQ(dzisiaj->kolor(), QColor(0x8D, 0xB2, 0xE3));
    wejdz(dzisiaj);
    EXPECT_EQ(dzisiaj->kolor(), QColor(0x5E, 0x91, 0xD7));
    wyjdz(dzisiaj);
    EXPECT_EQ(dzisiaj->kolor(), QColor(0x8D, 0xB2, 0xE3));

    // The calendar's side button refreshes the shown year.
    QSignalSpy regeneracja(okno->kalendarz(), &StronaKalendarza::rokZmieniony);
    // Clicking btn1 brings the calendar forward from the info page, and a tab change counts as a
    // button press too. The count of 1 guards against one click running the refresh twice.
    QTest::mouseClick(okno->przyciskBoczny("btn1"), Qt::LeftButton);
    EXPECT_EQ(okno->page()->currentWidget(), okno->kalendarz());
    EXPECT_EQ(regeneracja.count(), 1);
}

TEST_F(Tform1Test, ZamkniecieChowaZakonczKonczy) {
    uruchom();
    okno->close();
    EXPECT_FALSE(okno->isVisible());
    EXPECT_TRUE(okno->tray()->isVisible());
    // Set by the close that hid the window; trayClick() below has to clear it, or the next close
    // would quit instead of hiding.
    EXPECT_TRUE(okno->MogeSkonczyc);
    EXPECT_EQ(koniec->count(), 0);

    // Opening from the icon brings back the shown state; the next close hides again.
    okno->trayClick();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_FALSE(okno->tray()->isVisible());
    EXPECT_FALSE(okno->MogeSkonczyc);
    okno->close();
    EXPECT_EQ(koniec->count(), 0);

    // The second close has armed the flag again, so this one trigger quits. The lookup goes by
    // object name and depends on that exact spelling.
    okno->menu()->findChild<QAction*>("Zakocz1")->trigger();
    EXPECT_EQ(koniec->count(), 1);
}

// The same menu action is triggered twice with different results. After a hidden start
// MogeSkonczyc is still false, so the first trigger sets it and the second sends koniecProgramu.
TEST_F(Tform1Test, PoUkrytymStarciePierwszeZakonczTylkoUzbraja) {
    uruchom({"/ukryj"});
    ASSERT_TRUE(okno->ukrytyStart());
    EXPECT_TRUE(okno->tray()->isVisible());
    okno->menu()->findChild<QAction*>("Zakocz1")->trigger();
    EXPECT_EQ(koniec->count(), 0);
    EXPECT_TRUE(okno->MogeSkonczyc);
    okno->menu()->findChild<QAction*>("Zakocz1")->trigger();
    EXPECT_EQ(koniec->count(), 1);
}

TEST_F(Tform1Test, WylogowanieOdrzuconeRazZOknemPokazanym) {
    uruchom();
    // The call changes state as well as answering: it returns false and hides the window, and the
    // repeated call returns true.
    EXPECT_FALSE(okno->FormCloseQuery());
    EXPECT_FALSE(okno->isVisible());
    EXPECT_TRUE(okno->FormCloseQuery());
}

TEST_F(Tform1Test, BezZasobnikaOknoSieMinimalizuje) {
    // Has to precede uruchom(), which runs the start-up with whatever answer is set by then.
    Tform1::trayWymuszony() = false;
    uruchom();
    okno->close();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(okno->isMinimized());
    EXPECT_EQ(koniec->count(), 0);

    // Restoring it from the task bar counts as opening it again.
    okno->showNormal();
    // Read straight after showNormal(), with no event loop turn between, so the flag has to be
    // cleared while the window is being restored.
    EXPECT_FALSE(okno->MogeSkonczyc);
    okno->close();
    // The close before this one only minimised the window and armed the flag, so this second close
    // in a row is the one that quits.
    okno->close();
    EXPECT_EQ(koniec->count(), 1);
}

TEST_F(Tform1Test, UkrytyStartBezZasobnikaPokazujeZminimalizowane) {
    Tform1::trayWymuszony() = false;
    uruchom({"/ukryj"});
    // Work put off during start-up gets its turn here, before the checks read the window state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(okno->isVisible());
    EXPECT_TRUE(okno->isMinimized());
}

TEST_F(Tform1Test, StronaOProgramie) {
    uruchom();
    StronaInfo* info = okno->TabInfo();
    const QString tekst = test::kontrolka<QPlainTextEdit>(info, "tekst")->toPlainText();
    EXPECT_TRUE(tekst.startsWith("Kalendarz & Terminolik\nWersja: 4.8 (29.09.2026r.) 64-bit\n\n"));
    EXPECT_TRUE(tekst.contains("SQLite"));
    EXPECT_TRUE(tekst.endsWith("Bardzo mile widziane pomysły i uwagi na temat programu."));
    // Only the schemes are checked, so an address can change without touching this test as long as
    // its kind stays the same.
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "strona")->adres().scheme(), "https");
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "android")->adres().scheme(), "https");
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email1")->adres().scheme(), "mailto");
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email2")->adres().scheme(), "mailto");

    // Brings the info page forward before the mouse steps, since the link is to be hovered and
    // clicked while on view.
    okno->BitBtnInfoClick(okno->przyciskBoczny("BitBtnInfo"));
    QSignalSpy otwarte(test::kontrolka<Odnosnik>(info, "email1"), &Odnosnik::otwarto);
    wejdz(test::kontrolka<Odnosnik>(info, "email1"));
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email1")->palette().color(QPalette::WindowText),
              QColor(0x00, 0x00, 0x80));
    EXPECT_FALSE(test::kontrolka<Odnosnik>(info, "email1")->font().underline());
    // Leaving must restore both parts of the resting look, the lighter blue and the underline;
    // hovering had changed the two together.
    wyjdz(test::kontrolka<Odnosnik>(info, "email1"));
    EXPECT_EQ(test::kontrolka<Odnosnik>(info, "email1")->palette().color(QPalette::WindowText),
              QColor(0x00, 0x00, 0xFF));
    EXPECT_TRUE(test::kontrolka<Odnosnik>(info, "email1")->font().underline());
    QTest::mouseClick(test::kontrolka<Odnosnik>(info, "email1"), Qt::LeftButton);
    ASSERT_EQ(otwarte.count(), 1);
    // at(0).at(0) is the first argument of the first signal, and it must be the link's own
    // address.
    EXPECT_EQ(otwarte.at(0).at(0).toUrl(), test::kontrolka<Odnosnik>(info, "email1")->adres());
}

} // namespace
} // namespace kt
