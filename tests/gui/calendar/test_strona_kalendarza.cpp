// The calendar page driven through its controls on a copy of the template database.
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "store/ustawienia.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Builds a calendar page over its own database, with today held at Saturday 15 June 2024, and
// works it through its named controls. A typical test inserts rows straight into the table, shows
// a month with pokaz(), then clicks a day. What comes back is read at three levels: the colours
// the grid holds for a day, the rows and labels of the chosen day, and in places the painted
// pixels. Rows go in before pokaz(), because showing the month is what brings them into the grid.
// Signals are watched with spies created just before the action under test.
const QColor kZolty(0xFF, 0xFF, 0x00);
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kPrzypomnienie(0xA6, 0xCA, 0xF0);
const QColor kSwieto(0xFF, 0x80, 0x80);

// Page and database are rebuilt for each test, so rows added by one test cannot colour a day in
// another. The settings object belongs to the fixture as well and can be changed while the page is
// alive.
class StronaKalendarzaTest : public ::testing::Test {
protected:
    // The clock is set before the page exists, so that the page already starts from the fixed
    // today. The page is then shown and waited for, because mouse clicks, menu visibility and the
    // screen grab need an exposed window.
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
        strona = std::make_unique<StronaKalendarza>(*baza, ust, test::folderProgramu());
        strona->resize(820, 560);
        strona->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strona.get()));
    }
    // Finds a control by its object name and type, so renaming a control in the page breaks these
    // tests at run time, not at compile time.
    template <typename T> T* el(const char* nazwa) const { return test::kontrolka<T>(strona.get(), nazwa); }
    // The page goes first because it was built on a reference to the database; the clock is
    // released last, when nothing of the page can ask it for the date.
    void TearDown() override {
        strona.reset();
        baza.reset();
        ZegarTestowy::reset();
    }

    // Inserts one row as the table stores it, past the add dialog and its checks. A name day is
    // kept under the fixed year 1604, a leap year, so 29 February fits too, while the rok column
    // keeps the year passed in: 21 May 2024 gives data 1604-05-21 and rok 2024. For reminders usun
    // tells one-time ("tak") from yearly ("nie"), and godzina lands in the column zapas1.
    void dodaj(const QString& opis, const QString& rodzaj, const QDate& data, const QString& usun = {},
               const QString& opis2 = {}, const QString& godzina = {}) {
        const QString d = rodzaj == "Imieniny" ? QStringLiteral("1604-") + data.toString("MM-dd")
                                               : data.toString("yyyy-MM-dd");
        test::wstawWiersz(*baza, {{"opis", opis},
                                  {"opis2", opis2},
                                  {"data", d},
                                  {"rodzaj", rodzaj},
                                  {"rok", data.toString("yyyy")},
                                  {"miesiac", data.toString("MM")},
                                  {"dzien", data.toString("dd")},
                                  {"przyp", "tak"},
                                  {"usun", usun},
                                  {"zapas1", godzina}});
    }

    // Shows a month as the user would: the year typed into the field, the month picked.
    void pokaz(int rok, int miesiac) {
        // The year goes in first, so that the month is picked with the new year already in the
        // field.
        el<QSpinBox>("rok_e")->setValue(rok);
        el<QComboBox>("miesiac_e")->setCurrentIndex(miesiac - 1);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand. Months count from 1 and list positions from 0: May is 5
        // here and 4 in the list.
        emit el<QComboBox>("miesiac_e")->activated(miesiac - 1);
    }
    // The colours come in stripe order without repeats, so comparing whole vectors also proves
    // that no further kind marks the day.
    QVector<QColor> kolory(int dzien) {
        return el<SiatkaMiesiaca>("ZygaKalendarz")->koloryDnia(QString::number(dzien));
    }
    // The point is in the grid's own coordinates, ready for a mouse event sent to the grid. If the
    // day is not in the shown month the expectation fails, and the point falls on the heading cell
    // 0, 0.
    QPoint srodekDnia(int dzien) {
        int c = 0, r = 0;
        EXPECT_TRUE(el<SiatkaMiesiaca>("ZygaKalendarz")->znajdzKomorke(QString::number(dzien), &c, &r));
        return el<SiatkaMiesiaca>("ZygaKalendarz")->prostokatKomorki(c, r).center();
    }
    void kliknij(int dzien) {
        QTest::mouseClick(el<SiatkaMiesiaca>("ZygaKalendarz"), Qt::LeftButton, {}, srodekDnia(dzien));
    }
    // Gives the day number as text, or an empty string when the selection stands on a blank place.
    QString wybrany() const {
        return el<SiatkaMiesiaca>("ZygaKalendarz")
            ->tekstKomorki(el<SiatkaMiesiaca>("ZygaKalendarz")->wybranaKolumna(),
                           el<SiatkaMiesiaca>("ZygaKalendarz")->wybranyWiersz());
    }
    // Reads one column of the day's table from top to bottom. The columns used here are 0 for the
    // description, 1 for the kind with its count of years, 2 for the hidden row id and 3 for the
    // hour.
    QStringList kolumna(int k) const {
        QStringList l;
        for (int r = 0; r < el<QTableWidget>("listagrid")->rowCount(); ++r)
            l << el<QTableWidget>("listagrid")->item(r, k)->text();
        return l;
    }
    // The menus keep their actions and hide those that do not apply, so the hidden ones have to be
    // left out before comparing. The order of the menu is kept and checked with it.
    QStringList widoczne(QMenu* m) const {
        QStringList l;
        for (QAction* a : m->actions())
            if (a->isVisible()) l << a->text();
        return l;
    }

    Ustawienia ust;
    std::unique_ptr<BazaDanych> baza;
    std::unique_ptr<StronaKalendarza> strona;
};

