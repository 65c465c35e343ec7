/*
 * Checks the date helpers that turn numbers and dates into Polish text, from padded digits and
 * month names to zodiac signs and noun forms. Each test calls plain functions with fixed
 * arguments, and today's date is passed in where it matters, so neither a clock nor a database is
 * needed. Month and weekday names are compared with Qt's locale data, the longer texts with tables
 * of cases. Much of the weight lies on the borders: values just outside a range, the turn of the
 * year and the numbers where Polish grammar changes form.
 */
#include "dates/daty.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kt;

TEST(Daty, DodajZeroPadsToTwoDigits) {
    EXPECT_EQ(dwieCyfry(0), "00");
    EXPECT_EQ(dwieCyfry(7), "07");
    EXPECT_EQ(dwieCyfry(9), "09");
    EXPECT_EQ(dwieCyfry(10), "10");
    EXPECT_EQ(dwieCyfry(31), "31");
    // Two digits are a minimum width: a longer number comes out whole and is not cut.
    EXPECT_EQ(dwieCyfry(2025), "2025");
}

TEST(Daty, sameCyfry) {
    // Empty text has no wrong character in it but must still be refused, so a check that merely
    // looks for non-digits would not be enough.
    EXPECT_FALSE(sameCyfry(""));
    EXPECT_TRUE(sameCyfry("12"));
    EXPECT_TRUE(sameCyfry("7"));
    EXPECT_FALSE(sameCyfry("Pn"));
    // Spaces and a sign are refused even where a number conversion might accept them.
    EXPECT_FALSE(sameCyfry(" 7"));
    EXPECT_FALSE(sameCyfry("7 "));
    EXPECT_FALSE(sameCyfry("-1"));
}

// Checked against the Polish locale's own names (the nominative forms), not against a copy of the table.
TEST(Daty, MonthNamesInBothCasesAndEmptyOutsideTheYear) {
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    for (unsigned short m = 1; m <= 12; ++m) {
        // The standalone name is the nominative, "marzec"; the ordinary month name in Polish is
        // the genitive used in dates, "marca".
        const QString nazwa = pl.standaloneMonthName(m, QLocale::LongFormat).toLower();
        EXPECT_EQ(nazwaMiesiacaMalymi(m), nazwa) << m;
        EXPECT_EQ(nazwaMiesiacaZWielkiej(m), nazwa.left(1).toUpper() + nazwa.mid(1)) << m;
    }
    // Months 0 and 13 lie just outside the year on either side and give empty text, not a
    // neighbouring name.
    EXPECT_EQ(nazwaMiesiacaMalymi(0), "");
    EXPECT_EQ(nazwaMiesiacaZWielkiej(0), "");
    EXPECT_EQ(nazwaMiesiacaMalymi(13), "");
    EXPECT_EQ(nazwaMiesiacaZWielkiej(13), "");
}

TEST(Daty, WeekdayNamesCountFromSunday) {
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    for (int i = 1; i <= 7; ++i) {
        // "1" is Sunday; Qt counts Monday 1 .. Sunday 7.
        const QString nazwa = pl.standaloneDayName(i == 1 ? 7 : i - 1, QLocale::LongFormat);
        EXPECT_EQ(dzienTygodniaZNumeru(QString::number(i)), nazwa.left(1).toUpper() + nazwa.mid(1)) << i;
    }
    // The number is matched as exact text: "01" and "1 " give no name, although both could be read
    // as 1.
    for (const char* zle : {"0", "8", "", "01", "1 "})
        EXPECT_EQ(dzienTygodniaZNumeru(zle), "") << zle;

    // 2025-03-09 is a Sunday, 2025-03-10 a Monday, 2025-03-15 a Saturday.
    EXPECT_EQ(numerDniaTygodnia(QDate(2025, 3, 9)), "1");
    EXPECT_EQ(numerDniaTygodnia(QDate(2025, 3, 10)), "2");
    EXPECT_EQ(numerDniaTygodnia(QDate(2025, 3, 15)), "7");
    EXPECT_EQ(tekstDzienTygodnia(QDate(2025, 3, 9)), "Niedziela");
    EXPECT_EQ(tekstDzienTygodnia(QDate(2025, 3, 12)), QString::fromUtf8("Środa"));
}

