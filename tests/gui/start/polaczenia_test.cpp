// The calendar page's commands reach the entry windows through the main window.
#include "app/tform1.h"
#include "calendar/strona_kalendarza.h"
#include "clock/zegar.h"
#include "entries/tpokazform.h"
#include "entries/wpisy.h"
#include "store/baza_danych.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kt;

namespace {

int wierszZOpisem(QTableWidget* t, const QString& opis) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->text().startsWith(opis)) return r;
    return -1;
}

TEST(PolaczeniaKalendarza, PokazIUsunDzialajaNaWybranymWpisie) {
    Wiadomosci::trybTestowy(true);
    ZegarTestowy::ustaw(QDate(2025, 6, 10), QTime(10, 0));
    Foldery f;
    f._PATH = test::folderProgramu();
    f.PathAppData = test::nowyFolder() + "/Kalendarz_Terminolik";
    Tform1 okno(f, {});
    ASSERT_EQ(okno.FormCreate(), Tform1::Start::Dalej);
    test::wstawWiersz(okno.baza(), {{"opis", "Ania \"<b>&"},
                                    {"data", "1990-06-10"},
                                    {"rodzaj", "Urodziny"},
                                    {"rok", "1990"},
                                    {"miesiac", "06"},
                                    {"dzien", "10"},
                                    {"przyp", "tak"},
                                    {"usun", ""}});
    okno.kalendarz()->PobierzDane();
    okno.kalendarz()->StringGrid1Click();
    QTableWidget* t = test::kontrolka<QTableWidget>(okno.kalendarz(), "listagrid");
    const int r = wierszZOpisem(t, "Ania");
    ASSERT_GE(r, 0);
    t->selectRow(r);

    test::kontrolka<QPushButton>(okno.kalendarz(), "BitBtnPokaz")->click();
    EXPECT_TRUE(okno.wpisy()->pokazForm().isVisible());
    okno.wpisy()->pokazForm().hide();

    Wiadomosci::odpowiedz({"Tak"});
    test::kontrolka<QPushButton>(okno.kalendarz(), "BitBtnUsun")->click();
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_TRUE(Wiadomosci::historia().back().tresc.contains("Ania &quot;&lt;b&gt;&amp;") ||
                Wiadomosci::historia().back().tresc.contains("Ania \"&lt;b&gt;&amp;"));
    EXPECT_EQ(okno.baza().wartosc("SELECT count(*) FROM zyga WHERE opis LIKE 'Ania%'").toInt(), 0);
    EXPECT_EQ(wierszZOpisem(t, "Ania"), -1);
    ZegarTestowy::reset();
}

} // namespace