// A birthday or an anniversary counts from the year of its own date, that year included. The three
// months shown lie before the birth, in the year of birth, and after both events.
TEST_F(StronaKalendarzaTest, UrodzinyIRocznicaOdSwojegoRoku) {
    dodaj("Ala", "Urodziny", QDate(1990, 5, 14));
    dodaj("Ślub", "Rocznice", QDate(2000, 5, 14));
    dodaj("Przyszłe", "Urodziny", QDate(2030, 5, 20));
    dodaj("Ola", "Imieniny", QDate(2024, 5, 21));

    pokaz(1989, 5);
    // 14 May 1989 is Whit Sunday (grey), but no birthday yet.
    EXPECT_FALSE(kolory(14).contains(kZolty));
    pokaz(1990, 5);
    EXPECT_EQ(kolory(14), QVector<QColor>{kZolty});
    pokaz(2024, 5);
    EXPECT_EQ(kolory(14), (QVector<QColor>{kZolty, kLime}));
    // A birthday of a later year hides only itself.
    EXPECT_TRUE(kolory(20).isEmpty());
    // Name days have no starting year to respect; the row stands under 1604 and is matched by
    // month and day.
    EXPECT_EQ(kolory(21), QVector<QColor>{kAqua});
    EXPECT_FALSE(kolory(3).isEmpty()); // the fixed holiday of May 3rd

    kliknij(14);
    EXPECT_EQ(wybrany(), "14");
    EXPECT_EQ(kolumna(0), (QStringList{"Ala", "Ślub"}));
    // The number is the shown year less the year of the event: 2024 - 1990 = 34 and 2024 - 2000 =
    // 24. The kind stored as "Rocznice" is listed in the singular.
    EXPECT_EQ(kolumna(1), (QStringList{"Urodziny (34)", "Rocznica (24)"}));
    EXPECT_EQ(el<QTableWidget>("listagrid")->currentRow(), 0);
    EXPECT_FALSE(strona->wybraneId().isEmpty());
    // Column 2 carries the row id, which the page needs but the user should not see.
    EXPECT_TRUE(el<QTableWidget>("listagrid")->isColumnHidden(2));
}

