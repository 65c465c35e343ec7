/*
 * Checks how repeating reminders are expanded into dated rows of the table zyga, and how that
 * expansion runs together with the generators of movable feasts and trading Sundays. A test
 * inserts parents with dodaj(), starts a regeneration for a calendar year or from the day on the
 * test clock, and reads the rows back as text. Generated rows are marked usun = 'gen' and carry
 * the parent's id in zapas2, which is how daty() finds one series. The clock has to be set before
 * a run that starts from today. Rows stay in the database between runs of one test, so a later run
 * also shows whether the earlier rows were replaced.
 */
#include "core/dates/baza_testowa.h"
#include "dates/niedziele.h"
#include "dates/wielkanoc.h"
#include "entries/cykle.h"
#include "wspolne/zegar_testowy.h"

using namespace kt;
using kt::test::BazaTestowa;

namespace {

// The first three fields are given by each test; the rest have defaults and can be left off the
// end of the braces. The order of the fields matters, as the tests fill them by position.
struct Rodzic {
    QString opis;
    QDate data;
    QString usun;
    // A null text, unlike the empty zapas1 below, but dodaj() stores it as an empty one, so
    // leaving out the note and giving "" produce the same row.
    QString opis2 = QString();
    QString zapas1 = QLatin1String("");
    QString przyp = QStringLiteral("tak");
};

class Cykle : public BazaTestowa {
protected:
    // Inserts one reminder and returns its id as a number. Year, month and day are derived from
    // the date, the last two with a leading zero: 3 February 2024 gives "2024", "02" and "03". The
    // date must be valid, so a damaged parent has to be inserted directly through wstawWiersz().
    qlonglong dodaj(const Rodzic& r) {
        return test::wstawWiersz(*baza, {{"opis", r.opis},
                                         {"opis2", r.opis2.isNull() ? QString(QLatin1String("")) : r.opis2},
                                         {"data", r.data.toString(Qt::ISODate)},
                                         {"rodzaj", "Przypomnienie"},
                                         {"rok", QString::number(r.data.year())},
                                         {"miesiac", r.data.toString("MM")},
                                         {"dzien", r.data.toString("dd")},
                                         {"przyp", r.przyp},
                                         {"data_dodania", "2025-01-01 10:00:00"},
                                         {"usun", r.usun},
                                         {"zapas1", r.zapas1},
                                         {"zapas2", ""}})
            .toLongLong();
    }

    // Lists only the generated dates, so the parent's own date is not among them. The dates are
    // ISO texts, and sorting them as text puts them in calendar order.
    QStringList daty(qlonglong id) {
        return wiersze(
            QStringLiteral("SELECT data FROM zyga WHERE usun = 'gen' AND zapas2 = '%1' ORDER BY data")
                .arg(id));
    }
};

// Each date is counted from the first one and not from the one before. From 31 January the third
// is therefore 31 March; going on from the shortened 28 February would leave the day at 28. It
// relies on dodajMiesiace(), which has its own test below.
QStringList miesiecznie(QDate od, int ile, int krok = 1) {
    QStringList wynik;
    for (int i = 0; i < ile; ++i)
        wynik << dodajMiesiace(od, i * krok).toString(Qt::ISODate);
    return wynik;
}

} // namespace

// The day is shortened only when the target month lacks it, and the year follows in both
// directions: 15 January 2025 less 13 months is 15 December 2023. From 29 February, 12 months give
// the 28th, while 48 months reach the next leap year and keep the 29th.
TEST(DodajMiesiace, KeepsTheDayOrTakesTheLastDayOfTheMonth) {
    const struct {
        QDate od;
        int miesiace;
        QDate wynik;
    } przypadki[] = {
        {QDate(2025, 1, 31), 1, QDate(2025, 2, 28)},   {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2025, 3, 31), 1, QDate(2025, 4, 30)},   {QDate(2025, 8, 15), 5, QDate(2026, 1, 15)},
        {QDate(2024, 2, 29), 12, QDate(2025, 2, 28)},  {QDate(2024, 2, 29), 48, QDate(2028, 2, 29)},
        {QDate(2025, 3, 31), -1, QDate(2025, 2, 28)},  {QDate(2025, 1, 15), -13, QDate(2023, 12, 15)},
        {QDate(2025, 12, 31), 0, QDate(2025, 12, 31)}, {QDate(2025, 12, 31), 14, QDate(2027, 2, 28)},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(dodajMiesiace(p.od, p.miesiace), p.wynik)
            << p.od.toString(Qt::ISODate).toStdString() << " + " << p.miesiace;
}

