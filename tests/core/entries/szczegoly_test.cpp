// Details of one entry (next event, rows of the details window) and the delete rules.
#include "clock/zegar.h"
#include "entries/cykle.h"
#include "entries/szczegoly.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Each test works on its own copy of the template database, which already holds rows such as the
// fixed feasts, so counts have to be compared with a count taken earlier in the same test. Rows go
// in through wstaw() or wpis() and are read back through pokaz().
class SzczegolyWpisu : public ::testing::Test {
protected:
    void SetUp() override { baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej()); }
    // pokaz() moves the test clock, which is static; without the reset, the day set here would
    // carry over into the next test.
    void TearDown() override { ZegarTestowy::reset(); }

    QString wstaw(const QVariantMap& kolumny) { return test::wstawWiersz(*baza, kolumny); }
    // The date has to be yyyy-MM-dd, because year, month and day are cut out by position:
    // "1990-05-17" gives "1990", "05" and "17". An empty usun is stored as an empty text, and the
    // empty zapas1 makes a reminder last the whole day.
    QString wpis(const QString& rodzaj, const QString& data, const QString& usun = {},
                 const QString& opis = "X") {
        return wstaw({{"opis", opis},
                      {"rodzaj", rodzaj},
                      {"data", data},
                      {"rok", data.left(4)},
                      {"miesiac", data.mid(5, 2)},
                      {"dzien", data.mid(8, 2)},
                      {"przyp", "tak"},
                      {"usun", usun},
                      {"zapas1", ""}});
    }
    // The clock is set to the same day that is passed as an argument, so code that reads either
    // one sees the same today. A missing entry is recorded as a failure and replaced by empty
    // details, which lets the test go on; tests that expect no entry call szczegolyWpisu()
    // directly.
    Szczegoly pokaz(const QString& id, const QDate& dzis) {
        ZegarTestowy::ustaw(dzis);
        const std::optional<Szczegoly> s = szczegolyWpisu(*baza, id, dzis);
        EXPECT_TRUE(s.has_value());
        return s.value_or(Szczegoly{});
    }
    // The condition is pasted into the SQL as it stands, so "1" counts the whole table.
    int ile(const QString& warunek) {
        return baza->wartosc(QStringLiteral("SELECT COUNT(*) FROM zyga WHERE ") + warunek).toInt();
    }

    std::unique_ptr<BazaDanych> baza;
};

TEST_F(SzczegolyWpisu, UrodzinyNajblizszeZdarzenieIRocznica) {
    const QString id = wpis("Urodziny", "1990-05-17");
    Szczegoly s = pokaz(id, QDate(2025, 6, 10));
    EXPECT_EQ(s.dataWpisu, "17.05.1990r. (Czwartek)");
    EXPECT_EQ(s.dataZdarzenia, "17.05.2026r. (Niedziela)");
    EXPECT_EQ(s.podpisZaDni, "Najbliższe zdarzenie za:");
    // 17 May is 24 days past on 10 June, so the next one is 365 - 24 = 341 days away. The
    // anniversary belongs to that next event, not to today: 2026 - 1990 = 36.
    EXPECT_EQ(s.zaDni, "341 dni");
    EXPECT_EQ(s.rocznica, 36);
    ASSERT_TRUE(s.wyglad.has_value());
    EXPECT_EQ(nazwaRodzaju(*s.wyglad), "Urodziny");
    EXPECT_EQ(nazwaKoloruRodzaju(*s.wyglad), "#FFFF00");
    EXPECT_FALSE(s.godzina.has_value());
    EXPECT_FALSE(s.panelPrzypomnienie);
    EXPECT_TRUE(s.panelPrzyp);

    // On the day itself the event is today's and does not jump to next year, so the anniversary is
    // 35. The caption loses its "za", because a word stands in place of the number of days.
    s = pokaz(id, QDate(2025, 5, 17));
    EXPECT_EQ(s.dataZdarzenia, "17.05.2025r. (Sobota)");
    EXPECT_EQ(s.podpisZaDni, "Najbliższe zdarzenie:");
    EXPECT_EQ(s.zaDni, "Dzisiaj");
    EXPECT_EQ(s.rocznica, 35);

    s = pokaz(id, QDate(2025, 5, 16));
    EXPECT_EQ(s.zaDni, "Jutro");
    EXPECT_EQ(s.podpisZaDni, "Najbliższe zdarzenie:");
}

