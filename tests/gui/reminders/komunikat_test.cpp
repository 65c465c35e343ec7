// The reminder window on its own: kind colours as drawn, the height for few and many rows, the
// magnifier and the hand cursor, the choice not to be reminded again today. Also its picture and
// the black screen's (KT_ZRZUTY names a folder to keep them; docs/ holds the repository's).
#include "reminders/czarny_ekran.h"
#include "reminders/okno_przypomnien.h"
#include "reminders/przypomnienia.h"

#include "entries/rodzaje.h"
#include "reminders/licznik_dzienny.h"
#include "store/plik_ini.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace kt {
namespace {

const QDate D(2025, 6, 10);

// The kind and its text are passed separately because the colour follows the kind, while the text
// may carry a number or name a kind outside the vocabulary, for which r is empty.
WierszPrzypomnienia wiersz(const QString& id, std::optional<Rodzaj> r, const QString& rodzajTekst) {
    WierszPrzypomnienia w;
    w.id = id;
    w.rodzaj = r;
    w.rodzajTekst = rodzajTekst;
    // Day, weekday and date agree with D: 11 June 2025 is a Wednesday and the day after it.
    w.zaDni = "Jutro";
    w.opis = "Wpis " + id;
    w.dzienTygodnia = "Środa";
    w.data = "11.06.2025";
    return w;
}

std::vector<WierszPrzypomnienia> wiersze(int n) {
    std::vector<WierszPrzypomnienia> w;
    // Ids are 11, 22, 33 and so on, so grid row r holds id 11 * r and a row number mistaken for an
    // id would show up.
    for (int i = 1; i <= n; ++i)
        w.push_back(wiersz(QString::number(11 * i), Rodzaj::Urodziny, "Urodziny (30)"));
    return w;
}

class OknoPrzypomnienTest : public ::testing::Test {
protected:
    void SetUp() override {
        Wiadomosci::trybTestowy(true);
        ZegarTestowy::ustaw(D, QTime(10, 0));
        plik = test::nowyFolder() + "/ustawienia.ini";
    }
    void TearDown() override {
        // The window stores its choice through ini, so it goes first, while the settings object
        // still exists.
        okno.reset();
        ZegarTestowy::reset();
    }
    // The settings must be in the file before the window is built, because the constructor reads
    // the tick and its date from them. The default has the section but no keys.
    void utworz(const QByteArray& ustawienia = "[Main]\n") {
        test::zapiszPlik(plik, ustawienia);
        ini = std::make_unique<PlikIni>(plik);
        okno = std::make_unique<OknoPrzypomnien>(*ini, test::folderProgramu() + "icons/lupa.png");
    }
    QTableWidget* siatka() { return test::kontrolka<QTableWidget>(okno.get(), "StringGridKomunikat"); }
    QCheckBox* pole() { return test::kontrolka<QCheckBox>(okno.get(), "NiePokazujDzisiaj"); }
    // A missing key reads as "?", which none of the expected values equals, so it cannot pass for
    // a stored one.
    QString ustawienie(const char* klucz) { return ini->czytajTekst("Main", klucz, "?"); }
    // The point is in the viewport's coordinates, so mouse events that use it go to viewport() and
    // not to the table. The cell must have an item.
    QPoint srodek(int r, int k) { return siatka()->visualItemRect(siatka()->item(r, k)).center(); }
    // The colour drawn at the right end of a cell, clear of its text.
    QColor kolor(int r, int k) {
        // Only what is scrolled into view gets into the grabbed picture, and the events are
        // processed so that the layout and the scroll have settled first.
        siatka()->scrollToItem(siatka()->item(r, k));
        QApplication::processEvents();
        const QImage obraz = siatka()->viewport()->grab().toImage();
        const QRect c = siatka()->visualItemRect(siatka()->item(r, k));
        return obraz.pixelColor(c.right() - 3, c.top() + 4);
    }