// Every series written out whole. The parent's own date is never among the generated rows: the
// parent stands for it under the unique key.
TEST_F(Cykle, SeriesOfEveryRepeatCode) {
    // Selects the function under test. A Rok case uses only rok and leaves dzis empty; a Lista
    // case uses only dzis and has 0 for rok.
    enum Wywolanie { Rok, Lista };
    // Starting on the parent's day, 15 August 2025, a monthly series covers twelve dates to 15
    // July 2026, of which the parent holds the first, so 11 are generated. A day later the run
    // starts on 15 September, and all 12 are generated. The length is not twelve in each case:
    // runs starting on 31 March also include 31 March of the next year. A parent in the future is
    // expanded from its own date, even when the year asked for is 2025.
    const struct {
        const char* nazwa;
        QDate data;
        const char* usun;
        Wywolanie wywolanie;
        int rok;    // regenerujCykleRoku
        QDate dzis; // regenerujCykleOdDzisiaj
        QStringList oczekiwane;
    } przypadki[] = {
        {"n01 year of the parent", {2025, 8, 15}, "n01", Rok, 2025, {}, miesiecznie({2025, 9, 15}, 11)},
        {"n01 list on the parent's day",
         {2025, 8, 15},
         "n01",
         Lista,
         0,
         {2025, 8, 15},
         miesiecznie({2025, 9, 15}, 11)},
        {"n01 list a day later",
         {2025, 8, 15},
         "n01",
         Lista,
         0,
         {2025, 8, 16},
         miesiecznie({2025, 9, 15}, 12)},
        {"n01 from Jan 31: the day returns to 31 after short months",
         {2025, 1, 31},
         "n01",
         Rok,
         2025,
         {},
         {"2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30", "2025-07-31", "2025-08-31",
          "2025-09-30", "2025-10-31", "2025-11-30", "2025-12-31"}},
        {"n01 from Jan 31 of an earlier year: a day shortened in the search is rebuilt",
         {2024, 1, 31},
         "n01",
         Rok,
         2025,
         {},
         {"2025-01-31", "2025-02-28", "2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30", "2025-07-31",
          "2025-08-31", "2025-09-30", "2025-10-31", "2025-11-30", "2025-12-31"}},
        {"n01 list from Jan 31: thirteen dates",
         {2025, 1, 31},
         "n01",
         Lista,
         0,
         {2025, 3, 1},
         {"2025-03-31", "2025-04-30", "2025-05-31", "2025-06-30", "2025-07-31", "2025-08-31", "2025-09-30",
          "2025-10-31", "2025-11-30", "2025-12-31", "2026-01-31", "2026-02-28", "2026-03-31"}},
        {"n01 from Mar 31: thirteen dates, the first the parent's",
         {2025, 3, 31},
         "n01",
         Rok,
         2025,
         {},
         {"2025-04-30", "2025-05-31", "2025-06-30", "2025-07-31", "2025-08-31", "2025-09-30", "2025-10-31",
          "2025-11-30", "2025-12-31", "2026-01-31", "2026-02-28", "2026-03-31"}},
        {"n02 from an earlier year",
         {2024, 3, 15},
         "n02",
         Rok,
         2025,
         {},
         {"2025-01-15", "2025-03-15", "2025-05-15", "2025-07-15", "2025-09-15", "2025-11-15"}},
        {"n03 in the future, calendar year",
         {2030, 5, 10},
         "n03",
         Rok,
         2025,
         {},
         {"2030-08-10", "2030-11-10", "2031-02-10"}},
        {"n03 in the future, list",
         {2030, 5, 10},
         "n03",
         Lista,
         0,
         {2025, 3, 11},
         {"2030-08-10", "2030-11-10", "2031-02-10"}},
        {"n06 from May 31", {2025, 5, 31}, "n06", Rok, 2026, {}, {"2026-05-31", "2026-11-30"}},
        {"n06 list, due today", {2025, 5, 31}, "n06", Lista, 0, {2026, 11, 30}, {"2026-11-30", "2027-05-31"}},
        {"n12 from Feb 29 in a common year", {2024, 2, 29}, "n12", Rok, 2025, {}, {"2025-02-28"}},
        {"n12 from Feb 29 in a leap year", {2024, 2, 29}, "n12", Rok, 2028, {}, {"2028-02-29"}},
        {"n12 list", {2024, 2, 29}, "n12", Lista, 0, {2025, 6, 10}, {"2026-02-28"}},
    };
    for (const auto& p : przypadki) {
        // Removes the parent and the generated rows of the previous case, as both have this type.
        // The feasts in the table stay.
        baza->wykonaj("DELETE FROM zyga WHERE rodzaj = 'Przypomnienie'");
        const qlonglong id = dodaj({"Rata", p.data, p.usun});
        if (p.wywolanie == Rok) {
            regenerujCykleRoku(*baza, p.rok);
        } else {
            // The function is given only the year, so the exact day reaches it through the clock.
            // The cases of 15 and 16 August differ in nothing else.
            ZegarTestowy::ustaw(p.dzis, QTime(9, 0));
            regenerujCykleOdDzisiaj(*baza, p.dzis.year());
        }
        EXPECT_EQ(daty(id), p.oczekiwane) << p.nazwa;
        // daty() looks at one parent only; the total count shows that no generated row was left
        // behind or written under another id.
        EXPECT_EQ(wiersze("SELECT count(*) FROM zyga WHERE usun = 'gen'"),
                  QStringList({QString::number(p.oczekiwane.size())}))
            << p.nazwa;
    }
}

