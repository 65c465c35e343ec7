// The page "Kalkulator" through its controls: start values, a few of the examples of both
// calculations (the core checks the full table), and a shift too far for the date pickers.
#include "calculator/strona_kalkulatora.h"

#include "app/okno_glowne.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace kt {
namespace {

// Differs from the start date used below, so a result that falls back to today cannot be mistaken
// for an unmoved date.
const QDate kDzis(2025, 3, 11);
const QDate kPon2Gru(2024, 12, 2); // Monday

// Each test gets a new page on a fixed day. Ticks stay as set until changed again, so within a
// test the later steps build on the earlier ones.
class StronaKalkulatoraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(kDzis);
        // The message history is shared between tests, and some of them check its exact size.
        Wiadomosci::historia().clear();
        strona = std::make_unique<StronaKalkulatora>();
        strona->resize(800, 560);
        strona->show();
    }
    void TearDown() override {
        strona.reset();
        ZegarTestowy::reset();
    }
    template <typename T> T* el(const char* nazwa) const { return test::kontrolka<T>(strona.get(), nazwa); }
    QString tekst(const char* etykieta) const { return el<QLabel>(etykieta)->text(); }
    void zaznacz(std::initializer_list<const char*> pola, bool stan) {
        for (const char* p : pola)
            el<QCheckBox>(p)->setChecked(stan);
    }
    void kliknij(const char* przycisk) { QTest::mouseClick(el<QPushButton>(przycisk), Qt::LeftButton); }
    // `operacja` is the index in the box: 0 adds the days, 1 takes them away. The result is then
    // read from "data_wynik" and the labels ending in 2.
    void przesun(const QDate& od, int operacja, int dni) {
        el<QDateEdit>("data")->setDate(od);
        el<QComboBox>("operacja")->setCurrentIndex(operacja);
        el<QSpinBox>("DodajDni")->setValue(dni);
        kliknij("oblicz2");
    }

    std::unique_ptr<StronaKalkulatora> strona;
};

TEST_F(StronaKalkulatoraTest, WartosciPoczatkowe) {
    for (const char* d : {"od_", "do_", "data", "data_wynik"})
        EXPECT_EQ(el<QDateEdit>(d)->date(), kDzis) << d;
    for (const char* c : {"licz_powszednie", "licz_soboty", "licz_niedziele", "wliczaj_powszednie",
                          "wliczaj_soboty", "wliczaj_niedziele"})
        EXPECT_TRUE(el<QCheckBox>(c)->isChecked()) << c;
    EXPECT_EQ(el<QLineEdit>("DniWynik")->text(), "0");
    EXPECT_TRUE(el<QLineEdit>("DniWynik")->isReadOnly());
    EXPECT_EQ(el<QSpinBox>("DodajDni")->value(), 0);
    EXPECT_EQ(el<QComboBox>("operacja")->currentIndex(), 0);
    EXPECT_EQ(el<QComboBox>("operacja")->itemText(1), "Odejmij dni:");
    EXPECT_EQ(tekst("powszednie"), "Dni powszednie: 0");
    EXPECT_EQ(tekst("soboty2"), "Soboty: 0");
    EXPECT_EQ(tekst("niedziele2"), "Niedziele: 0");
}

TEST_F(StronaKalkulatoraTest, LicznikDni) {
    // Only one end of the range counts: 2 to 9 December gives 7 days and not 8, namely five
    // weekdays, one Saturday and one Sunday.
    el<QDateEdit>("od_")->setDate(QDate(2024, 12, 9));
    el<QDateEdit>("do_")->setDate(kPon2Gru); // later start: the same as swapped
    kliknij("oblicz");
    EXPECT_EQ(el<QLineEdit>("DniWynik")->text(), "7");
    EXPECT_EQ(tekst("powszednie"), "Dni powszednie: 5");
    EXPECT_EQ(tekst("soboty"), "Soboty: 1");
    EXPECT_EQ(tekst("niedziele"), "Niedziele: 1");

    // Only Saturdays are left: between 2 and 30 December they are the 7th, 14th, 21st and 28th, so
    // 4. The unticked kinds show 0.
    zaznacz({"licz_powszednie", "licz_niedziele"}, false);
    el<QDateEdit>("od_")->setDate(kPon2Gru);
    el<QDateEdit>("do_")->setDate(kPon2Gru.addDays(28));
    kliknij("oblicz");
    EXPECT_EQ(el<QLineEdit>("DniWynik")->text(), "4");
    EXPECT_EQ(tekst("powszednie"), "Dni powszednie: 0");
    EXPECT_EQ(tekst("niedziele"), "Niedziele: 0");
}