    QString plik;
    // Declared ahead of okno: members are destroyed in reverse order, so the settings outlive the
    // window that uses them.
    std::unique_ptr<PlikIni> ini;
    std::unique_ptr<OknoPrzypomnien> okno;
};

// Builds one row for each kind in the vocabulary plus one unknown kind, then compares pixels of
// the drawn grid with the colour table.
TEST_F(OknoPrzypomnienTest, KomorkaRodzajuWKolorzeRodzaju) {
    utworz();
    std::vector<WierszPrzypomnienia> w;
    for (const OpisRodzaju& o : tabelaRodzajow()) {
        QString tekst = nazwaRodzaju(o.rodzaj);
        // The number after the name must not disturb the colour, so these two kinds get one as
        // real rows do.
        if (o.rodzaj == Rodzaj::Urodziny || o.rodzaj == Rodzaj::Rocznice) tekst += " (25)";
        w.push_back(wiersz(QString::number(w.size() + 1), o.rodzaj, tekst));
    }
    w.push_back(wiersz("99", std::nullopt, "Inny (3)"));
    okno->wypelnij(w);
    okno->pokaz(static_cast<int>(w.size()));
    ASSERT_TRUE(okno->isVisible());
    for (std::size_t i = 0; i < tabelaRodzajow().size(); ++i) {
        const Rodzaj r = tabelaRodzajow()[i].rodzaj;
        // Row 0 holds the headings, so kind i is drawn in row i + 1. The mask drops the alpha byte
        // of rgb() and leaves the plain 0xRRGGBB number that kolorRodzaju gives.
        EXPECT_EQ(kolor(static_cast<int>(i) + 1, 2).rgb() & 0xFFFFFF, kolorRodzaju(r))
            << nazwaRodzaju(r).toStdString();
    }
    // A kind outside the vocabulary and the other columns keep the grid's white; the headings take
    // no kind's colour.
    const int inny = static_cast<int>(w.size());
    for (auto [r, k] : {std::pair{inny, 2}, {1, 1}, {1, 4}})
        EXPECT_EQ(kolor(r, k), QColor(Qt::white)) << r << "," << k;
    for (const OpisRodzaju& o : tabelaRodzajow())
        EXPECT_NE(kolor(0, 2).rgb() & 0xFFFFFF, o.kolor);
    // The magnifier is drawn in the middle of each "Pokaż" cell below the headings.
    siatka()->scrollToTop();
    QApplication::processEvents();
    const QImage obraz = siatka()->viewport()->grab().toImage();
    // With an empty cell the centre would be white like the rest of the grid.
    EXPECT_NE(obraz.pixelColor(srodek(1, 6)), QColor(Qt::white));
}

// The window grows by one row height per entry up to six entries and then keeps its height. All
// sizes are measured in row heights, so the test does not depend on the font.
TEST_F(OknoPrzypomnienTest, WysokoscDlaJednegoSzesciuIDziesieciuWierszy) {
    utworz();
    auto pokaz = [&](int n) {
        okno->wypelnij(wiersze(n));
        okno->pokaz(n);
        QApplication::processEvents();
        return okno->height();
    };
    const int jeden = pokaz(1);
    const int wiersz = siatka()->rowHeight(0);
    EXPECT_FALSE(siatka()->verticalScrollBar()->isVisible());
    // One entry takes two rows with the headings, and less than a whole spare row may be left
    // under it.
    EXPECT_GE(siatka()->viewport()->height(), 2 * wiersz);
    EXPECT_LT(siatka()->viewport()->height(), 3 * wiersz);

    const int szesc = pokaz(6);
    EXPECT_FALSE(siatka()->verticalScrollBar()->isVisible());
    // Going from one entry to six adds exactly 6 - 1 = 5 rows, so nothing else in the window may
    // change height.
    EXPECT_EQ(szesc - jeden, 5 * wiersz);

    // Ten rows: the headings and six rows, the rest scrolls.
    EXPECT_EQ(pokaz(10), szesc);
    EXPECT_TRUE(siatka()->verticalScrollBar()->isVisible());
    // Integer division ignores a leftover smaller than a row: the headings and six entries make 7.
    EXPECT_EQ(siatka()->viewport()->height() / wiersz, 7);
    EXPECT_EQ(siatka()->rowCount(), 11);
    // The box stands under the grid, inside the window.
    EXPECT_GT(pole()->y(), siatka()->geometry().bottom());
    EXPECT_LE(pole()->geometry().bottom(), okno->height());
}

TEST_F(OknoPrzypomnienTest, LupaOtwieraWpisSwojegoWiersza) {
    utworz();
    okno->wypelnij(wiersze(4));
    okno->pokaz(4);
    QSignalSpy pokazane(okno.get(), &OknoPrzypomnien::pokazZadany);
    auto wybranoDzien = [&](int r, int k, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(siatka()->viewport(), b, {}, srodek(r, k));
    };
    wybranoDzien(3, 6);
    ASSERT_EQ(pokazane.size(), 1);
    // Row 3 has id 33. takeFirst also empties the spy, so the next click is counted from zero.
    EXPECT_EQ(pokazane.takeFirst().at(0).toString(), "33");
    // Any button; the headings and the other cells do nothing.
    wybranoDzien(2, 6, Qt::RightButton);
    ASSERT_EQ(pokazane.size(), 1);
    EXPECT_EQ(pokazane.takeFirst().at(0).toString(), "22");
    wybranoDzien(0, 6);
    wybranoDzien(3, 1);
    wybranoDzien(3, 2);
    EXPECT_TRUE(pokazane.isEmpty());

    auto kursor = [&](int r, int k) {
        // A move with no button held, as when the mouse only hovers. sendEvent delivers it at
        // once, so the cursor can be read right after.
        QMouseEvent ruch(QEvent::MouseMove, srodek(r, k), siatka()->viewport()->mapToGlobal(srodek(r, k)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(siatka()->viewport(), &ruch);
        return siatka()->viewport()->cursor().shape();
    };
    EXPECT_EQ(kursor(3, 6), Qt::PointingHandCursor);
    // Asked after the magnifier cell on purpose: the hand must turn back into an arrow when the
    // mouse leaves it.
    EXPECT_EQ(kursor(3, 1), Qt::ArrowCursor);
    EXPECT_EQ(kursor(0, 6), Qt::ArrowCursor);
}

TEST_F(OknoPrzypomnienTest, PoleNiePokazujDzisiaj) {
    // Missing keys are written with their defaults.
    utworz();
    EXPECT_FALSE(pole()->isChecked());
    EXPECT_EQ(ustawienie("NiePokazujDzisiaj"), "Nie");
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "01.01.1900");

    // Ticking stores two things together, the choice and the day it was made on; unticking puts
    // the date back to 01.01.1900.
    pole()->click();
    EXPECT_EQ(ustawienie("NiePokazujDzisiaj"), "Tak");
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "10.06.2025");
    EXPECT_EQ(okno->dataNiePokazujDzisiaj(), D);
    pole()->click();
    EXPECT_EQ(ustawienie("NiePokazujDzisiaj"), "Nie");
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "01.01.1900");
    EXPECT_EQ(okno->dataNiePokazujDzisiaj(), QDate(1900, 1, 1));