// A one-time reminder shows in its own year alone, a yearly one from its first year onwards. The
// years tried are the one before, the first, the next and a distant one.
TEST_F(StronaKalendarzaTest, PrzypomnienieJednorazoweICoroczne) {
    dodaj("Raz", "Przypomnienie", QDate(2024, 3, 10), "tak");
    dodaj("Co rok", "Przypomnienie", QDate(2024, 3, 11), "nie", {}, "14:30");
    struct Przypadek {
        int rok;
        bool raz, coRok;
    };
    for (const auto& p : {Przypadek{2023, false, false}, Przypadek{2024, true, true},
                          Przypadek{2025, false, true}, Przypadek{2031, false, true}}) {
        SCOPED_TRACE(p.rok);
        pokaz(p.rok, 3);
        EXPECT_EQ(kolory(10), p.raz ? QVector<QColor>{kPrzypomnienie} : QVector<QColor>{});
        EXPECT_EQ(kolory(11), p.coRok ? QVector<QColor>{kPrzypomnienie} : QVector<QColor>{});
        kliknij(11);
        // In 2023 the yearly reminder has not begun, so the day's table has no rows and the column
        // comes back as an empty list, not as one empty text.
        EXPECT_EQ(kolumna(3), p.coRok ? QStringList{"14:30"} : QStringList{});
    }
}

// Stripes follow the order of the rows in the table, not an order of kinds: the holiday is already
// in the template, so it comes before the two rows added here.
TEST_F(StronaKalendarzaTest, TrzyRodzajeDniaWKolejnosciWierszy) {
    // May 3rd holds the template's fixed holiday; a birthday and a name day are added after it.
    dodaj("Ala", "Urodziny", QDate(1990, 5, 3), {}, "prezent");
    dodaj("Ola", "Imieniny", QDate(2024, 5, 3));
    pokaz(2024, 5);
    EXPECT_EQ(kolory(3), (QVector<QColor>{kSwieto, kZolty, kAqua}));

    // The stripes as painted.
    const QImage img = el<SiatkaMiesiaca>("ZygaKalendarz")->grab().toImage();
    int c = 0, r = 0;
    el<SiatkaMiesiaca>("ZygaKalendarz")->znajdzKomorke("3", &c, &r);
    const QRect k = el<SiatkaMiesiaca>("ZygaKalendarz")->prostokatKomorki(c, r);
    // One white pixel is left at either side of the cell, hence the 2. In a cell 43 wide a stripe
    // takes 41 / 3 = 13 pixels and the samples fall at 7, 20 and 33 from the left edge.
    const int s = (k.width() - 2) / 3;
    const QColor wKolejnosci[] = {kSwieto, kZolty, kAqua};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(img.pixelColor(k.left() + 1 + i * s + s / 2, k.top() + 4), wKolejnosci[i]);

    kliknij(3);
    // The holiday is named in the label and stays out of the table, which is why the table below
    // lists two rows for a day with three colours.
    EXPECT_EQ(el<QLabel>("stale")->text(), "Święto Narodowe Trzeciego Maja");
    // The kind's colour marks the label; its text keeps the page's readable colour.
    const QImage etykieta = el<QLabel>("stale")->grab().toImage();
    EXPECT_EQ(etykieta.pixelColor(2, etykieta.height() / 2), kSwieto);
    EXPECT_EQ(el<QLabel>("stale")->palette().color(QPalette::WindowText),
              strona->palette().color(QPalette::WindowText));
    EXPECT_TRUE(el<QLabel>("stale2")->text().isEmpty());
    // The dot follows the entry that has notes in opis2; the name day was added without any.
    EXPECT_EQ(kolumna(0), (QStringList{"Ala ●", "Ola"}));
}

// What the screen shows, not a fresh rendering: a part of the page left unpainted after a change
// keeps its old pixels here.
TEST_F(StronaKalendarzaTest, ZnacznikSwietaZnikaZeZwyklegoDnia) {
    // 22 December 2026 is a Tuesday: no holiday, no trading Sunday.
    pokaz(2026, 12);
    auto* stale = el<QLabel>("stale");
    // Pending paint events are handled first, then the pixels are taken from the screen.
    // QWidget::grab() would draw the label afresh and so hide a missed repaint. The label's
    // rectangle is mapped to the page because the picture covers the page's window.
    auto naEkranie = [&] {
        QApplication::processEvents();
        const QImage ekran = strona->screen()->grabWindow(strona->winId()).toImage();
        const QRect r(stale->mapTo(strona.get(), QPoint(0, 0)), stale->size());
        return ekran.copy(r);
    };
    auto maKolor = [](const QImage& obraz, const QColor& k) {
        for (int y = 0; y < obraz.height(); ++y)
            for (int x = 0; x < obraz.width(); ++x)
                if (obraz.pixelColor(x, y) == k) return true;
        return false;
    };
    kliknij(25);
    ASSERT_FALSE(stale->text().isEmpty());
    // Without seeing the marker on 25 December first, its absence on the 22nd would prove nothing.
    ASSERT_TRUE(maKolor(naEkranie(), kSwieto));
    kliknij(22);
    // The text is already gone at this point, so any holiday colour still found is left over on
    // the screen.
    ASSERT_TRUE(stale->text().isEmpty());
    EXPECT_FALSE(maKolor(naEkranie(), kSwieto)) << "the holiday's marker stays on a plain day";
}