// In a common year the event falls on 28 February, and in a leap year on the 29th. On 10 March
// 2028 that year's leap day is already past, so the answer is 28 February 2029, the 29th
// anniversary. On 28 February 2025 the shortened date counts as today and is not skipped.
TEST_F(SzczegolyWpisu, DwudziestyDziewiatyLutego) {
    const QString id = wpis("Urodziny", "2000-02-29");
    struct Przypadek {
        QDate dzis;
        QString dataZdarzenia;
        int rocznica;
    } przypadki[] = {
        {QDate(2025, 6, 10), "28.02.2026r. (Sobota)", 26},
        {QDate(2028, 3, 10), "28.02.2029r. (Środa)", 29},
        {QDate(2028, 1, 10), "29.02.2028r. (Wtorek)", 28},
        {QDate(2025, 2, 28), "28.02.2025r. (Piątek)", 25},
    };
    for (const Przypadek& p : przypadki) {
        const Szczegoly s = pokaz(id, p.dzis);
        // The day is added to the message because the four cases share these two checks.
        EXPECT_EQ(s.dataZdarzenia, p.dataZdarzenia) << p.dzis.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(s.rocznica, p.rocznica) << p.dzis.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(SzczegolyWpisu, DataBezRokuDlaImieninISwiatStalych) {
    // A name day is stored under the year 1604, which must not show in the entry's date or yield
    // an anniversary. The next event still gets a real year. As 1604 is a leap year, 29 February
    // can be stored under it as well.
    Szczegoly s = pokaz(wpis("Imieniny", "1604-05-17"), QDate(2025, 6, 10));
    EXPECT_EQ(s.dataWpisu, "17 maj");
    EXPECT_EQ(s.dataZdarzenia, "17.05.2026r. (Niedziela)");
    EXPECT_FALSE(s.rocznica.has_value());

    // This feast comes from the template database, so the test depends on that row being there
    // with rodzaj2 "stale".
    const QString swieto =
        baza->wartosc("SELECT id FROM zyga WHERE rodzaj2=\"stale\" AND opis=\"Święto Pracy\"").toString();
    s = pokaz(swieto, QDate(2025, 6, 10));
    EXPECT_EQ(s.dataWpisu, "1 maj");
    EXPECT_EQ(nazwaRodzaju(*s.wyglad), "Święto (wolne)");
    // A public feast has no reminder panel, and this row has no date of entry to show.
    EXPECT_FALSE(s.panelPrzyp);
    EXPECT_FALSE(s.dataWpisania.has_value());

    // Movable feasts and trading Sundays show their full date.
    s = pokaz(
        wstaw({{"opis", "Wielkanoc"}, {"rodzaj", "swieto"}, {"rodzaj2", "ruchome"}, {"data", "2025-04-20"}}),
        QDate(2025, 3, 1));
    EXPECT_EQ(s.dataWpisu, "20.04.2025r. (Niedziela)");
    s = pokaz(
        wstaw({{"opis", "Niedziela handlowa"}, {"rodzaj", "niedziela handlowa"}, {"data", "2025-04-13"}}),
        QDate(2025, 3, 1));
    EXPECT_EQ(s.dataWpisu, "13.04.2025r. (Niedziela)");
    EXPECT_EQ(nazwaRodzaju(*s.wyglad), "Niedziela Handlowa");
}

// A birthday or an anniversary without a year (in 1604): its day as a name day's, its next
// occurrence, and no anniversary row.
TEST_F(SzczegolyWpisu, UrodzinyIRocznicaBezRoku) {
    for (const char* rodzaj : {"Urodziny", "Rocznice"}) {
        SCOPED_TRACE(rodzaj);
        // The type doubles as the description, so the two rows, which share a date, differ in both
        // columns.
        const Szczegoly s = pokaz(wpis(rodzaj, "1604-07-04", {}, rodzaj), QDate(2025, 6, 10));
        EXPECT_EQ(s.dataWpisu, "4 lipiec");
        EXPECT_EQ(s.dataZdarzenia, "04.07.2025r. (Piątek)");
        // 20 days are left in June after the 10th, and 4 more in July.
        EXPECT_EQ(s.zaDni, "24 dni");
        EXPECT_FALSE(s.rocznica.has_value());
        EXPECT_TRUE(s.tekstRocznicy.isEmpty());
        EXPECT_TRUE(s.panelPrzyp);
    }
}

TEST_F(SzczegolyWpisu, PrzypomnieniaGodzinaILinijkaPowtarzania) {
    // The code "tak" means one-off: the reminder is to be deleted once it has been shown.
    const QString id = wpis("Przypomnienie", "2026-05-17", "tak");
    Szczegoly s = pokaz(id, QDate(2025, 5, 17));
    EXPECT_EQ(s.dataZdarzenia, "17.05.2026r. (Niedziela)");
    EXPECT_EQ(s.zaDni, "365 dni");
    EXPECT_EQ(s.godzina, "Cały dzień");
    EXPECT_EQ(s.linijkaPrzyp, "Przypomnienie jednorazowe (usuń po przypomnieniu)");
    EXPECT_TRUE(s.panelPrzypomnienie);

    baza->wykonaj(
        "UPDATE zyga SET zapas1=\"09:05\", usun=\"nie\", data_dodania=\"2025-01-02 08:09:10\" WHERE id=" +
        id);
    // The same row is read again after the update: zapas1 now supplies the hour, and "nie" turns
    // the one-off into a yearly reminder. Nothing from the first reading may be kept.
    s = pokaz(id, QDate(2025, 5, 17));
    EXPECT_EQ(s.godzina, "09:05");
    EXPECT_EQ(s.linijkaPrzyp, "Przypomnienie cykliczne - Powtarzaj co roku");
    EXPECT_EQ(s.dataWpisania, "02.01.2025r. godz. 08:09:10");

    // A yearly reminder whose date is past counts to its next anniversary.
    s = pokaz(id, QDate(2026, 5, 18));
    EXPECT_EQ(s.dataZdarzenia, "17.05.2027r. (Poniedziałek)");
}

// Asking for an occurrence must return the details of its parent, found through zapas2. The next
// event is still counted from today and not from the occurrence that was clicked.
TEST_F(SzczegolyWpisu, WystapienieStoiZaRodzicem) {
    const QString rodzic = wpis("Przypomnienie", "2025-01-15", "n01", "Czynsz");
    baza->wykonaj("UPDATE zyga SET opis2=\"przelew\" WHERE id=" + rodzic);
    // Occurrences as the expansion writes them (zapas2 is the parent's id).
    QString pierwsze;
    for (const char* d : {"2025-06-15", "2025-07-15", "2025-08-15"}) {
        const QString id = wpis("Przypomnienie", d, "gen", "Czynsz");
        // In an occurrence opis2 holds only "1", while the parent holds the note itself. The check
        // for "przelew" below therefore fails if the notes are taken from the wrong row.
        baza->wykonaj("UPDATE zyga SET zapas2=\"" + rodzic + "\", opis2=\"1\" WHERE id=" + id);
        // Keeps the June row, which is already past on 16 June, so the expected July date cannot
        // be the shown row's own.
        if (pierwsze.isEmpty()) pierwsze = id;
    }
    Szczegoly s = pokaz(pierwsze, QDate(2025, 6, 16));
    EXPECT_EQ(s.wiersz, rodzic);
    EXPECT_EQ(s.opis, "Czynsz");
    EXPECT_EQ(s.uwagi, "przelew");
    EXPECT_EQ(s.linijkaPrzyp, "Przypomnienie cykliczne - Powtarzaj co miesiąc");
    EXPECT_EQ(s.dataZdarzenia, "15.07.2025r. (Wtorek)");

    // Showing the parent itself gives the same next event.
    EXPECT_EQ(pokaz(rodzic, QDate(2025, 6, 16)).dataZdarzenia, "15.07.2025r. (Wtorek)");

    // No generated row from today on: the series itself has its next date.
    s = pokaz(pierwsze, QDate(2025, 9, 1));
    // The last written row is 15 August, so the date has to be worked out from the parent: monthly
    // from 15 January gives 15 September.
    EXPECT_EQ(s.dataZdarzenia, "15.09.2025r. (Poniedziałek)");
}

// The next event of a series comes from the series, whichever year's occurrences are written.
TEST_F(SzczegolyWpisu, NastepneZdarzenieSeriiNiezaleznieOdPokazanegoRoku) {
    // In several rows the table holds no usable occurrence, so a lookup in it would fail. For
    // example, a half-yearly series from 10 March 2026 has only 10 September written for 2026; on
    // 5 October the next date is 10 March 2027, 156 days away. In the last case 31 May plus six
    // months is shortened to 30 November, which must still count as today.
    const struct {
        const char* nazwa;
        const char* usun;
        QDate d0;
        int rokKalendarza; // year whose occurrences are in the table
        QDate dzis;
        const char* dataZdarzenia;
        const char* zaDni;
    } przypadki[] = {
        {"semi-annual after its date in the year",
         "n06",
         {2026, 3, 10},
         2026,
         {2026, 10, 5},
         "10.03.2027r. (Środa)",
         "156 dni"},
        {"monthly in late December",
         "n01",
         {2025, 1, 15},
         2025,
         {2025, 12, 20},
         "15.01.2026r. (Czwartek)",
         "26 dni"},
        {"a past year shown", "n03", {2023, 5, 10}, 2024, {2025, 6, 1}, "10.08.2025r. (Niedziela)", "70 dni"},
        {"a later year shown; the day returns to 31",
         "n01",
         {2025, 1, 31},
         2030,
         {2025, 3, 1},
         "31.03.2025r. (Poniedziałek)",
         "30 dni"},
        {"parent in the future",
         "n03",
         {2030, 5, 10},
         2025,
         {2025, 6, 1},
         "10.05.2030r. (Piątek)",
         "1804 dni"},
        {"due today, the parent before the shown year",
         "n06",
         {2025, 5, 31},
         2024,
         {2026, 11, 30},
         "30.11.2026r. (Poniedziałek)",
         "Dzisiaj"},
    };
    for (const auto& p : przypadki) {
        // Occurrences have the type of their parent, so this clears both and no case sees the rows
        // of the one before.
        baza->wykonaj("DELETE FROM zyga WHERE rodzaj = \"Przypomnienie\"");
        const QString id = wpis("Przypomnienie", p.d0.toString(Qt::ISODate), p.usun, "Przegląd pieca");
        // Writes the occurrences of the year on display, which may lie before or after today,
        // prior to asking for the next event.
        regenerujCykleRoku(*baza, p.rokKalendarza);
        const Szczegoly s = pokaz(id, p.dzis);
        EXPECT_EQ(s.dataZdarzenia, p.dataZdarzenia) << p.nazwa;
        EXPECT_EQ(s.zaDni, p.zaDni) << p.nazwa;
    }

    // Only a series without a date of its own has no next event.
    baza->wykonaj("DELETE FROM zyga WHERE rodzaj = \"Przypomnienie\"");
    // The row has no date column at all, so there is nothing to count from. The expected text is
    // then the fixed far date 13.02.2099, not an empty one.
    const QString bezDaty = wstaw({{"opis", "Bez daty"}, {"rodzaj", "Przypomnienie"}, {"usun", "n01"}});
    EXPECT_EQ(pokaz(bezDaty, QDate(2025, 6, 1)).dataZdarzenia, "13.02.2099r. (Piątek)");
}

// An entry can vanish between being listed and being opened, so a missing row gives an empty
// optional and not an error.
TEST_F(SzczegolyWpisu, ZnikajacyWpisLubRodzic) {
    ZegarTestowy::ustaw(QDate(2025, 6, 10));
    EXPECT_FALSE(szczegolyWpisu(*baza, "999999", QDate(2025, 6, 10)).has_value());
    // An id that is not a number must find nothing; read as part of a condition it would match the
    // whole table.
    EXPECT_FALSE(szczegolyWpisu(*baza, "1 OR 1=1", QDate(2025, 6, 10)).has_value());
    const QString osierocone = wpis("Przypomnienie", "2025-07-15", "gen");
    // An occurrence is not shown on its own: when zapas2 points to no row, both functions return
    // nothing, though the occurrence itself exists.
    baza->wykonaj("UPDATE zyga SET zapas2=\"999999\" WHERE id=" + osierocone);
    EXPECT_FALSE(szczegolyWpisu(*baza, osierocone, QDate(2025, 6, 10)).has_value());
    EXPECT_FALSE(czytajWpisLubRodzica(*baza, osierocone).has_value());
}

// The type "swieto" is not enough to make an entry public; it also needs "stale" or "ruchome" in
// rodzaj2. A trading Sunday is public by its type alone.
TEST(RegulyUsuwania, PubliczneICykliczne) {
    EXPECT_TRUE(jestPubliczny("swieto", "stale"));
    EXPECT_TRUE(jestPubliczny("wazny", "stale"));
    EXPECT_TRUE(jestPubliczny("swieto", "ruchome"));
    EXPECT_TRUE(jestPubliczny("niedziela handlowa", ""));
    EXPECT_FALSE(jestPubliczny("Urodziny", ""));
    EXPECT_FALSE(jestPubliczny("swieto", ""));

    // "nie" belongs to this group because it repeats yearly, and "gen" because deleting an
    // occurrence removes its series.
    for (const char* u : {"gen", "n01", "n02", "n03", "n06", "n12", "nie"})
        EXPECT_EQ(ostrzezenieUsuwania(powtarzanieZTekstu(u)),
                  "Usuwasz przypomnienie cykliczne. Zostaną usunięte wszystkie powtórzenia "
                  "przypomnienia.")
            << u;
    // A one-off reminder and an entry without a repeat code give an empty text, meaning no
    // warning.
    for (const char* u : {"tak", ""})
        EXPECT_EQ(ostrzezenieUsuwania(powtarzanieZTekstu(u)), "") << u;
}

TEST_F(SzczegolyWpisu, UsuniecieWystapieniaUsuwaRodzicaIJegoPowtorzenia) {
    const QString rodzic = wpis("Przypomnienie", "2025-01-15", "n01", "Czynsz");
    // A second series proves that the deletion goes by the parent's id and not by the "gen" mark
    // alone.
    const QString inny = wpis("Przypomnienie", "2025-01-20", "n02", "Inny");
    QString wystapienie;
    for (const char* d : {"2025-06-15", "2025-07-15"}) {
        wystapienie = wpis("Przypomnienie", d, "gen", "Czynsz");
        baza->wykonaj("UPDATE zyga SET zapas2=\"" + rodzic + "\" WHERE id=" + wystapienie);
    }
    const QString obce = wpis("Przypomnienie", "2025-07-20", "gen", "Inny");
    baza->wykonaj("UPDATE zyga SET zapas2=\"" + inny + "\" WHERE id=" + obce);
    // IS NOT also counts rows where usun is NULL; with <> they would drop out of the count. The
    // parent is left out beforehand, so the same count without that condition must match after the
    // deletion.
    const int innych = ile("usun IS NOT \"gen\" AND id <> " + rodzic);

    // The occurrences of the deleted series go with it; those of other series stay.
    usunWpis(*baza, *czytajWpis(*baza, wystapienie), 2025);
    // The deletion was given the July occurrence, yet the parent has to go as well; otherwise the
    // next regeneration would write the series again.
    EXPECT_EQ(ile("id = " + rodzic), 0);
    EXPECT_EQ(ile("zapas2 = \"" + rodzic + "\""), 0);
    EXPECT_EQ(ile("usun IS NOT \"gen\""), innych);
    EXPECT_EQ(ile("id = " + obce), 1) << "occurrences of other series are the regeneration's business";
}

// The two entries differ only in their description, so a deletion by date or type would take both.
// The total must fall by exactly one.
TEST_F(SzczegolyWpisu, UsuniecieZwyklegoWpisuUsuwaTylkoJego) {
    const QString a = wpis("Urodziny", "1990-05-17", "", "A");
    const QString b = wpis("Urodziny", "1990-05-17", "", "B");
    const int przed = ile("1");
    usunWpis(*baza, *czytajWpis(*baza, a), 2025);
    EXPECT_EQ(ile("1"), przed - 1);
    EXPECT_EQ(ile("id = " + b), 1);
}

} // namespace
} // namespace kt