    // Restored at creation without running the handler: the stored values stay.
    const QByteArray wczoraj = "[Main]\nNiePokazujDzisData=09.06.2025\nNiePokazujDzisiaj=Tak\n";
    // The stored date is yesterday's. Had the restored tick run the handler, today's date would
    // have replaced it.
    utworz(wczoraj);
    EXPECT_TRUE(pole()->isChecked());
    EXPECT_EQ(okno->dataNiePokazujDzisiaj(), D.addDays(-1));
    // The whole file is compared byte by byte, so even a rewrite with the keys in another order
    // would fail. Both keys are present, so no defaults are added either.
    EXPECT_EQ(test::czytajPlik(plik), wczoraj);
    // Unticked by the check of a later day: the handler stores the cleared choice.
    okno->odznaczNiePokazujDzisiaj();
    EXPECT_EQ(ustawienie("NiePokazujDzisiaj"), "Nie");
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "01.01.1900");

    // A date that cannot be read counts as 1 January 1900.
    utworz("[Main]\nNiePokazujDzisData=jutro\nNiePokazujDzisiaj=Tak\n");
    EXPECT_EQ(okno->dataNiePokazujDzisiaj(), QDate(1900, 1, 1));
    // The fallback date is used only in memory; the unreadable text stays in the settings.
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "jutro");
}

// Closing hides the window and keeps its rows, the headings and two entries making 3, and it
// writes nothing to the settings.
TEST_F(OknoPrzypomnienTest, ZamkniecieTylkoUkrywa) {
    utworz();
    okno->wypelnij(wiersze(2));
    okno->pokaz(2);
    const QByteArray przed = test::czytajPlik(plik);
    EXPECT_TRUE(okno->close());
    EXPECT_FALSE(okno->isVisible());
    EXPECT_EQ(siatka()->rowCount(), 3);
    EXPECT_EQ(test::czytajPlik(plik), przed);
}

// ---- Pictures ----

void zapiszObraz(QWidget& okno, const QString& nazwa) {
    QApplication::processEvents();
    const QPixmap obraz = okno.grab();
    ASSERT_FALSE(obraz.isNull());
    QString folder = qEnvironmentVariable("KT_ZRZUTY");
    // Without the variable the picture goes to a new test folder, so saving is still exercised on
    // every run.
    if (folder.isEmpty()) folder = test::nowyFolder();
    QDir().mkpath(folder);
    EXPECT_TRUE(obraz.save(folder + "/" + nazwa, "PNG"));
}