TEST_F(StronaKalkulatoraTest, PrzesuniecieDaty) {
    zaznacz({"wliczaj_soboty", "wliczaj_niedziele"}, false);
    // The start day counts too: Monday 2 to Friday 6 December are the five weekdays, and the
    // result is the day after the last one. That is Saturday the 7th, though Saturdays are not
    // counted.
    przesun(kPon2Gru, 0, 5);
    EXPECT_EQ(el<QDateEdit>("data_wynik")->date(), QDate(2024, 12, 7));
    EXPECT_EQ(tekst("powszednie2"), "Dni powszednie: 5");
    EXPECT_EQ(tekst("soboty2"), "Soboty: 0");

    // Going back, Monday the 2nd is itself the one counted day, so the result is Sunday the 1st
    // and not the Friday before.
    przesun(kPon2Gru, 1, 1); // "Odejmij dni:"
    EXPECT_EQ(el<QDateEdit>("data_wynik")->date(), QDate(2024, 12, 1));

    // A negative number counts no days and leaves the start date as the result; it does not turn
    // the direction round.
    przesun(kPon2Gru, 0, -3);
    EXPECT_EQ(el<QDateEdit>("data_wynik")->date(), kPon2Gru);
    EXPECT_EQ(tekst("powszednie2"), "Dni powszednie: 0");

    // Saturdays and Sundays are still unticked from above, so now no kind is left to count.
    zaznacz({"wliczaj_powszednie"}, false); // nothing ticked: today
    przesun(kPon2Gru, 0, 5);
    EXPECT_EQ(el<QDateEdit>("data_wynik")->date(), kDzis);
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

TEST_F(StronaKalkulatoraTest, OgromnaLiczbaDniBezZawieszeniaIPozaZakresemOdmowa) {
    // Any number the box takes answers at once; a result past 9999 is refused, not clipped.
    zaznacz({"wliczaj_powszednie", "wliczaj_soboty"}, false);
    EXPECT_EQ(el<QSpinBox>("DodajDni")->maximum(), std::numeric_limits<int>::max());
    // With Sundays alone the five counted days are 8, 15, 22 and 29 December and 5 January. This
    // gives a known result that the refusals below must leave standing.
    przesun(kPon2Gru, 0, 5);
    const QDate przed = el<QDateEdit>("data_wynik")->date();
    // Each counted day takes a week here, so the largest int leads some 41 million years away, in
    // either direction.
    przesun(kPon2Gru, 0, std::numeric_limits<int>::max());
    przesun(kPon2Gru, 1, std::numeric_limits<int>::max());
    ASSERT_EQ(Wiadomosci::historia().size(), 2u);
    EXPECT_EQ(Wiadomosci::historia()[0].tytul, "Kalkulator");
    EXPECT_EQ(el<QDateEdit>("data_wynik")->date(), przed);
    // The label still shows the count of the accepted run, so a refusal touches neither the date
    // nor the counts.
    EXPECT_EQ(tekst("niedziele2"), "Niedziele: 5");

    // The far end that still fits: every kind ticked, up to 31 December 9999.
    zaznacz({"wliczaj_powszednie", "wliczaj_soboty"}, true);
    // With every kind ticked each day counts, so the shift equals the plain distance in days:
    // 2921939, which fits an int.
    przesun(QDate(2000, 1, 1), 0, int(QDate(2000, 1, 1).daysTo(QDate(9999, 12, 31))));
    EXPECT_EQ(el<QDateEdit>("data_wynik")->date(), QDate(9999, 12, 31));
    // Still the two refusals from above, so the last valid day brought no third.
    EXPECT_EQ(Wiadomosci::historia().size(), 2u);
}

// The page in the main window after both calculations (KT_ZRZUTY=docs keeps the picture).
TEST(StronaKalkulatoraZrzut, PoObuObliczeniach) {
    ZegarTestowy::ustaw(kDzis);
    OknoGlowne::zasobnikWymuszony() = true;
    OknoGlowne okno(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"}, QStringList{});
    ASSERT_EQ(okno.uruchom(), OknoGlowne::Start::Dalej);
    okno.show();
    okno.pokazStroneKalkulatora(nullptr);
    StronaKalkulatora* k = okno.kalkulator();
    test::kontrolka<QDateEdit>(k, "od_")->setDate(kPon2Gru);
    test::kontrolka<QDateEdit>(k, "do_")->setDate(QDate(2024, 12, 24));
    QTest::mouseClick(test::kontrolka<QPushButton>(k, "oblicz"), Qt::LeftButton);
    test::kontrolka<QDateEdit>(k, "data")->setDate(kPon2Gru);
    test::kontrolka<QSpinBox>(k, "DodajDni")->setValue(30);
    test::kontrolka<QCheckBox>(k, "wliczaj_niedziele")->setChecked(false);
    QTest::mouseClick(test::kontrolka<QPushButton>(k, "oblicz2"), Qt::LeftButton);
    // From 2 to 24 December with all kinds ticked: 22 days, again with one end left out.
    EXPECT_EQ(test::kontrolka<QLineEdit>(k, "DniWynik")->text(), "22");
    // Lets waiting layout and paint events run, so the picture shows the page after both
    // calculations.
    QApplication::processEvents();
    QString folder = qEnvironmentVariable("KT_ZRZUTY");
    // Without the variable the picture goes to a new temporary folder, so an ordinary run leaves
    // kept pictures alone.
    if (folder.isEmpty()) folder = test::nowyFolder();
    QDir().mkpath(folder);
    EXPECT_TRUE(okno.zapiszZrzut(folder + "/kalkulator.png"));
    OknoGlowne::zasobnikWymuszony().reset();
    ZegarTestowy::reset();
}

} // namespace
} // namespace kt
