// Renders the main window on the page "Lista" to a PNG headless: entries of every kind with the
// day/month/year filter on. Set KT_ZRZUTY to a folder to keep the picture (docs/ holds the
// repository's one).
#include "app/okno_glowne.h"
#include "list/strona_listy.h"
#include "store/baza_danych.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Builds the main window under a fixed clock, writes six entries straight into its database and
// then drives the page "Lista" with mouse clicks as a user would: open the page, unfold the
// filter, choose a month, confirm. The filtered page is saved as a PNG and the picture is read
// back to compare its size with the window's. The clock and the forced tray setting are shared
// static state, so they are set before the window exists and put back after its block has ended.
TEST(ZrzutListy, StronaListyZFiltremMiesiaca) {
    Wiadomosci::trybTestowy(true);
    ZegarTestowy::ustaw(QDate(2025, 6, 10), QTime(10, 0));
    OknoGlowne::zasobnikWymuszony() = true;
    {
        OknoGlowne okno(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"}, {});
        ASSERT_EQ(okno.uruchom(), OknoGlowne::Start::Dalej);
        struct Wpis {
            const char *opis, *opis2, *rodzaj, *data, *usun, *godzina;
        };
        const Wpis wpisy[] = {
            {"Urodziny Oli", "Lubi storczyki", "Urodziny", "1990-06-17", "", ""},
            {"Imieniny Antoniego", "", "Imieniny", "1604-06-13", "", ""},
            {"Rocznica ślubu", "", "Rocznice", "2005-06-25", "", ""},
            {"Wizyta u dentysty", "Gabinet 4", "Przypomnienie", "2025-06-12", "tak", "09:30"},
            {"Rata za samochód", "", "Przypomnienie", "2025-01-20", "n01", ""},
            {"Przegląd pieca", "", "Przypomnienie", "2024-06-03", "nie", "16:00"},
        };
        for (const Wpis& w : wpisy) {
            const QString data = w.data;
            // The date goes in twice, whole and cut into parts by position: "1990-06-17" gives rok
            // "1990", miesiac "06" and dzien "17". The cuts rely on the zero-padded ISO form, so a
            // date such as "1990-6-17" in the table would yield wrong parts.
            test::wstawWiersz(okno.baza(), {{"opis", w.opis},
                                            {"opis2", w.opis2},
                                            {"rodzaj", w.rodzaj},
                                            {"data", data},
                                            {"rok", data.left(4)},
                                            {"miesiac", data.mid(5, 2)},
                                            {"dzien", data.mid(8, 2)},
                                            {"przyp", "tak"},
                                            {"usun", w.usun},
                                            {"zapas1", w.godzina},
                                            {"data_dodania", "2025-06-01 12:00:00"}});
        }
        okno.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&okno));
        QTest::mouseClick(okno.przyciskBoczny("przyciskListy"), Qt::LeftButton);
        StronaListy* strona = okno.lista();
        QTest::mouseClick(test::kontrolka<QPushButton>(strona, "pokazFiltr"), Qt::LeftButton);
        auto* miesiac = test::kontrolka<QComboBox>(strona, "ComboMiesiac");
        miesiac->setCurrentIndex(6);
        QTest::mouseClick(test::kontrolka<QPushButton>(strona, "dataZatwierdz"), Qt::LeftButton);
        // Six entries were inserted, so more than eight rows means that the list shows more than
        // one row for each of them.
        ASSERT_GT(strona->liczbaWierszy(), 8);
        QApplication::processEvents();

        QString folder = qEnvironmentVariable("KT_ZRZUTY");
        if (folder.isEmpty()) folder = test::nowyFolder();
        QDir().mkpath(folder);
        const QString plik = folder + "/lista.png";
        ASSERT_TRUE(okno.zapiszZrzut(plik));
        // QImage gives a size of 0 x 0 for a file that is missing or unreadable, so this also
        // fails when the saved PNG cannot be decoded.
        EXPECT_EQ(QImage(plik).size(), okno.size());
    }
    OknoGlowne::zasobnikWymuszony().reset();
    ZegarTestowy::reset();
}

} // namespace
} // namespace kt