TEST_F(OknoPrzypomnienTest, Zrzuty) {
    utworz();
    const QDateTime teraz(D, QTime(9, 5));
    int id = 100;
    // Fills a query row and passes it through wierszPrzypomnienia, so the picture shows the texts
    // the program itself makes. The days left are given by hand and must match the date: 29 June
    // is 19 days after 10 June.
    auto w = [&](const QString& opis, const QString& rodzaj, const QDate& data, int dni,
                 const QString& usun = {}, const QString& uwagi = {}, const QString& godzina = {}) {
        WierszZapytania z;
        z.id = ++id;
        z.opis = opis;
        z.opis2 = uwagi;
        z.data = data.toString(Qt::ISODate);
        z.rodzaj = rodzaj;
        z.miesiac = data.toString("MM");
        z.dzien = data.toString("dd");
        z.usun = usun;
        z.zapas1 = godzina;
        z.dni = dni;
        // Difference of years only: 2025 - 1990 = 35 for the birthday and 2025 - 2015 = 10 for the
        // wedding.
        z.rocznica = D.year() - data.year();
        return wierszPrzypomnienia(z, teraz);
    };
    // Seven entries, one more than fit without scrolling, ordered by the days left.
    const std::vector<WierszPrzypomnienia> wiersze = {
        w("Wizyta u dentysty", "Przypomnienie", QDate(2025, 6, 10), 0, "tak", "Gabinet 4", "09:30"),
        w("Małgorzaty, Bogumiła", "Imieniny", QDate(2025, 6, 10), 0),
        w("Ola Nowak", "Urodziny", QDate(1990, 6, 11), 1, "", "Lubi storczyki"),
        w("Ślub Ani i Tomka", "Rocznice", QDate(2015, 6, 14), 4),
        w("Boże Ciało", "swieto", QDate(2025, 6, 19), 9),
        w("Dzień Ojca", "wazny", QDate(2025, 6, 23), 13),
        w("Niedziela handlowa", "niedziela handlowa", QDate(2025, 6, 29), 19),
    };
    okno->wypelnij(wiersze);
    okno->setWindowTitle(tytulPrzypomnienia(teraz, kPowodGodzinyUzytkownika, 2, 3));
    okno->pokaz(static_cast<int>(wiersze.size()));
    zapiszObraz(*okno, "przypomnienia.png");

    CzarnyEkran czarny;
    czarny.pokaz("Godzina: 13:00");
    zapiszObraz(czarny, "czarny_ekran.png");
}

} // namespace
} // namespace kt

namespace kt {
namespace {

// A row of the reminder window: Enter and a double-click show the entry, Delete asks to delete it;
// the headings do nothing.
TEST_F(OknoPrzypomnienTest, EnterDwuklikIDeleteNaWierszu) {
    utworz();
    okno->wypelnij(wiersze(3));
    okno->pokaz(3);
    // Signals named by text are looked up at run time, so a missing one gives an invalid spy
    // instead of a build error; the check below turns that into a clear failure.
    QSignalSpy pokazane(okno.get(), SIGNAL(pokazZadany(QString)));
    QSignalSpy usuwane(okno.get(), SIGNAL(usunZadany(QString)));
    ASSERT_TRUE(usuwane.isValid()) << "the window asks to delete a row";
    QTableWidget* g = siatka();
    g->setFocus();
    // The keys act on the current row, so it is set before they are pressed. The headings count as
    // row 0, making this the second entry.
    g->setCurrentCell(2, 1);
    QTest::keyClick(g, Qt::Key_Return);
    ASSERT_EQ(pokazane.count(), 1);
    EXPECT_EQ(pokazane.at(0).at(0).toString(), okno->idWiersza(2));

    // A double-click as the system delivers it: a click, then the second press as a double-click.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, srodek(3, 1));
    // Column 1 is used because a single click on the magnifier would emit the signal by itself.
    // The whole sequence may add just one signal, bringing the count from 1 to 2.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, srodek(3, 1));
    ASSERT_EQ(pokazane.count(), 2);
    EXPECT_EQ(pokazane.at(1).at(0).toString(), okno->idWiersza(3));

    // No cell is set here: the clicks above have already made row 3 current.
    QTest::keyClick(g, Qt::Key_Delete);
    ASSERT_EQ(usuwane.count(), 1);
    EXPECT_EQ(usuwane.at(0).at(0).toString(), okno->idWiersza(3));

    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClick(g, Qt::Key_Delete);
    // Both counts stay as they were, so neither key did anything on the headings.
    EXPECT_EQ(pokazane.count(), 2);
    EXPECT_EQ(usuwane.count(), 1);
}

} // namespace
} // namespace kt
