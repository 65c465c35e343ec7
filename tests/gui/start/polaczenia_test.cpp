// The calendar page's commands reach the entry windows through the main window.
#include "app/okno_glowne.h"
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "clock/zegar.h"
#include "entries/okno_szczegolow.h"
#include "entries/rodzaje.h"
#include "entries/wpisy.h"
#include "store/baza_danych.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kt;

namespace {

// Returns the first row whose first column begins with opis, or -1. Matching only the beginning
// lets the cell hold more text after the description. item() is null for a cell without an item,
// hence the test before text() is read.
int wierszZOpisem(QTableWidget* t, const QString& opis) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0) && t->item(r, 0)->text().startsWith(opis)) return r;
    return -1;
}

TEST(PolaczeniaKalendarza, PokazIUsunDzialajaNaWybranymWpisie) {
    Wiadomosci::trybTestowy(true);
    // The birthday below falls on 10 June, which this clock makes today. The test picks no day
    // itself, so it relies on the calendar opening on the clock's day.
    ZegarTestowy::ustaw(QDate(2025, 6, 10), QTime(10, 0));
    Foldery f;
    f.folderProgramu = test::folderProgramu();
    f.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
    OknoGlowne okno(f, {});
    ASSERT_EQ(okno.uruchom(), OknoGlowne::Start::Dalej);
    // The quote, the angle brackets and the ampersand in the name show later whether the deletion
    // question escapes it.
    test::wstawWiersz(okno.baza(), {{"opis", "Ania \"<b>&"},
                                    {"data", "1990-06-10"},
                                    {"rodzaj", "Urodziny"},
                                    {"rok", "1990"},
                                    {"miesiac", "06"},
                                    {"dzien", "10"},
                                    {"przyp", "tak"},
                                    {"usun", ""}});
    // The row went straight into the database, so the markers and the day table are read again
    // before the row is looked up.
    okno.kalendarz()->pokazZnaczniki();
    okno.kalendarz()->pokazWybranyDzien();
    QTableWidget* t = test::kontrolka<QTableWidget>(okno.kalendarz(), "listagrid");
    const int r = wierszZOpisem(t, "Ania");
    ASSERT_GE(r, 0);
    t->selectRow(r);

    test::kontrolka<QPushButton>(okno.kalendarz(), "BitBtnPokaz")->click();
    EXPECT_TRUE(okno.wpisy()->oknoSzczegolow().isVisible());
    okno.wpisy()->oknoSzczegolow().hide();

    // click() runs the connected code before it returns, so the answer to the question has to be
    // waiting beforehand.
    Wiadomosci::odpowiedz({"Tak"});
    test::kontrolka<QPushButton>(okno.kalendarz(), "BitBtnUsun")->click();
    ASSERT_FALSE(Wiadomosci::historia().empty());
    // Either form of the quote is accepted, but the angle brackets and the ampersand must be
    // escaped.
    EXPECT_TRUE(Wiadomosci::historia().back().tresc.contains("Ania &quot;&lt;b&gt;&amp;") ||
                Wiadomosci::historia().back().tresc.contains("Ania \"&lt;b&gt;&amp;"));
    EXPECT_EQ(okno.baza().wartosc("SELECT count(*) FROM zyga WHERE opis LIKE 'Ania%'").toInt(), 0);
    // The test does not refill the table itself, so the missing row shows that the deletion did.
    EXPECT_EQ(wierszZOpisem(t, "Ania"), -1);
    ZegarTestowy::reset();
}

