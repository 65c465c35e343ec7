/*
 * Checks the seven trading Sundays of a year, first as bare dates from niedzieleHandlowe and
 * ostatniaNiedziela, then as rows of the table zyga. The date tests need neither database nor
 * clock. The row tests call either regenerujNiedzieleRoku, which is given its year, or
 * regenerujNajblizszeNiedziele, which depends on today, so ZegarTestowy has to be set before that
 * call. Rows are read back as text and mostly compared as whole lists, so a leftover or missing
 * row fails just as a wrong date does.
 */
#include "baza_testowa.h"
#include "dates/niedziele.h"
#include "wspolne/zegar_testowy.h"

using namespace kt;
using kt::test::BazaTestowa;

namespace {

// An invalid QDate becomes an empty string here, so a date that could not be computed shows up as
// a mismatch in the compared lists.
QStringList teksty(const std::array<QDate, 7>& daty) {
    QStringList wynik;
    for (const QDate& d : daty)
        wynik << d.toString(Qt::ISODate);
    return wynik;
}

// Sorted by id and not by data, so the result shows the order of writing, which differs from the
// order of the dates.
const char* const kSelectNiedziele = "SELECT data FROM zyga WHERE rodzaj = 'niedziela handlowa' ORDER BY id";

class NiedzieleWBazie : public BazaTestowa {};

} // namespace

