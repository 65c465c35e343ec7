// The list page inside the main window: opening it, and its show, edit and delete reaching the
// entry windows and refreshing both the list and the calendar page.
#include "app/okno_glowne.h"
#include "calendar/strona_kalendarza.h"
#include "entries/okno_szczegolow.h"
#include "entries/wpisy.h"
#include "list/model_listy.h"
#include "list/strona_listy.h"
#include "store/baza_danych.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Runs the whole main window under a clock fixed at 10 June 2025 and drives its list page with
// simulated mouse clicks. Entries go straight into the database through wpis, past both pages, so
// they show up only once a page is opened or refreshed. From there wybierz selects a row, kliknij
// presses a command, and the entry window that it opens does the work. The tests then compare the
// list's model, the calendar's table of the day and the database, which have to agree after a save
// or a delete.
class ListaWOknie : public ::testing::Test {
protected:
    void SetUp() override {
        // Test mode, the clock and zasobnikWymuszony are set before the window is built, so its
        // start-up already runs under them. An ASSERT failing in SetUp skips the test body, while
        // TearDown still runs.
        Wiadomosci::trybTestowy(true);
        ZegarTestowy::ustaw(QDate(2025, 6, 10), QTime(10, 0));
        OknoGlowne::zasobnikWymuszony() = true;
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            QStringList{});
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        okno->show();
        // Clicks are aimed at coordinates taken from laid-out widgets, so the window has to be on
        // screen before a test begins.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
    }
    void TearDown() override {
        // The window goes first, while the fixed clock and the forced zasobnikWymuszony still
        // hold. Both live outside the fixture and would otherwise carry over into the next test.
        okno.reset();
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
        Wiadomosci::trybTestowy(true);
    }

    StronaListy* strona() const { return okno->lista(); }
    template <typename T> T* el(const char* nazwa) const { return test::kontrolka<T>(strona(), nazwa); }
    QTableView* lista() const { return el<QTableView>("list"); }
    // Returns the id of the new row as text, ready to compare or to join into SQL. The date parts
    // are cut by position: "1990-06-10" gives rok 1990, miesiac 06 and dzien 10.
    QString wpis(const QString& opis, const QString& rodzaj, const QString& data, const QString& usun = {}) {
        return test::wstawWiersz(okno->baza(), {{"opis", opis},
                                                {"rodzaj", rodzaj},
                                                {"data", data},
                                                {"rok", data.left(4)},
                                                {"miesiac", data.mid(5, 2)},
                                                {"dzien", data.mid(8, 2)},
                                                {"przyp", "tak"},
                                                {"usun", usun},
                                                {"zapas1", ""}});
    }
    // Reads the model and not the painted cells, so rows scrolled out of view count too, and
    // position n of the result is row n of the list.
    QStringList kolumna(int k) const {
        QStringList l;
        for (int r = 0; r < lista()->model()->rowCount(); ++r)
            l << lista()->model()->index(r, k).data().toString();
        return l;
    }
    QString wybranyOpis() const {
        return lista()->model()->index(strona()->wybranyWiersz(), ModelListy::Opis).data().toString();
    }
    // Takes the first row whose description equals `opis` in full, so "Ania" does not find "Ania
    // Nowak". A failed ASSERT leaves only this helper and the calling test goes on. The last check
    // confirms that the click landed on the intended row.
    void wybierz(const QString& opis) {
        const int r = kolumna(ModelListy::Opis).indexOf(opis);
        ASSERT_GE(r, 0) << opis.toStdString();
        QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {},
                          lista()->visualRect(lista()->model()->index(r, ModelListy::Opis)).center());
        ASSERT_EQ(strona()->wybranyWiersz(), r);
    }
    void kliknij(const char* nazwa) { QTest::mouseClick(el<QPushButton>(nazwa), Qt::LeftButton); }
    void szukaj(const QString& tekst) {
        el<QLineEdit>("wyszukaj")->setText(tekst);
        kliknij("szukaj");
    }
    // The calendar page's table of the selected day (today).
    QStringList wpisyDnia() const {
        QStringList l;
        const auto* t = test::kontrolka<QTableWidget>(okno->kalendarz(), "listagrid");
        for (int r = 0; r < t->rowCount(); ++r)
            l << t->item(r, 0)->text();
        return l;
    }

    std::unique_ptr<OknoGlowne> okno;
};

