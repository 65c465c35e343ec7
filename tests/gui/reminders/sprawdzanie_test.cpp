// The reminder check as the window shows it: the daily limit and the manual check, the choice not
// to be reminded again today, failures of the query, settings that are not numbers.
#include "przypomnienia_fixture.h"

#include "reminders/licznik_dzienny.h"

#include <QCheckBox>

namespace kt {
namespace {

const QDate D(2025, 6, 10);

class Sprawdzanie : public test::PrzebiegPrzypomnien {
protected:
    QCheckBox* niePokazuj() { return test::kontrolka<QCheckBox>(&okno(), "NiePokazujDzisiaj"); }
    QString komorka(int r, int k) {
        const QTableWidgetItem* i = siatka()->item(r, k);
        return i ? i->text() : QString("<none>");
    }
};

TEST_F(Sprawdzanie, LimitDziennyTylkoDlaAutomatycznychSprawdzen) {
    uruchom(QDateTime(D, QTime(10, 0)));
    const QString id = wpis("Ola", "Urodziny", QDate(1990, 6, 11));
    for (int i = 1; i <= 3; ++i) {
        sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
        EXPECT_TRUE(widac()) << i;
    }
    // Row 0 the headings, then the entry with its id in the hidden column.
    EXPECT_EQ(siatka()->rowCount(), 2);
    EXPECT_EQ(komorka(0, 0), "Za dni");
    EXPECT_EQ(komorka(0, 6), "Pokaż");
    EXPECT_EQ(QStringList({komorka(1, 0), komorka(1, 1), komorka(1, 2), komorka(1, 3), komorka(1, 4)}),
              QStringList({"Jutro", "Ola", "Urodziny (35)", "Środa", "11.06.2025"}));
    EXPECT_EQ(okno().idWiersza(1), id);

    // The fourth is counted and takes down the open window, showing nothing.
    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_FALSE(widac());
    EXPECT_EQ(ustawienie("licznik"), "4");
    EXPECT_EQ(powiadomienia.size(), 3);

    p->sprawdzNaZadanie();
    EXPECT_TRUE(widac());
    EXPECT_FALSE(p->reczneSprawdzenie);
    EXPECT_EQ(okno().windowTitle(), "Kalendarz. & Terminolik - Przypomnienie 10.06.2025 - 10:00 - kliknięto "
                                    "przycisk \"Sprawdź przypomnienia\" - 4/3");
    EXPECT_EQ(ustawienie("licznik"), "4");
    ust.razy = kBezOgraniczen;
    p->sprawdzNaZadanie();
    EXPECT_TRUE(okno().windowTitle().endsWith(" - 4/bez ograniczeń"));

    // The first automatic check of a new day starts the count again.
    ZegarTestowy::ustaw(QDateTime(D.addDays(1), QTime(9, 0)));
    sprawdzAutomatycznie(kPowodZmianaDnia);
    EXPECT_EQ(ustawienie("licznik"), "1");
    EXPECT_EQ(ustawienie("data_razy"), "11.06.2025");
}

TEST_F(Sprawdzanie, NiePokazujWiecejDzisiaj) {
    uruchom(QDateTime(D, QTime(10, 0)));
    wpis("Ola", "Urodziny", QDate(1990, 6, 12));
    niePokazuj()->click();
    EXPECT_EQ(ustawienie("NiePokazujDzisiaj"), "Tak");
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "10.06.2025");

    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_FALSE(widac());
    EXPECT_EQ(ustawienie("licznik"), "1");
    // A manual check is never held back, and leaves the choice as it is.
    p->sprawdzNaZadanie();
    EXPECT_TRUE(widac());
    EXPECT_TRUE(niePokazuj()->isChecked());

    // A day later the first automatic check clears the choice and shows the window.
    ZegarTestowy::ustaw(QDateTime(D.addDays(1), QTime(8, 0)));
    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_TRUE(widac());
    EXPECT_FALSE(niePokazuj()->isChecked());
    EXPECT_EQ(ustawienie("NiePokazujDzisiaj"), "Nie");
    EXPECT_EQ(ustawienie("NiePokazujDzisData"), "01.01.1900");
}

// A failing regeneration or query: the window stays down, one message titled after the check, and
// the next check works as before.
TEST_F(Sprawdzanie, BladZapytaniaZglaszanyRazINastepneSprawdzenieDziala) {
    uruchom(QDateTime(D, QTime(10, 0)));
    wpis("Ola", "Urodziny", QDate(1990, 6, 11));
    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    ASSERT_TRUE(widac());

    baza->wykonaj("ALTER TABLE zyga RENAME TO zyga_obok");
    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_FALSE(widac());
    EXPECT_EQ(tytuly(), QStringList({"Przypomnienia"}));
    EXPECT_EQ(powiadomienia.size(), 1);

    baza->wykonaj("ALTER TABLE zyga_obok RENAME TO zyga");
    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_TRUE(widac());
    EXPECT_EQ(tytuly().size(), 1);
    EXPECT_EQ(ustawienie("licznik"), "3");
}

// "dni", "razy" and "licznik" that are not numbers count as 14, 3 and 0.
TEST_F(Sprawdzanie, UstawieniaNieBedaceLiczbamiDajaDomyslne) {
    uruchom(QDateTime(D, QTime(10, 0)), "dni=cztery\nrazy=abc\nlicznik=xyz\ndata_razy=10.06.2025\n");
    wpis("Blisko", "Urodziny", QDate(1990, 6, 20));
    wpis("Daleko", "Urodziny", QDate(1990, 6, 30));
    sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_EQ(ustawienie("licznik"), "1");
    ASSERT_EQ(siatka()->rowCount(), 2);
    EXPECT_EQ(komorka(1, 1), "Blisko");
    EXPECT_TRUE(okno().windowTitle().endsWith(" - 1/3"));
    for (int i = 2; i <= 4; ++i)
        sprawdzAutomatycznie(kPowodGodzinyUzytkownika);
    EXPECT_FALSE(widac());
}

TEST_F(Sprawdzanie, BezWpisowNicNiePokazujeINieMowi) {
    uruchom(QDateTime(D, QTime(10, 0)));
    p->sprawdzNaZadanie();
    EXPECT_FALSE(widac());
    EXPECT_TRUE(powiadomienia.isEmpty());
    EXPECT_TRUE(Wiadomosci::historia().empty());
}

} // namespace
} // namespace kt
