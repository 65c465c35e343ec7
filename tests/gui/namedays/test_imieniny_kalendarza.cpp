// The names of the selected day on the calendar page: every way of choosing a day renews them,
// base 2's table, a blank cell, and a broken base reported once per state of its file.
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "store/baza_danych.h"
#include "store/ustawienia.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kt {
namespace {

class ImieninyKalendarza : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        Wiadomosci::historia().clear();
        folder = test::nowyFolder() + QLatin1Char('/');
        // Base 1 and base 3: day d of month m reads "m/d" (base 3 "m.d"), so a label tells the day.
        for (int m = 1; m <= 12; ++m) {
            QByteArray b1 = "\r\n", b3 = "\r\n";
            for (int d = 1; d <= QDate(2024, m, 1).daysInMonth(); ++d) {
                b1 += QByteArray::number(m) + "/" + QByteArray::number(d) + "\r\n";
                b3 += QByteArray::number(m) + "." + QByteArray::number(d) + "\r\n";
            }
            test::zapiszPlik(folder + QStringLiteral("imieniny/%1.inc").arg(m), b1);
            test::zapiszPlik(folder + QStringLiteral("imieniny/moje/%1.txt").arg(m), b3);
        }
        test::zapiszPlik(folder + "imieniny/imieniny.csv",
                         "15;3;Ludwiki\r\n15;3;Ludwika Klemensa\r\n14;3;<b>Matyldy</b>\r\n");
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
        ust.bazaImienin = QStringLiteral("baza_1");
        strona = std::make_unique<StronaKalendarza>(*baza, ust, folder);
        strona->resize(820, 560);
        strona->show();
        pokaz(2024, 6);
    }
    void TearDown() override {
        strona.reset();
        baza.reset();
        ZegarTestowy::reset();
    }
    template <typename T> T* el(const char* nazwa) const { return test::kontrolka<T>(strona.get(), nazwa); }
    SiatkaMiesiaca* siatka() const { return el<SiatkaMiesiaca>("ZygaKalendarz"); }
    void pokaz(int rok, int miesiac) {
        el<QSpinBox>("rok_e")->setValue(rok);
        el<QComboBox>("miesiac_e")->setCurrentIndex(miesiac - 1);
        emit el<QComboBox>("miesiac_e")->activated(miesiac - 1);
    }
    void kliknij(int dzien) {
        int c = 0, r = 0;
        ASSERT_TRUE(siatka()->znajdzKomorke(QString::number(dzien), &c, &r));
        QTest::mouseClick(siatka(), Qt::LeftButton, {}, siatka()->prostokatKomorki(c, r).center());
    }
    QString imiona() const { return el<QLabel>("LabelImieniny")->text(); }
    QLabel* naglowek() const { return el<QLabel>("Labelimieninytekst"); }

    QString folder;
    Ustawienia ust;
    std::unique_ptr<BazaDanych> baza;
    std::unique_ptr<StronaKalendarza> strona;
};