// Type, hour and the przyp flag are copied from the parent. The note is not: opis2 becomes "1"
// when the parent has one and stays empty when it has none. The date of entry is not carried over
// either, although both parents have it.
TEST_F(Cykle, GeneratedRowCopiesTheParent) {
    // Half-yearly from 10 January gives only 10 July in 2025, since the January date is the
    // parent's own.
    const qlonglong zUwagami = dodaj({"Czynsz", {2025, 1, 10}, "n06", "Przelew na konto", "14:30", "tak"});
    const qlonglong bezUwag = dodaj({"Filtr", {2024, 2, 3}, "n12", QString(), "", "nie"});
    regenerujCykleRoku(*baza, 2025);
    EXPECT_EQ(
        wiersze("SELECT opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, data_dodania, usun, "
                "zapas1, zapas2, typeof(rok), typeof(zapas2), typeof(opis2) FROM zyga WHERE usun = 'gen' "
                "ORDER BY data"),
        QStringList({
            QStringLiteral("Filtr||2025-02-03|Przypomnienie|∅|2025|02|03|nie|∅|gen||%1|text|text|text")
                .arg(bezUwag),
            QStringLiteral("Czynsz|1|2025-07-10|Przypomnienie|∅|2025|07|10|tak|∅|gen|14:30|%1|text|text|text")
                .arg(zUwagami),
        }));
    // The integer-bound year matches quoted comparisons, as the day queries use them.
    EXPECT_EQ(wiersze("SELECT count(*) FROM zyga WHERE usun = 'gen' AND rok = \"2025\" AND miesiac = \"07\""),
              QStringList({"1"}));
}

TEST_F(Cykle, EveryRunReplacesAllGeneratedRowsAndSkipsExistingKeysSilently) {
    const qlonglong id = dodaj({"Rata", {2025, 1, 15}, "n01"});
    dodaj({"Urodziny mamy", {1960, 5, 5}, "nie"}); // yearly: not expanded
    // A one-off reminder of the same name on an occurrence's day takes that key.
    dodaj({"Rata", {2025, 6, 15}, "tak"});
    // A leftover of a parent that does not exist, dated long before the run. It has to disappear
    // too, so clearing must go by the 'gen' mark and not series by series.
    test::wstawWiersz(*baza, {{"opis", "Stara"},
                              {"data", "2020-01-01"},
                              {"rok", 2020},
                              {"miesiac", "01"},
                              {"dzien", "01"},
                              {"usun", "gen"},
                              {"zapas2", "999"}});
    // From 11 March the monthly series has twelve dates, 15 March to 15 February. The one-off
    // reminder holds 15 June, so eleven are written and the clash raises no error.
    ZegarTestowy::ustaw(QDate(2025, 3, 11));
    regenerujCykleOdDzisiaj(*baza, 2025);
    EXPECT_EQ(daty(id),
              QStringList({"2025-03-15", "2025-04-15", "2025-05-15", "2025-07-15", "2025-08-15", "2025-09-15",
                           "2025-10-15", "2025-11-15", "2025-12-15", "2026-01-15", "2026-02-15"}));
    // A single parent id proves two things: the leftover row is gone, and the yearly reminder
    // produced no rows.
    EXPECT_EQ(wiersze("SELECT DISTINCT zapas2 FROM zyga WHERE usun = 'gen'"),
              QStringList({QString::number(id)}));

    regenerujCykleRoku(*baza, 2026);
    // The earlier run had already written January and February 2026. They must appear once, and
    // the dates of 2025 must be gone.
    EXPECT_EQ(daty(id), miesiecznie({2026, 1, 15}, 12));
}