TEST_F(ListaWOknie, KartaIPrzyciskOtwierajaListeZRegeneracja) {
    // With the movable feasts and trading Sundays deleted, finding "Boże Ciało" and "Niedziela
    // Handlowa" below proves that opening the page made them again.
    okno->baza().wykonaj("DELETE FROM zyga WHERE rodzaj2=\"ruchome\" OR rodzaj=\"niedziela handlowa\"");
    // Opens the page by its tab instead of the side button; wybranyPrzycisk has to follow all the
    // same.
    okno->karty()->setCurrentIndex(1);
    EXPECT_EQ(okno->karty()->currentWidget(), strona());
    EXPECT_EQ(okno->wybranyPrzycisk, "przyciskListy");
    EXPECT_EQ(strona()->objectName(), "lista_page");
    EXPECT_TRUE(kolumna(ModelListy::Opis).contains("Boże Ciało"));
    EXPECT_TRUE(kolumna(ModelListy::RodzajKolumna).contains("Niedziela Handlowa"));

    // A filter chosen earlier still applies when the page is opened again.
    szukaj("Boże");
    QTest::mouseClick(okno->przyciskBoczny("przyciskKalendarza"), Qt::LeftButton);
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);
    EXPECT_EQ(okno->karty()->currentWidget(), strona());
    for (const QString& opis : kolumna(ModelListy::Opis))
        EXPECT_TRUE(opis.contains("Boże")) << opis.toStdString();
}

TEST_F(ListaWOknie, PokazEdycjaIUsuniecieDzialajaNaWybranymWpisie) {
    // The three birthdays fall 0, 1 and 2 days after the fixed date, so Ola comes right after Ania
    // when the list is ordered by days left. The position check after the delete relies on this.
    wpis("Ania", "Urodziny", "1990-06-10");
    const QString ola = wpis("Ola", "Urodziny", "1991-06-11");
    wpis("Ela", "Urodziny", "1992-06-12");
    // Puts the calendar on 10 June, the day of Ania's birthday, so that the rename and the delete
    // can be seen in wpisyDnia.
    okno->kalendarz()->pokazDzisiaj();
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);

    wybierz("Ola");
    kliknij("pokaz");
    EXPECT_TRUE(okno->wpisy()->oknoSzczegolow().isVisible());
    EXPECT_EQ(okno->wpisy()->wiersz(), ola);
    okno->wpisy()->oknoSzczegolow().hide();

    wybierz("Ania");
    kliknij("edytuj");
    OknoWpisu& d = okno->wpisy()->oknoWpisu();
    ASSERT_TRUE(d.isVisible());
    auto* opis = test::kontrolka<QComboBox>(&d, "opis");
    EXPECT_EQ(opis->currentText(), "Ania");
    opis->setEditText("Ania Nowak");
    QTest::mouseClick(test::kontrolka<QPushButton>(&d, "dodajbtt"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(wybranyOpis(), "Ania Nowak"); // re-selected after the refill
    EXPECT_TRUE(wpisyDnia().contains("Ania Nowak"));
    EXPECT_FALSE(kolumna(ModelListy::Opis).contains("Ania"));

    // Delete: the row now at the same position is selected.
    wybierz("Ania Nowak");
    const int pozycja = strona()->wybranyWiersz();
    // The answer is queued before the click because the question "Usuwanie" is asked and answered
    // within that click.
    Wiadomosci::odpowiedz({"Tak"});
    kliknij("usun");
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Usuwanie");
    // The pattern covers both "Ania" and "Ania Nowak", so a row left under the old name would be
    // counted too.
    EXPECT_EQ(okno->baza().wartosc("SELECT count(*) FROM zyga WHERE opis LIKE 'Ania%'").toInt(), 0);
    EXPECT_FALSE(kolumna(ModelListy::Opis).contains("Ania Nowak"));
    EXPECT_EQ(strona()->wybranyWiersz(), pozycja);
    EXPECT_EQ(wybranyOpis(), "Ola");
    EXPECT_FALSE(wpisyDnia().contains("Ania Nowak"));
}

TEST_F(ListaWOknie, UsuniecieOstatniegoWybieraNowyOstatni) {
    for (const char* imie : {"Kasia A", "Kasia B", "Kasia C"})
        wpis(imie, "Imieniny", "1604-11-25");
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);
    szukaj("Kasia");
    ASSERT_EQ(strona()->liczbaWierszy(), 3);
    // All three entries share one date, so the test takes whichever is listed last instead of
    // assuming an order. Deleting row 2 of 0..2 leaves no row at that position, and the selection
    // has to fall back to row 1.
    wybierz(kolumna(ModelListy::Opis).last());
    Wiadomosci::odpowiedz({"Tak"});
    kliknij("usun");
    EXPECT_EQ(strona()->liczbaWierszy(), 2);
    EXPECT_EQ(strona()->wybranyWiersz(), 1);
    EXPECT_FALSE(el<QLineEdit>("wyszukaj")->text().isEmpty()); // the search stays
}

