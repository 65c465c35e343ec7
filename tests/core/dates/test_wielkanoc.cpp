/*
 * Checks the Easter computation and the twelve movable feasts derived from it. The computed dates
 * are compared with fixed examples and, for each year from 33 to 2499, with two reference formulas
 * written out here; the Gauss constants are checked against their own rule. The database tests
 * then generate feast rows for a given year or for the nearest dates from today, the latter after
 * setting ZegarTestowy, and read them back through kSelectRuchome or short queries. They also
 * require that a refused year or a failed insert leaves the earlier rows as they were.
 */
#include "baza_testowa.h"
#include "dates/wielkanoc.h"
#include "wspolne/zegar_testowy.h"

using namespace kt;
using kt::test::BazaTestowa;

namespace {

// Independent references: the anonymous Gregorian algorithm and Meeus' Julian algorithm.
QDate wielkanocGregorianska(int y) {
    // For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1, g = 6. The divisions are integer
    // divisions and rely on dropping the remainder.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25,
              g = (b - f + 1) / 3;
    // h counts the days from 21 March to the Easter full moon and l the further days that lead to
    // a Sunday. For 2024, h = 4 and l = 5, so Easter is 22 March + 9 days = 31 March.
    const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    // m is 0 or 1, and 1 moves the date back a week. In 1954, a = 16, h = 28 and l = 6 give 456 /
    // 451 = 1, so 25 April becomes 18 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so an offset of 0 falls on 22 March: the quotient by 31 is the month and
    // the remainder plus 1 the day.
    return QDate(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

QDate wielkanocJulianska(int y) {
    // Adding 34 keeps the left side of the second % positive, since d can reach 29. For year 33, d
    // = 11 and e = 3, and 128 splits into month 4 and day 5.
    const int d = (19 * (y % 19) + 15) % 30, e = (2 * (y % 4) + 4 * (y % 7) - d + 34) % 7;
    return QDate(y, (d + e + 114) / 31, (d + e + 114) % 31 + 1);
}

const char* const kSelectRuchome = "SELECT opis, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, usun "
                                   "FROM zyga WHERE rodzaj2 = 'ruchome' "
                                   "ORDER BY id";

class RuchomeSwieta : public BazaTestowa {};

} // namespace

// Of the three years listed for the week's correction, 1886 has a = 5 and keeps 25 April, while
// 1954 has a = 16 and moves to 18 April. 1981 has d = 29, where the date moves back whatever a is.
TEST(Wielkanoc, KnownEasterDates) {
    const struct {
        int rok;
        const char* data;
    } przypadki[] = {
        {2024, "2024-03-31"},
        {2025, "2025-04-20"},
        {2026, "2026-04-05"},
        {2027, "2027-03-28"},
        {2038, "2038-04-25"},
        {2049, "2049-04-18"},
        // d = 28, e = 6: moved back a week only when a > 10.
        {1886, "1886-04-25"},
        {1954, "1954-04-18"},
        {1981, "1981-04-19"},
        // Earliest and latest possible days, and the one-digit April day.
        {2285, "2285-03-22"},
        {1943, "1943-04-25"},
        {2029, "2029-04-01"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(obliczWielkanoc(p.rok), p.data) << p.rok;
}

TEST(Wielkanoc, EveryYearOfTheRangeMatchesReferenceAlgorithms) {
    // Up to 1582 the Julian Easter is used as it is, without conversion.
    for (int rok = 33; rok <= 2499; ++rok) {
        const QDate wzor = rok <= 1582 ? wielkanocJulianska(rok) : wielkanocGregorianska(rok);
        // Built by hand because the year is not padded: year 33 is expected as "33-04-05", where
        // Qt::ISODate would write "0033-04-05".
        const QString oczekiwany = QStringLiteral("%1-%2-%3")
                                       .arg(rok)
                                       .arg(wzor.month(), 2, 10, QLatin1Char('0'))
                                       .arg(wzor.day(), 2, 10, QLatin1Char('0'));
        // ASSERT stops at the first wrong year, so one broken constant does not print hundreds of
        // failures.
        ASSERT_EQ(obliczWielkanoc(rok), oczekiwany) << rok;
        ASSERT_EQ(dataWielkanocy(rok), wzor) << rok;
        // The count starts at 22 March, the earliest possible Easter, so it runs from 0 to 34 (25
        // April).
        ASSERT_EQ(dniDoWielkanocy(rok), QDate(rok, 3, 22).daysTo(wzor)) << rok;
    }
}

// The constants come from Gauss's rule for the Gregorian calendar (k the century, p and q its
// corrections), and are 15 and 6 for the Julian years up to 1582; none beyond 2499.
TEST(Wielkanoc, CenturyConstantsFollowGausssRule) {
    for (int rok = 33; rok <= 2499; ++rok) {
        int a = 15, b = 6;
        if (rok > 1582) {
            // For 2024, k = 20, p = 173 / 25 = 6 and q = 5, which gives a = 24 and b = 19 % 7 = 5.
            const int k = rok / 100, p = (13 + 8 * k) / 25, q = k / 4;
            a = (15 + k - p - q) % 30;
            b = (4 + k - q) % 7;
        }
        ASSERT_EQ(gaussA(rok), a) << rok;
        ASSERT_EQ(gaussB(rok), b) << rok;
    }
    EXPECT_EQ(gaussA(2500), 0);
    // For gaussB, 0 alone does not mean out of range: the rule also gives 0 for 2200 to 2299, as
    // (4 + 22 - 5) % 7.
    EXPECT_EQ(gaussB(2500), 0);
}

TEST(Wielkanoc, YearOutsideTheRangeGivesMessageAndEmptyText) {
    QStringList komunikaty;
    komunikatZakresuWielkanocy() = [&](const QString& t) { komunikaty << t; };
    EXPECT_EQ(obliczWielkanoc(32), "");
    EXPECT_EQ(obliczWielkanoc(2500), "");
    EXPECT_EQ(komunikaty, QStringList({"Podany rok nie jest w zakresie 33-2499.",
                                       "Podany rok nie jest w zakresie 33-2499."}));
    // Emptied so that the last check proves two things: the border years 33 and 2499 give no
    // message, and dataWielkanocy refuses a year silently, with just an invalid date.
    komunikaty.clear();
    EXPECT_EQ(obliczWielkanoc(33), "33-04-05");
    EXPECT_EQ(obliczWielkanoc(2499), "2499-03-29");
    EXPECT_FALSE(dataWielkanocy(32).isValid());
    EXPECT_FALSE(dataWielkanocy(2500).isValid());
    EXPECT_TRUE(komunikaty.isEmpty());
    // The handler holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    komunikatZakresuWielkanocy() = nullptr;
}

// Each feast lies a fixed number of days from Easter. From 31 March 2024, Tłusty Czwartek is 52
// days earlier, Popielec 46 days earlier, and Boże Ciało 60 days later.
TEST_F(RuchomeSwieta, FeastsOfTheCalendarYearReplaceEveryEarlierGeneration) {
    regenerujSwietaRoku(*baza, 2023);
    regenerujSwietaRoku(*baza, 2024);
    EXPECT_EQ(wiersze(kSelectRuchome),
              QStringList({
                  "Wielkanoc|2024-03-31|swieto|ruchome|2024|03|31|∅|∅",
                  "Poniedziałek Wielkanocny|2024-04-01|swieto|ruchome|2024|04|01|∅|∅",
                  "Wielka Sobota|2024-03-30|wazny|ruchome|2024|03|30|∅|∅",
                  "Wielki Piątek|2024-03-29|wazny|ruchome|2024|03|29|∅|∅",
                  "Wielki Czwartek|2024-03-28|wazny|ruchome|2024|03|28|∅|∅",
                  "Tłusty Czwartek|2024-02-08|wazny|ruchome|2024|02|08|∅|∅",
                  "Boże Ciało|2024-05-30|swieto|ruchome|2024|05|30|∅|∅",
                  "Popielec|2024-02-14|wazny|ruchome|2024|02|14|∅|∅",
                  "Niedziela Palmowa|2024-03-24|wazny|ruchome|2024|03|24|∅|∅",
                  "Wniebowstąpienie Pańskie|2024-05-12|wazny|ruchome|2024|05|12|∅|∅",
                  "Zielone Świątki|2024-05-19|wazny|ruchome|2024|05|19|∅|∅",
                  "Niedziela Miłosierdzia Bożego|2024-04-07|wazny|ruchome|2024|04|07|∅|∅",
              }));
    // Stored as text, so the day queries of the calendar match them.
    EXPECT_EQ(wiersze("SELECT DISTINCT typeof(rok), typeof(miesiac), typeof(dzien), typeof(data) FROM zyga "
                      "WHERE rodzaj2 = 'ruchome'"),
              QStringList({"text|text|text|text"}));
}

// The year is chosen for each feast separately. On 21 April 2025 Easter is a day past and moves to
// 2026, Easter Monday still counts at 23:59, and Boże Ciało is still ahead in 2025.
TEST_F(RuchomeSwieta, NextFeastsOnEasterMondayKeepTodayAndMovePastOnesToNextYear) {
    ZegarTestowy::ustaw(QDate(2025, 4, 21), QTime(23, 59));
    regenerujNajblizszeSwieta(*baza);
    EXPECT_EQ(wiersze(kSelectRuchome),
              QStringList({
                  "Wielkanoc|2026-04-05|swieto|ruchome|2026|04|05|tak|∅",
                  "Poniedziałek Wielkanocny|2025-04-21|swieto|ruchome|2025|04|21|tak|∅",
                  "Wielka Sobota|2026-04-04|wazny|ruchome|2026|04|04|tak|∅",
                  "Wielki Piątek|2026-04-03|wazny|ruchome|2026|04|03|tak|∅",
                  "Wielki Czwartek|2026-04-02|wazny|ruchome|2026|04|02|tak|∅",
                  "Tłusty Czwartek|2026-02-12|wazny|ruchome|2026|02|12|tak|∅",
                  "Boże Ciało|2025-06-19|swieto|ruchome|2025|06|19|tak|∅",
                  "Popielec|2026-02-18|wazny|ruchome|2026|02|18|tak|∅",
                  "Niedziela Palmowa|2026-03-29|wazny|ruchome|2026|03|29|tak|∅",
                  "Wniebowstąpienie Pańskie|2025-06-01|wazny|ruchome|2025|06|01|tak|∅",
                  "Zielone Świątki|2025-06-08|wazny|ruchome|2025|06|08|tak|∅",
                  "Niedziela Miłosierdzia Bożego|2025-04-27|wazny|ruchome|2025|04|27|tak|∅",
              }));
}

// The rows of 2025 must give way: twelve rows remain, all of one year, from Tłusty Czwartek
// (Easter 5 April 2026 less 52 days) to Boże Ciało (plus 60 days).
TEST_F(RuchomeSwieta, NextFeastsOnNewYearsEveAllLieInNextYear) {
    regenerujSwietaRoku(*baza, 2025);
    ZegarTestowy::ustaw(QDate(2025, 12, 31), QTime(0, 1));
    regenerujNajblizszeSwieta(*baza);
    EXPECT_EQ(wiersze("SELECT count(*), min(data), max(data), count(DISTINCT rok), min(przyp) FROM zyga "
                      "WHERE rodzaj2 = 'ruchome'"),
              QStringList({"12|2026-02-12|2026-06-04|1|tak"}));
}

TEST_F(RuchomeSwieta, FeastsOutsideTheEasterRangeLeaveTheRowsAlone) {
    QStringList komunikaty;
    komunikatZakresuWielkanocy() = [&](const QString& t) { komunikaty << t; };
    regenerujSwietaRoku(*baza, 2024);
    const QStringList przed = wiersze(kSelectRuchome);
    regenerujSwietaRoku(*baza, 2500);
    EXPECT_EQ(komunikaty, QStringList({"Podany rok nie jest w zakresie 33-2499."}));
    EXPECT_EQ(wiersze(kSelectRuchome), przed);
}

TEST_F(RuchomeSwieta, FailedFeastGenerationKeepsThePreviousRows) {
    regenerujSwietaRoku(*baza, 2023);
    const QStringList przed = wiersze(kSelectRuchome);
    // The seventh insert fails.
    baza->wykonaj("CREATE TEMP TRIGGER awaria BEFORE INSERT ON main.zyga WHEN NEW.opis = 'Boże Ciało' "
                  "BEGIN SELECT RAISE(ABORT, 'awaria'); END");
    // Boże Ciało is seventh in writing order, so six new feasts are already inserted when the
    // trigger aborts. The exception must reach the caller, and both those inserts and the removal
    // of the 2023 rows must be undone.
    EXPECT_THROW(regenerujSwietaRoku(*baza, 2024), BladBazy);
    EXPECT_EQ(wiersze(kSelectRuchome), przed);
    // The connection is usable afterwards: no transaction left open.
    baza->wykonaj("DROP TRIGGER temp.awaria");
    regenerujSwietaRoku(*baza, 2025);
    EXPECT_EQ(wiersze("SELECT data FROM zyga WHERE rodzaj2 = 'ruchome' AND opis = 'Wielkanoc'"),
              QStringList({"2025-04-20"}));
}