TEST_F(StronaKalendarzaTest, UkryteUrodzinyNieSaZaznaczaneAniWypisywane) {
    dodaj("Ala", "Urodziny", QDate(1990, 5, 14));
    dodaj("Ola", "Imieniny", QDate(2024, 5, 14));
    // The setting is changed after the page was built, so the page has to read it when it shows
    // the month rather than keep a value from its construction.
    ust.pokazujUrodziny = kNie;
    pokaz(2024, 5);
    EXPECT_EQ(kolory(14), QVector<QColor>{kAqua});
    kliknij(14);
    EXPECT_EQ(kolumna(0), QStringList{"Ola"});
}

// The arrows carry over the turn of the year, and it is that turn, not the change of month, that
// renews the year's movable feasts and trading Sundays. The signal count is what tells the two
// apart.
TEST_F(StronaKalendarzaTest, StrzalkiZmieniajaMiesiacIRokZRegeneracja) {
    pokaz(2024, 1);
    QSignalSpy regeneracja(strona.get(), &StronaKalendarza::rokZmieniony);

    // From January 2024 back to December 2023: the month's position goes from 0 to 11 and the year
    // drops by one.
    QTest::mouseClick(el<QToolButton>("lewo"), Qt::LeftButton);
    EXPECT_EQ(el<QComboBox>("miesiac_e")->currentIndex(), 11);
    EXPECT_EQ(el<QSpinBox>("rok_e")->value(), 2023);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->miesiacPokazany(), 12);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->rokPokazany(), 2023);
    ASSERT_EQ(regeneracja.count(), 1);
    EXPECT_EQ(regeneracja.at(0).at(0).toInt(), 2023);
    // The feasts and trading Sundays in the table are now those of 2023.
    EXPECT_EQ(
        baza->wartosc("SELECT data FROM zyga WHERE opis=\"Wielkanoc\" AND rodzaj2=\"ruchome\"").toString(),
        "2023-04-09");
    EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE rodzaj=\"niedziela handlowa\" AND rok=\"2023\"")
                  .toInt(),
              7);
    // The new rows must be in the table before the grid is filled, or the month reached by the
    // arrow would lack its trading Sunday.
    EXPECT_TRUE(kolory(24).contains(QColor("#FF8040"))); // 2023-12-24, a trading Sunday

    // Within a year nothing is regenerated.
    QTest::mouseClick(el<QToolButton>("prawo"), Qt::LeftButton);
    // The first of the two clicks went from December 2023 to January 2024 and regenerated; this
    // one goes on to February and must not.
    QTest::mouseClick(el<QToolButton>("prawo"), Qt::LeftButton);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->miesiacPokazany(), 2);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->rokPokazany(), 2024);
    // One signal came from the step back into 2023 and one from the return to 2024.
    EXPECT_EQ(regeneracja.count(), 2); // only the turn of the year

    // Past 2199 the calendar moves on but generates nothing.
    pokaz(2199, 12);
    // Cleared because reaching 2199 through pokaz() may itself have been counted.
    regeneracja.clear();
    QTest::mouseClick(el<QToolButton>("prawo"), Qt::LeftButton);
    EXPECT_EQ(el<QSpinBox>("rok_e")->value(), 2200);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->rokPokazany(), 2200);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->miesiacPokazany(), 1);
    EXPECT_EQ(regeneracja.count(), 0);
    // The feasts of 2199 are still in the table: going on to 2200 neither replaces nor removes
    // them.
    EXPECT_EQ(
        baza->wartosc("SELECT rok FROM zyga WHERE opis=\"Wielkanoc\" AND rodzaj2=\"ruchome\"").toString(),
        "2199");

    // At the end of the year field's range the arrow stays put instead of turning the month alone.
    pokaz(3000, 12);
    // December 3000 would need the year 3001, which the field cannot hold. Turning the month alone
    // would jump back to January 3000.
    QTest::mouseClick(el<QToolButton>("prawo"), Qt::LeftButton);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->rokPokazany(), 3000);
    EXPECT_EQ(el<SiatkaMiesiaca>("ZygaKalendarz")->miesiacPokazany(), 12);
}