// Every kind shows the colour of the one kind table wherever the user sees it: the month's stripe, the
// legend, the day table (personal kinds) and the details window.
TEST(PolaczeniaKalendarza, KolorKazdegoRodzajuWKazdymMiejscu) {
    Wiadomosci::trybTestowy(true);
    ZegarTestowy::ustaw(QDate(2025, 6, 10), QTime(10, 0));
    Foldery f;
    f.folderProgramu = test::folderProgramu();
    f.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
    OknoGlowne okno(f, {});
    ASSERT_EQ(okno.uruchom(), OknoGlowne::Start::Dalej);
    // Shown so that the widgets are laid out: the legend is searched by position and the day table
    // is sampled by pixel.
    okno.show();
    auto* siatka = test::kontrolka<SiatkaMiesiaca>(okno.kalendarz(), "ZygaKalendarz");
    auto* tabela = test::kontrolka<QTableWidget>(okno.kalendarz(), "listagrid");
    auto* legenda = test::kontrolka<QWidget>(okno.kalendarz(), "legenda");

    // Raised before use, so the kinds get 21, 22 and so on: a separate day for each, two digits
    // without padding, and room for ten kinds up to 30 June.
    int dzien = 20;
    for (const OpisRodzaju& o : tabelaRodzajow()) {
        SCOPED_TRACE(o.zapis);
        const QColor kolor{QRgb(o.kolor)};
        ++dzien;
        const QString data = QStringLiteral("2025-06-%1").arg(dzien);
        const QString id = test::wstawWiersz(okno.baza(), {{"opis", QStringLiteral("Wpis %1").arg(dzien)},
                                                           {"data", data},
                                                           {"rodzaj", QString::fromLatin1(o.zapis)},
                                                           {"rok", "2025"},
                                                           {"miesiac", "06"},
                                                           {"dzien", QString::number(dzien)},
                                                           {"przyp", "tak"},
                                                           {"usun", ""}});
        okno.kalendarz()->pokazZnaczniki();
        EXPECT_TRUE(siatka->koloryDnia(QString::number(dzien)).contains(kolor));

        // The legend square beside the kind's name.
        const QString nazwa = o.rodzaj == Rodzaj::NiedzielaHandlowa ? QStringLiteral("Niedziela handlowa")
                                                                    : nazwaRodzaju(o.rodzaj);
        QLabel* podpis = nullptr;
        for (QLabel* l : legenda->findChildren<QLabel*>())
            if (l->text() == nazwa) podpis = l;
        ASSERT_NE(podpis, nullptr);
        QLabel* kwadrat = nullptr;
        // Only its position ties a square to its name: a label with a picture, its top within 2
        // pixels of the name's, lying to the left. If several fit, the last in child order counts.
        for (QLabel* l : legenda->findChildren<QLabel*>())
            if (!l->pixmap().isNull() && qAbs(l->y() - podpis->y()) <= 2 && l->x() < podpis->x()) kwadrat = l;
        ASSERT_NE(kwadrat, nullptr);
        EXPECT_EQ(kwadrat->pixmap().toImage().pixelColor(8, 8), kolor);

        if (jestOsobisty(o.rodzaj)) {
            int c = 0, r = 0;
            ASSERT_TRUE(siatka->znajdzKomorke(QString::number(dzien), &c, &r));
            siatka->zaznaczKomorke(c, r);
            okno.kalendarz()->pokazWybranyDzien();
            ASSERT_EQ(tabela->rowCount(), 1);
            // visualRect answers in viewport coordinates, which match the picture grabbed from the
            // viewport. The sample is taken 4 pixels in from the right edge at half height.
            const QRect komorka = tabela->visualRect(tabela->model()->index(0, 1));
            const QImage obraz = tabela->viewport()->grab().toImage();
            EXPECT_EQ(obraz.pixelColor(komorka.right() - 4, komorka.center().y()), kolor);
        }

        okno.pokazSzczegoly(id);
        EXPECT_EQ(okno.wpisy()->oknoSzczegolow().tloRodzaju, kolor);
        EXPECT_EQ(okno.wpisy()->oknoSzczegolow().podpisRodzaju, nazwaRodzaju(o.rodzaj));
        okno.wpisy()->oknoSzczegolow().hide();
    }
    ZegarTestowy::reset();
}

} // namespace