// Editing an occurrence saves its cyclic parent; the occurrences are made anew, and the list
// selects the series' row again.
TEST_F(ListaWOknie, EdycjaPowtorzeniaZaznaczaSwojaSerie) {
    // On 10 June the dates 4 May and 4 June are already past, so the one row listed for the series
    // is 4 July.
    const QString rodzic = wpis("Rata", "Przypomnienie", "2025-05-04", "n01");
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);
    szukaj("Rata");
    ASSERT_EQ(kolumna(ModelListy::Data), QStringList{"04.07.2025"});
    wybierz("Rata");
    kliknij("edytuj");
    OknoWpisu& d = okno->wpisy()->oknoWpisu();
    ASSERT_TRUE(d.isVisible());
    test::kontrolka<QComboBox>(&d, "opis")->setEditText("Rata za dom");
    QTest::mouseClick(test::kontrolka<QPushButton>(&d, "dodajbtt"), Qt::LeftButton);
    // The occurrence was opened, yet the new description is looked up under the id of the parent
    // row.
    EXPECT_EQ(okno->baza().wartosc("SELECT opis FROM zyga WHERE id=" + rodzic).toString(), "Rata za dom");
    EXPECT_EQ(wybranyOpis(), "Rata za dom");
    EXPECT_EQ(lista()->model()->index(strona()->wybranyWiersz(), ModelListy::Data).data().toString(),
              "04.07.2025");
}

TEST_F(ListaWOknie, UsuniecieWKalendarzuPokazujeListeBezFiltrow) {
    wpis("Ania", "Urodziny", "1990-06-10");
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);
    szukaj("Boże");
    ASSERT_EQ(el<QLabel>("LabelFiltr")->text(), "Filtr włączony");

    QTest::mouseClick(okno->przyciskBoczny("przyciskKalendarza"), Qt::LeftButton);
    okno->kalendarz()->pokazDzisiaj();
    auto* t = test::kontrolka<QTableWidget>(okno->kalendarz(), "listagrid");
    // The calendar's table has to hold Ania alone, since the delete below acts on row 0.
    ASSERT_EQ(wpisyDnia(), QStringList{"Ania"});
    t->selectRow(0);
    Wiadomosci::odpowiedz({"Tak"});
    QTest::mouseClick(test::kontrolka<QPushButton>(okno->kalendarz(), "BitBtnUsun"), Qt::LeftButton);
    EXPECT_TRUE(wpisyDnia().isEmpty());

    // Checked while the calendar is still in front: the delete itself clears the list's filter and
    // search, before the list is opened again.
    EXPECT_EQ(el<QLabel>("LabelFiltr")->text(), "Filtr wyłączony");
    EXPECT_TRUE(el<QLineEdit>("wyszukaj")->text().isEmpty());
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);
    EXPECT_EQ(strona()->liczbaWierszy(), okno->baza().wartosc("SELECT count(*) FROM zyga").toInt());
}

// A save made while the list is hidden reaches the list when it is shown, also without its
// side button (the page picked from the program).
TEST_F(ListaWOknie, UkrytaListaOdswiezaSiePrzyPokazaniu) {
    QTest::mouseClick(okno->przyciskBoczny("przyciskListy"), Qt::LeftButton);
    const int przed = strona()->liczbaWierszy();
    QTest::mouseClick(okno->przyciskBoczny("przyciskKalendarza"), Qt::LeftButton);
    wpis("Nowy", "Urodziny", "1990-01-02");
    // The row was inserted directly, so nothing has announced it. Emitting zapisano by hand stands
    // for a save in the entry window.
    emit okno->wpisy()->zapisano(QString(), ZrodloEdycji::Brak, 0);
    EXPECT_EQ(strona()->liczbaWierszy(), przed); // not read while hidden
    // With the tab widget's signals blocked, its currentChanged reaches nobody, so the refresh has
    // to come from the list page being shown.
    okno->karty()->blockSignals(true);
    okno->karty()->setCurrentWidget(strona());
    okno->karty()->blockSignals(false);
    EXPECT_EQ(strona()->liczbaWierszy(), przed + 1);
}

} // namespace
} // namespace kt