TEST_F(ImieninyKalendarza, KazdaDrogaWyboruDniaOdswiezaImiona) {
    EXPECT_EQ(imiona(), "6/15");
    EXPECT_EQ(naglowek()->text(), "Imieniny obchodzi:");
    EXPECT_FALSE(naglowek()->isHidden());

    kliknij(20);
    EXPECT_EQ(imiona(), "6/20");
    QTest::mouseClick(el<QToolButton>("prawo"), Qt::LeftButton);
    EXPECT_EQ(imiona(), "7/1");
    QTest::mouseClick(el<QToolButton>("lewo"), Qt::LeftButton);
    EXPECT_EQ(imiona(), "6/15"); // today's month selects today
    pokaz(2024, 3);
    kliknij(15);
    EXPECT_EQ(imiona(), "3/15");
    el<QSpinBox>("rok_e")->setValue(2023); // the 1st of March 2023
    EXPECT_EQ(imiona(), "3/1");
    QTest::mouseClick(el<QPushButton>("przyciskDzisiaj"), Qt::LeftButton);
    EXPECT_EQ(imiona(), "6/15");

    // The base is read at every call: base 3 from its own files.
    ust.bazaImienin = QStringLiteral("baza_3");
    strona->pokazImieniny();
    EXPECT_EQ(naglowek()->text(), "Imieniny:");
    EXPECT_EQ(imiona(), "6.15");
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

TEST_F(ImieninyKalendarza, KomorkaPozaMiesiacemCzysciImionaIChowaNaglowek) {
    // June 2024 starts on a Saturday: the first cell of row 1 is blank.
    ASSERT_TRUE(siatka()->tekstKomorki(0, 1).isEmpty());
    for (const char* b : {"baza_1", "baza_3"}) {
        SCOPED_TRACE(b);
        ust.bazaImienin = QString::fromLatin1(b);
        kliknij(15);
        ASSERT_FALSE(imiona().isEmpty());
        siatka()->zaznaczKomorke(0, 1);
        strona->pokazImieniny();
        EXPECT_TRUE(imiona().isEmpty());
        EXPECT_TRUE(naglowek()->isHidden());
        kliknij(16);
        EXPECT_FALSE(naglowek()->isHidden());
    }
}

TEST_F(ImieninyKalendarza, Baza2ImionaPoPrzecinkuAOstatniWierszWygrywa) {
    ust.bazaImienin = QStringLiteral("baza_2");
    pokaz(2024, 3);
    kliknij(15);
    EXPECT_EQ(naglowek()->text(), "Imieniny:");
    EXPECT_EQ(imiona(), "Ludwika, Klemensa");
    kliknij(16); // no line for the day: empty, not the names of the 15th
    EXPECT_EQ(imiona(), "");
    kliknij(14); // a line is text, never markup
    EXPECT_EQ(el<QLabel>("LabelImieniny")->textFormat(), Qt::PlainText);
    EXPECT_EQ(imiona(), "<b>Matyldy</b>");
}

TEST_F(ImieninyKalendarza, DlugaLiniaUcietaZCaloscaWPodpowiedzi) {
    QStringList dlugie;
    for (int i = 0; i < 30; ++i)
        dlugie << QStringLiteral("Imię%1").arg(i);
    QByteArray plik = "\r\n";
    for (int d = 1; d <= 31; ++d)
        plik += (d == 2 ? dlugie.join(", ").toUtf8() : QByteArray("krótka")) + "\r\n";
    test::zapiszPlik(folder + "imieniny/1.inc", plik);
    pokaz(2024, 1);
    kliknij(2);
    QLabel* l = el<QLabel>("LabelImieniny");
    EXPECT_TRUE(imiona().endsWith("…")) << qPrintable(imiona());
    EXPECT_TRUE(dlugie.join(", ").startsWith(imiona().chopped(1)));
    EXPECT_LE(l->fontMetrics().horizontalAdvance(imiona()), l->width());
    EXPECT_EQ(l->toolTip(), dlugie.join(", "));
    kliknij(3);
    EXPECT_EQ(imiona(), "krótka");
    EXPECT_TRUE(l->toolTip().isEmpty());
}

TEST_F(ImieninyKalendarza, ZepsutaBazaZglaszanaRazNaStanPliku) {
    QFile::remove(folder + "imieniny/4.inc");
    pokaz(2024, 3);
    kliknij(31);
    pokaz(2024, 4);
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia()[0].tytul, "Imieniny");
    EXPECT_TRUE(Wiadomosci::historia()[0].tresc.contains("imieniny/4.inc"));
    EXPECT_EQ(imiona(), "") << "never the names of 31 March under an April day";
    // The program goes on; further days of the same missing file say nothing more.
    kliknij(2);
    kliknij(3);
    EXPECT_EQ(strona->wybranaData(), QDate(2024, 4, 3));
    EXPECT_EQ(Wiadomosci::historia().size(), 1u);

    // A month file too short for the day: its own message; a file that changes is reported again.
    test::zapiszPlik(folder + "imieniny/4.inc", "\r\n4/1\r\n4/2\r\n");
    kliknij(2);
    EXPECT_EQ(imiona(), "4/2");
    kliknij(3);
    ASSERT_EQ(Wiadomosci::historia().size(), 2u);
    EXPECT_TRUE(Wiadomosci::historia()[1].tresc.contains("imieniny/4.inc"));
    kliknij(3);
    EXPECT_EQ(Wiadomosci::historia().size(), 2u);
    test::zapiszPlik(folder + "imieniny/4.inc", "\r\n4/1\r\n");
    kliknij(3);
    EXPECT_EQ(Wiadomosci::historia().size(), 3u);

    // A base whose folder is gone: one message, not one for every month shown.
    QDir(folder + "imieniny/moje").removeRecursively();
    ust.bazaImienin = QStringLiteral("baza_3");
    for (int m : {5, 6, 7}) {
        pokaz(2024, m);
        kliknij(9);
    }
    ASSERT_EQ(Wiadomosci::historia().size(), 4u);
    EXPECT_TRUE(Wiadomosci::historia()[3].tresc.contains("imieniny/moje/5.txt"));
}

} // namespace
} // namespace kt