// A newly shown month selects today if it holds it, otherwise the 1st. June 2023 has the right
// month but the wrong year, so it counts as any other month.
TEST_F(StronaKalendarzaTest, WyborDnia) {
    pokaz(2024, 6);
    EXPECT_EQ(wybrany(), "15"); // today
    pokaz(2024, 7);
    EXPECT_EQ(wybrany(), "1");
    pokaz(2023, 6);
    EXPECT_EQ(wybrany(), "1");

    // Headings and blank places do not take the selection.
    kliknij(20);
    QTest::mouseClick(el<SiatkaMiesiaca>("ZygaKalendarz"), Qt::LeftButton, {},
                      el<SiatkaMiesiaca>("ZygaKalendarz")->prostokatKomorki(2, 0).center());
    // June 2023 starts on a Thursday, so three blanks and 30 days fill 33 places and end in the
    // fifth week; the sixth row is blank throughout.
    QTest::mouseClick(el<SiatkaMiesiaca>("ZygaKalendarz"), Qt::LeftButton, {},
                      el<SiatkaMiesiaca>("ZygaKalendarz")->prostokatKomorki(0, 6).center());
    EXPECT_EQ(wybrany(), "20");

    QTest::mouseClick(el<QPushButton>("przyciskDzisiaj"), Qt::LeftButton);
    EXPECT_EQ(el<QSpinBox>("rok_e")->value(), 2024);
    EXPECT_EQ(el<QComboBox>("miesiac_e")->currentIndex(), 5);
    EXPECT_EQ(wybrany(), "15");
    // The date is put together from the year, the month and the selected day, so all three must
    // have returned to today.
    EXPECT_EQ(strona->wybranaData(), QDate(2024, 6, 15));
}