TEST_F(Cykle, DeletedParentLeavesNoGeneratedRows) {
    const qlonglong usuwany = dodaj({"Abonament", {2025, 1, 20}, "n01"});
    const qlonglong zostaje = dodaj({"Przegląd", {2025, 1, 20}, "n03"});
    regenerujCykleRoku(*baza, 2025);
    // Makes sure there was something to remove: twelve monthly dates less the parent's 20 January.
    // Without this check, the empty list expected later could pass for the wrong reason.
    ASSERT_EQ(daty(usuwany).size(), 11);
    // Deletes the parent alone, with plain SQL, so its eleven occurrences remain until the next
    // regeneration clears them.
    baza->wykonaj(QStringLiteral("DELETE FROM zyga WHERE id = %1").arg(usuwany));
    regenerujCykleRoku(*baza, 2025);
    EXPECT_TRUE(daty(usuwany).isEmpty());
    EXPECT_EQ(daty(zostaje), QStringList({"2025-04-20", "2025-07-20", "2025-10-20"}));
    // Looks at the whole table and not just the two series: no generated row may point to a parent
    // that is gone.
    EXPECT_EQ(wiersze("SELECT count(*) FROM zyga WHERE usun = 'gen' AND zapas2 NOT IN (SELECT id FROM zyga)"),
              QStringList({"0"}));
}

TEST_F(Cykle, ParentWithAnUnreadableDateDoesNotStopTheOthers) {
    const qlonglong dobry = dodaj({"Rata", {2025, 1, 15}, "n06"});
    // Both sources of the date are unusable: the text is empty, and the parts name 30 February
    // without a year. The run must pass over this row and still expand the other parent.
    test::wstawWiersz(*baza, {{"opis", "Zepsuty"},
                              {"data", ""},
                              {"rodzaj", "Przypomnienie"},
                              {"rok", ""},
                              {"miesiac", "02"},
                              {"dzien", "30"},
                              {"usun", "n01"}});
    regenerujCykleRoku(*baza, 2025);
    EXPECT_EQ(daty(dobry), QStringList({"2025-07-15"}));
    // The one row is the good parent's 15 July, so the damaged parent wrote nothing.
    EXPECT_EQ(wiersze("SELECT count(*) FROM zyga WHERE usun = 'gen'"), QStringList({"1"}));
}

TEST_F(Cykle, AllGeneratorsTogetherWriteTheSameRowsAsOneByOne) {
    dodaj({"Rata", {2025, 1, 31}, "n01"});
    dodaj({"Przegląd", {2024, 11, 5}, "n06"});
    // The id is left out, because rows that are deleted and written again may get other ids, while
    // the contents have to be equal.
    const QString wygenerowane =
        "SELECT opis, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, usun, zapas2 FROM "
        "zyga WHERE usun = 'gen' OR rodzaj2 = 'ruchome' OR rodzaj = 'niedziela handlowa' "
        "ORDER BY data, opis";
    // The day after Easter 2025, so the nearest Easter is already that of the next year.
    ZegarTestowy::ustaw(QDate(2025, 4, 21));
    regenerujNajblizszeSwieta(*baza);
    regenerujNajblizszeNiedziele(*baza);
    regenerujCykleOdDzisiaj(*baza, 2025);
    const QStringList osobno = wiersze(wygenerowane);
    // Overwrites the occurrences with those of another year, so the comparison cannot pass on rows
    // left from the separate calls.
    regenerujCykleRoku(*baza, 2026);
    regenerujOdDzisiaj(*baza);
    EXPECT_EQ(wiersze(wygenerowane), osobno);

    regenerujCykleRoku(*baza, 2024);
    regenerujSwietaRoku(*baza, 2024);
    regenerujNiedzieleRoku(*baza, 2024);
    const QStringList rok2024 = wiersze(wygenerowane);
    // Replaces the rows of 2024 with those counted from today, for the same reason as above,
    // before the joint call for 2024 is compared.
    regenerujOdDzisiaj(*baza);
    regenerujRok(*baza, 2024);
    EXPECT_EQ(wiersze(wygenerowane), rok2024);
}