TEST(Daty, DistanceFromToday) {
    // Today is the second argument of the function, so the expected texts do not depend on the day
    // the test runs.
    const QDate dzis(2025, 3, 11);
    const struct {
        int dni;
        const char* tekst;
    } przypadki[] = {
        {0, "Dzisiaj"},      {1, "Jutro"},           {2, "Pojutrze"},    {3, "Za 3 dni"},
        {-1, "Wczoraj"},     {-2, "Przedwczoraj"},   {-3, "3 dni temu"}, {-10, "10 dni temu"},
        {365, "Za 365 dni"}, {-400, "400 dni temu"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(tekstIleDni(dzis.addDays(p.dni), dzis), p.tekst) << p.dni;
    // Across the turn of the year the count is by whole days.
    EXPECT_EQ(tekstIleDni(QDate(2026, 1, 1), QDate(2025, 12, 31)), "Jutro");
    // From 30 December 2024 to 1 January 2025 there are two days, although the year differs by
    // one.
    EXPECT_EQ(tekstIleDni(QDate(2024, 12, 30), QDate(2025, 1, 1)), "Przedwczoraj");
}

TEST(Daty, BigDateLabel) {
    EXPECT_EQ(tekstDataDuza("7", "Marzec", "2024"), "7 Marzec 2024");
    // Without a day the whole label is empty, even though the month and year are given.
    EXPECT_EQ(tekstDataDuza("", "Marzec", "2024"), "");
}

TEST(Daty, IsoWeekDayOfYearAndDaysLeft) {
    // An ISO week belongs to the year that holds its Thursday. 1 January 2021 is a Friday whose
    // Thursday is 31 December 2020, hence week 53, while 30 December 2025 already lies in week 1.
    // The day of the year and the days left still follow the calendar year: 11 March 2025 is day
    // 31 + 28 + 11 = 70, which leaves 365 - 70 = 295.
    const struct {
        QDate data;
        const char* tekst;
    } przypadki[] = {
        // Friday: still week 53 of 2020.
        {QDate(2021, 1, 1), "53 tydzień roku, 1 dzień roku, do końca roku pozostały 364 dni"},
        // Tuesday of a leap year: already week 1 of 2025.
        {QDate(2024, 12, 31), "1 tydzień roku, 366 dzień roku, do końca roku pozostało 0 dni"},
        {QDate(2025, 12, 31), "1 tydzień roku, 365 dzień roku, do końca roku pozostało 0 dni"},
        {QDate(2026, 1, 1), "1 tydzień roku, 1 dzień roku, do końca roku pozostały 364 dni"},
        {QDate(2022, 1, 2), "52 tydzień roku, 2 dzień roku, do końca roku pozostały 363 dni"},
        {QDate(2020, 12, 31), "53 tydzień roku, 366 dzień roku, do końca roku pozostało 0 dni"},
        {QDate(2025, 3, 11), "11 tydzień roku, 70 dzień roku, do końca roku pozostało 295 dni"},
        // The verb and the noun follow the number.
        {QDate(2025, 12, 30), "1 tydzień roku, 364 dzień roku, do końca roku pozostał 1 dzień"},
        {QDate(2025, 12, 29), "1 tydzień roku, 363 dzień roku, do końca roku pozostały 2 dni"},
        {QDate(2025, 12, 19), "51 tydzień roku, 353 dzień roku, do końca roku pozostało 12 dni"},
        {QDate(2025, 12, 9), "50 tydzień roku, 343 dzień roku, do końca roku pozostały 22 dni"},
    };
    // The cases cover three verb forms: "pozostał" for 1, "pozostały" for 2, 22, 363 and 364, and
    // "pozostało" for 0, 12 and 295. The 12 matters because it ends in 2 but does not take the
    // form of 2.
    for (const auto& p : przypadki)
        EXPECT_EQ(tekstTydzien(p.data).toStdString(), p.tekst) << p.data.toString(Qt::ISODate).toStdString();
}

TEST(Daty, ZodiacBorders) {
    // The rows come mostly in pairs, the last day of one sign and the first day of the next.
    // Koziorożec runs across the turn of the year, from 22 December to 19 January, so it is
    // checked in both months. No year is passed, so 29 February has a sign in any case.
    const struct {
        int mc, dz;
        const char* znak;
    } przypadki[] = {
        {3, 20, "Ryby"},        {3, 21, "Baran"},     {4, 19, "Baran"},      {4, 20, "Byk"},
        {5, 20, "Byk"},         {5, 21, "Bliźnięta"}, {6, 20, "Bliźnięta"},  {6, 21, "Rak"},
        {7, 22, "Rak"},         {7, 23, "Lew"},       {8, 22, "Lew"},        {8, 23, "Panna"},
        {9, 22, "Panna"},       {9, 23, "Waga"},      {10, 22, "Waga"},      {10, 23, "Skorpion"},
        {11, 21, "Skorpion"},   {11, 22, "Strzelec"}, {12, 21, "Strzelec"},  {12, 22, "Koziorożec"},
        {12, 31, "Koziorożec"}, {1, 1, "Koziorożec"}, {1, 19, "Koziorożec"}, {1, 20, "Wodnik"},
        {2, 18, "Wodnik"},      {2, 19, "Ryby"},      {2, 29, "Ryby"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(zodiak(p.mc, p.dz), QStringLiteral("Znak zodiaku: ") + QString::fromUtf8(p.znak))
            << p.mc << "/" << p.dz;
    // No row matches: a day of 0 or less, or past a month's listed end.
    EXPECT_EQ(zodiak(3, 0), "123");
    EXPECT_EQ(zodiak(5, -1), "123");
    EXPECT_EQ(zodiak(4, 31), "123");
    EXPECT_EQ(zodiak(2, 30), "123");
    EXPECT_EQ(zodiak(13, 1), "123");
}

TEST(Daty, PolishNumberForms) {
    // The singular is for 1 alone, so 21 and 1001 take the third form. Numbers ending in 2 to 4
    // take the second form, as 22 and 104 do, except those ending in 12 to 14, such as 112. A
    // negative number keeps its sign and takes the form of its absolute value, so -3 goes with
    // "kalendarze".
    const struct {
        qint64 n;
        const char* tekst;
    } przypadki[] = {
        {0, "0 kalendarzy"},       {1, "1 kalendarz"},    {2, "2 kalendarze"},     {4, "4 kalendarze"},
        {5, "5 kalendarzy"},       {11, "11 kalendarzy"}, {12, "12 kalendarzy"},   {14, "14 kalendarzy"},
        {21, "21 kalendarzy"},     {22, "22 kalendarze"}, {104, "104 kalendarze"}, {112, "112 kalendarzy"},
        {1001, "1001 kalendarzy"}, {-3, "-3 kalendarze"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(kt::liczbaZNazwa(p.n, QStringLiteral("kalendarz"), QStringLiteral("kalendarze"),
                                   QStringLiteral("kalendarzy")),
                  QString::fromUtf8(p.tekst))
            << p.n;
}