TEST_F(StronaKalendarzaTest, MenuPodPrawymPrzyciskiem) {
    dodaj("Ala", "Urodziny", QDate(1990, 6, 20));
    pokaz(2024, 6);
    QMenu* menu = el<QMenu>("PopupMenuKalendarz");

    // The right button first moves the selection and then opens the menu, so the menu's offer is
    // that of the day under the pointer.
    QTest::mouseClick(el<SiatkaMiesiaca>("ZygaKalendarz"), Qt::RightButton, {}, srodekDnia(10));
    EXPECT_EQ(wybrany(), "10");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(widoczne(menu), QStringList{"Dodaj"});
    // Hidden before the next click, so that a menu left open cannot receive it or pass for a newly
    // opened one.
    menu->hide();

    QTest::mouseClick(el<SiatkaMiesiaca>("ZygaKalendarz"), Qt::RightButton, {}, srodekDnia(20));
    EXPECT_EQ(widoczne(menu), (QStringList{"Pokaż", "Dodaj", "Edytuj", "Usuń"}));
    menu->hide();

    // A heading opens nothing.
    QTest::mouseClick(el<SiatkaMiesiaca>("ZygaKalendarz"), Qt::RightButton, {},
                      el<SiatkaMiesiaca>("ZygaKalendarz")->prostokatKomorki(1, 0).center());
    EXPECT_FALSE(menu->isVisible());

    // The table's menu: a row offers all four, the empty area only "Dodaj".
    QMenu* menuTabeli = el<QMenu>("PopupMenuListaGrid");
    // The handler takes a point in the coordinates of the table's viewport, which is what
    // visualRect gives. The table still lists the 20th, as the click on a heading changed nothing.
    strona->pokazMenuWpisow(el<QTableWidget>("listagrid")
                                ->visualRect(el<QTableWidget>("listagrid")->model()->index(0, 0))
                                .center());
    EXPECT_EQ(widoczne(menuTabeli), (QStringList{"Pokaż", "Dodaj", "Edytuj", "Usuń"}));
    menuTabeli->hide();
    // With one row in the table, a point 5 pixels above the bottom edge lies below it and hits no
    // entry.
    strona->pokazMenuWpisow(QPoint(5, el<QTableWidget>("listagrid")->viewport()->height() - 5));
    EXPECT_EQ(widoczne(menuTabeli), QStringList{"Dodaj"});
    menuTabeli->hide();

    QSignalSpy dodawanie(strona.get(), &StronaKalendarza::dodajZadany);
    QTest::mouseClick(el<QPushButton>("przyciskDodaj"), Qt::LeftButton);
    EXPECT_EQ(dodawanie.count(), 1);
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// The day table answers Enter and a double-click with "Pokaż" and Delete with "Usuń".
TEST_F(StronaKalendarzaTest, EnterDwuklikIDeleteWTabeliDnia) {
    // Both rows fall on today, which pokaz() selects by itself, so the table is filled without a
    // click on the grid.
    dodaj("Ola", "Urodziny", QDate(1990, 6, 15));
    dodaj("Jan", "Imieniny", QDate(2024, 6, 15));
    pokaz(2024, 6);
    auto* tabela = el<QTableWidget>("listagrid");
    ASSERT_EQ(tabela->rowCount(), 2);
    QSignalSpy pokazane(strona.get(), &StronaKalendarza::pokazZadany);
    QSignalSpy usuwane(strona.get(), &StronaKalendarza::usunZadany);
    tabela->setFocus();
    tabela->selectRow(1);
    // The id is read from the hidden column of the second row; a signal sent for the first row
    // would carry another id and fail.
    const QString id = tabela->item(1, 2)->text();
    // Key_Enter is the key of the numeric pad; the main keyboard's key is Key_Return.
    QTest::keyClick(tabela, Qt::Key_Enter);
    ASSERT_EQ(pokazane.count(), 1);
    EXPECT_EQ(pokazane.at(0).at(0).toString(), id);

    // The current row is moved away, so the id reported below has to come from the row that was
    // double-clicked.
    tabela->selectRow(0);
    // A double-click as the system delivers it: a click, then the second press as a double-click.
    QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {},
                      tabela->visualItemRect(tabela->item(1, 0)).center());
    QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, {},
                       tabela->visualItemRect(tabela->item(1, 0)).center());
    // Two in total: one from Enter and one from the double-click. The single click before it must
    // not open anything.
    ASSERT_EQ(pokazane.count(), 2);
    EXPECT_EQ(pokazane.at(1).at(0).toString(), id);

    // Delete works on the row the double-click has just made current.
    QTest::keyClick(tabela, Qt::Key_Delete);
    ASSERT_EQ(usuwane.count(), 1);
    EXPECT_EQ(usuwane.at(0).at(0).toString(), id);
    EXPECT_EQ(usuwane.at(0).at(1).toInt(), 1);
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// Year 0100 in the year field (1000 to 3000): said, and the shown year stays.
TEST_F(StronaKalendarzaTest, RokSpozaZakresuPolaMowiOTym) {
    // Switched on before typing, so that the message can be read back from historia().
    Wiadomosci::trybTestowy(true);
    pokaz(2024, 6);
    auto* rok = el<QSpinBox>("rok_e");
    rok->setFocus();
    // The old year is selected so that the typed digits replace it instead of joining it.
    rok->selectAll();
    QTest::keyClicks(rok, "0100");
    QTest::keyClick(rok, Qt::Key_Return);
    ASSERT_FALSE(Wiadomosci::historia().empty()) << rok->text().toStdString();
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Rok");
    // The message quotes the text as typed, with its leading zero, so the text has to be taken
    // before the field returns to 2024.
    EXPECT_TRUE(Wiadomosci::historia().back().tresc.contains("<b>0100</b>"));
    EXPECT_EQ(rok->value(), 2024);
}

} // namespace
} // namespace kt