// The regeneration deletes old rows before it writes new ones, so a failure half way must bring
// the old ones back.
TEST_F(Cykle, AllGeneratorsTogetherAreAllOrNothing) {
    dodaj({"Rata", {2025, 1, 15}, "n01"});
    regenerujRok(*baza, 2025);
    // Here the id is included: after the failure the very same rows must be present, not new ones
    // with equal contents.
    const QString wygenerowane =
        "SELECT id, opis, data FROM zyga WHERE usun = 'gen' OR rodzaj2 = 'ruchome' OR "
        "rodzaj = 'niedziela handlowa' ORDER BY id";
    const QStringList przed = wiersze(wygenerowane);
    // The feast step of 2026 fails after the occurrences of 2026 were written.
    baza->wykonaj("CREATE TEMP TRIGGER awaria BEFORE INSERT ON main.zyga WHEN NEW.opis = 'Boże Ciało' "
                  "BEGIN SELECT RAISE(ABORT, 'awaria'); END");
    // RAISE(ABORT) undoes only the failing statement. The occurrences of 2026 vanish, and the
    // deleted rows of 2025 return, only if one transaction spans the steps and is rolled back when
    // the exception passes through.
    EXPECT_THROW(regenerujRok(*baza, 2026), BladBazy);
    EXPECT_EQ(wiersze(wygenerowane), przed);
}

// A user's entry named like a feast or a trading Sunday on that very day holds the key the
// generator would write: the entry stands for the day and the rest is written.
TEST_F(Cykle, UserEntryOnAGeneratedDayStandsForItInEveryRegeneration) {
    // The dates must be the true ones for their years, or no key would clash and the test would
    // prove nothing. Corpus Christi, for instance, falls 60 days after Easter: 5 April 2026 gives
    // 4 June.
    const struct {
        const char* opis;
        QDate data;
    } przypadki[] = {
        {"Wielkanoc", {2027, 3, 28}},
        {"Boże Ciało", {2026, 6, 4}},
        {"Niedziela Handlowa", {2027, 1, 31}},
    };
    // The user's entry is not counted, as its type is Przypomnienie and rodzaj2 is not set.
    const QString generowane =
        "SELECT count(*) FROM zyga WHERE rodzaj2 = 'ruchome' OR rodzaj = 'niedziela handlowa'";
    for (const auto& p : przypadki) {
        const QString data = p.data.toString(Qt::ISODate);
        const QString id = test::wstawWiersz(*baza, {{"opis", p.opis},
                                                     {"data", data},
                                                     {"rodzaj", "Przypomnienie"},
                                                     {"rok", data.left(4)},
                                                     {"miesiac", data.mid(5, 2)},
                                                     {"dzien", data.mid(8, 2)},
                                                     {"przyp", "tak"},
                                                     {"usun", "tak"}});
        // Both runs meet the same user's entry, and the second also has to clear the rows written
        // by the first.
        for (const bool odDzisiaj : {false, true}) {
            SCOPED_TRACE(std::string(p.opis) + (odDzisiaj ? " from today" : " calendar year"));
            if (odDzisiaj) {
                // Starting on 1 January puts the entry's day ahead of today, so this run also
                // reaches the key that is taken.
                ZegarTestowy::ustaw(QDate(p.data.year(), 1, 1), QTime(9, 0));
                EXPECT_NO_THROW(regenerujOdDzisiaj(*baza));
            } else {
                EXPECT_NO_THROW(regenerujRok(*baza, p.data.year()));
            }
            // Exactly one row may have this name and day, with the id, type and repeat code of the
            // user's entry. A replaced entry would change them, and a duplicate would add a second
            // row.
            EXPECT_EQ(wiersze("SELECT id, rodzaj, rodzaj2, usun FROM zyga WHERE opis = '" + QString(p.opis) +
                              "' AND data = '" + data + "'"),
                      QStringList({id + "|Przypomnienie|∅|tak"}));
            EXPECT_EQ(wiersze(generowane), QStringList({"18"})); // 12 feasts and 7 Sundays, one skipped
        }
        // The first and the third case both use 2027. If the Easter entry stayed, two keys would
        // be taken in the third case and the count would be 17.
        baza->wykonaj("DELETE FROM zyga WHERE id = " + id);
    }
}