// The order is the last Sundays of January, April, June and August, the Sunday on or before 25
// December, the one a week earlier, and the Sunday before Easter. In 2024, 25 December is a
// Wednesday, which gives 22 and 15 December, and Easter on 31 March gives 24 March.
TEST(Niedziele, SevenSundaysOfAYearInTheirOrder) {
    const struct {
        int rok;
        QStringList daty;
    } przypadki[] = {
        // December 25 a Sunday: it is Sunday 5 itself.
        {2022,
         {"2022-01-30", "2022-04-24", "2022-06-26", "2022-08-28", "2022-12-25", "2022-12-18", "2022-04-10"}},
        // December 25 a Monday.
        {2023,
         {"2023-01-29", "2023-04-30", "2023-06-25", "2023-08-27", "2023-12-24", "2023-12-17", "2023-04-02"}},
        // Leap year; June 30 a Sunday.
        {2024,
         {"2024-01-28", "2024-04-28", "2024-06-30", "2024-08-25", "2024-12-22", "2024-12-15", "2024-03-24"}},
        // August 31 a Sunday.
        {2025,
         {"2025-01-26", "2025-04-27", "2025-06-29", "2025-08-31", "2025-12-21", "2025-12-14", "2025-04-13"}},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(teksty(niedzieleHandlowe(p.rok)), p.daty) << p.rok;
}

TEST(Niedziele, LastSundayOfTheFourNamedMonthsOnly) {
    EXPECT_EQ(ostatniaNiedziela(2025, "styczen"), QDate(2025, 1, 26));
    EXPECT_EQ(ostatniaNiedziela(2025, "kwiecien"), QDate(2025, 4, 27));
    EXPECT_EQ(ostatniaNiedziela(2024, "czerwiec"), QDate(2024, 6, 30));
    EXPECT_EQ(ostatniaNiedziela(2025, "sierpien"), QDate(2025, 8, 31));
    // An unsupported month name yields an invalid date, not that month's real last Sunday, 23
    // February 2025.
    EXPECT_FALSE(ostatniaNiedziela(2025, "luty").isValid());
}

TEST_F(NiedzieleWBazie, SundaysOfTheCalendarYearReplaceEveryEarlierGeneration) {
    // The rows of 2023 are there to be replaced: the list expected below holds the seven of 2024
    // alone.
    regenerujNiedzieleRoku(*baza, 2023);
    regenerujNiedzieleRoku(*baza, 2024);
    EXPECT_EQ(
        wiersze("SELECT opis, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, usun, typeof(rok) FROM zyga "
                "WHERE rodzaj = 'niedziela handlowa' ORDER BY id"),
        QStringList({
            "Niedziela Handlowa|2024-01-28|niedziela handlowa|∅|2024|01|28|∅|∅|text",
            "Niedziela Handlowa|2024-04-28|niedziela handlowa|∅|2024|04|28|∅|∅|text",
            "Niedziela Handlowa|2024-06-30|niedziela handlowa|∅|2024|06|30|∅|∅|text",
            "Niedziela Handlowa|2024-08-25|niedziela handlowa|∅|2024|08|25|∅|∅|text",
            "Niedziela Handlowa|2024-12-22|niedziela handlowa|∅|2024|12|22|∅|∅|text",
            "Niedziela Handlowa|2024-12-15|niedziela handlowa|∅|2024|12|15|∅|∅|text",
            "Niedziela Handlowa|2024-03-24|niedziela handlowa|∅|2024|03|24|∅|∅|text",
        }));
}

TEST_F(NiedzieleWBazie, NextSundaysKeepTodayAndMovePastOnesToNextYear) {
    const struct {
        QDate dzis;
        QStringList daty;
    } przypadki[] = {
        // On a trading Sunday it stays.
        {QDate(2025, 8, 31),
         {"2025-08-31", "2025-12-14", "2025-12-21", "2026-01-25", "2026-03-29", "2026-04-26", "2026-06-28"}},
        {QDate(2025, 9, 1),
         {"2025-12-14", "2025-12-21", "2026-01-25", "2026-03-29", "2026-04-26", "2026-06-28", "2026-08-30"}},
        // Sunday 5 still ahead, Sunday 6 over: the Sunday on or before next year's 24 December.
        {QDate(2023, 12, 20),
         {"2023-12-24", "2024-01-28", "2024-03-24", "2024-04-28", "2024-06-30", "2024-08-25", "2024-12-22"}},
        // Both December Sundays over: they would meet on 2026-12-20; Sunday 6 takes the one before.
        {QDate(2025, 12, 31),
         {"2026-01-25", "2026-03-29", "2026-04-26", "2026-06-28", "2026-08-30", "2026-12-13", "2026-12-20"}},
    };
    for (const auto& p : przypadki) {
        ZegarTestowy::ustaw(p.dzis, QTime(18, 0));
        // The cases share one database, so each run must also clear the rows left by the case
        // before it.
        regenerujNajblizszeNiedziele(*baza);
        // Matching rok, miesiac and dzien against slices of data in the WHERE drops a row whose
        // parts disagree with its date, and the list then comes up short.
        EXPECT_EQ(wiersze("SELECT data FROM zyga WHERE rodzaj = 'niedziela handlowa' AND przyp = 'tak' AND "
                          "rok = substr(data, 1, 4) AND miesiac = substr(data, 6, 2) AND "
                          "dzien = substr(data, 9, 2) ORDER BY data"),
                  p.daty)
            << p.dzis.toString(Qt::ISODate).toStdString();
    }
}

// Moving a Sunday to another year must not change its place: 2023-12-24 stays fifth, between two
// dates of 2024.
TEST_F(NiedzieleWBazie, NextSundaysAreWrittenInTableOrder) {
    ZegarTestowy::ustaw(QDate(2023, 12, 20));
    regenerujNajblizszeNiedziele(*baza);
    EXPECT_EQ(wiersze(kSelectNiedziele), QStringList({"2024-01-28", "2024-04-28", "2024-06-30", "2024-08-25",
                                                      "2023-12-24", "2024-12-22", "2024-03-24"}));
}

TEST_F(NiedzieleWBazie, SundaysOutsideTheEasterRangeLeaveTheRowsAlone) {
    QStringList komunikaty;
    komunikatZakresuWielkanocy() = [&](const QString& t) { komunikaty << t; };
    regenerujNiedzieleRoku(*baza, 2024);
    // The seventh Sunday depends on Easter, so year 32 has no full set; the call must report once
    // and leave the seven rows of 2024 in place.
    regenerujNiedzieleRoku(*baza, 32);
    EXPECT_EQ(komunikaty, QStringList({"Podany rok nie jest w zakresie 33-2499."}));
    EXPECT_EQ(wiersze(kSelectNiedziele).size(), 7);
    EXPECT_EQ(wiersze(kSelectNiedziele).first(), "2024-01-28");
}
