// The add/edit dialog's row: composition, the five checks and the INSERT/UPDATE.
#include "clock/zegar.h"
#include "entries/cykle.h"
#include "entries/zapis.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace kt {
namespace {

// Follows one dialog entry from input to table row. skomponujWpis turns a WejscieWpisu into a
// SkladWpisu of ready strings, sprawdzWpis judges that composed row against a given time and
// returns an empty string or the text of the first failed check, and zapiszWpis inserts or updates
// it in zyga and reports a WynikZapisu. Composition and checks are tested without a database; the
// ZapisWpisuDoBazy fixture opens a database copy for each test. The time is an argument of the
// check and the save, so the expected dates do not depend on the day of the run.
const QDateTime kTeraz(QDate(2025, 6, 10), QTime(12, 0));

// Fills only kind, description and date; the other fields keep the defaults of WejscieWpisu, so a
// test sets those it depends on. The default date lies before kTeraz, which lets a birthday or
// anniversary pass the date check, and its one-digit month and day show the zero padding ("03",
// "04").
WejscieWpisu wejscie(const QString& rodzaj, const QDate& data = QDate(2020, 3, 4)) {
    WejscieWpisu w;
    w.rodzaj = rodzaj;
    w.opis = QStringLiteral("Opis");
    w.data = data;
    return w;
}

// The month is a zero-based list position and the day is text: position 4 with "5" gives
// "1604-05-05". Kinds other than name days take their date from the picker, so -1 and an empty day
// do them no harm.
TEST(SkladWpisu, RodzajIDataWedlugRodzaju) {
    struct Przypadek {
        QString rodzaj;
        int miesiac;
        QString dzien;
        QString rodzaj2, data3, miesiac2, dzien2;
    } przypadki[] = {
        {"Rocznica", -1, "", "Rocznice", "2020-03-04", "03", "04"},
        {"Urodziny", -1, "", "Urodziny", "2020-03-04", "03", "04"},
        {"Przypomnienie", -1, "", "Przypomnienie", "2020-03-04", "03", "04"},
        // Name days: the fixed leap year 1604, month and day from the lists.
        {"Imieniny", 1, "29", "Imieniny", "1604-02-29", "02", "29"},
        {"Imieniny", 4, "5", "Imieniny", "1604-05-05", "05", "05"},
        {"Imieniny", 11, "31", "Imieniny", "1604-12-31", "12", "31"},
    };
    for (const Przypadek& p : przypadki) {
        WejscieWpisu w = wejscie(p.rodzaj);
        w.miesiac = p.miesiac;
        w.dzien = p.dzien;
        const SkladWpisu s = skomponujWpis(w);
        EXPECT_EQ(s.rodzaj2, p.rodzaj2) << p.rodzaj.toStdString();
        EXPECT_EQ(s.data3, p.data3) << p.rodzaj.toStdString();
        EXPECT_EQ(s.miesiac2, p.miesiac2) << p.data3.toStdString();
        EXPECT_EQ(s.dzien2, p.dzien2) << p.data3.toStdString();
        EXPECT_EQ(s.wYear, 2020) << "the picker's year, also for name days";
    }
}

// For a reminder the one-off flag wins over the repeat position: position 3 alone gives "n06",
// with the flag it gives "tak". Positions 0 to 3 map to the n-codes; 4 and the out-of-range 9 and
// -1 give "nie". Birthdays and name days get an empty code even when a flag or position is set.
TEST(SkladWpisu, KodyPowtarzaniaIGodzina) {
    struct Przypadek {
        QString rodzaj;
        bool jednorazowe;
        int powtarzaj;
        QString usun;
    } przypadki[] = {
        {"Przypomnienie", true, 3, "tak"},  {"Przypomnienie", false, 0, "n01"},
        {"Przypomnienie", false, 1, "n02"}, {"Przypomnienie", false, 2, "n03"},
        {"Przypomnienie", false, 3, "n06"}, {"Przypomnienie", false, 4, "nie"},
        {"Przypomnienie", false, 9, "nie"}, {"Przypomnienie", false, -1, "nie"},
        {"Urodziny", true, 0, ""},          {"Urodziny", false, 0, ""},
        {"Imieniny", false, 2, ""},
    };
    for (const Przypadek& p : przypadki) {
        WejscieWpisu w = wejscie(p.rodzaj);
        w.jednorazowe = p.jednorazowe;
        w.powtarzaj = p.powtarzaj;
        EXPECT_EQ(skomponujWpis(w).usun, p.usun) << p.rodzaj.toStdString() << " " << p.powtarzaj;
    }

    WejscieWpisu w = wejscie(QStringLiteral("Przypomnienie"));
    w.calyDzien = false;
    // The 41 seconds must vanish: the stored hour has minute precision, "09:05".
    w.godzina = QTime(9, 5, 41);
    EXPECT_EQ(skomponujWpis(w).godzina2, "09:05");
    w.calyDzien = true;
    EXPECT_EQ(skomponujWpis(w).godzina2, "");
    // A birthday never keeps an hour, whatever the hour box says.
    w.rodzaj = QStringLiteral("Urodziny");
    w.calyDzien = false;
    EXPECT_EQ(skomponujWpis(w).godzina2, "");

    w.przypomnij = false;
    EXPECT_EQ(skomponujWpis(w).przyp2, "nie");
    w.przypomnij = true;
    EXPECT_EQ(skomponujWpis(w).przyp2, "tak");
}

// Months are counted from zero here as well, so 1, 3 and 11 are February, April and December.
// pozycjaPowtarzania goes the opposite way to the code table above, from "n06" back to position 3;
// a code with no position in the list, such as "n12", gives -1.
TEST(SkladWpisu, DniMiesiacaIPowtorzenia) {
    EXPECT_EQ(dniMiesiacaDialogu(1), 29) << "Luty offers 29 days whatever the year";
    EXPECT_EQ(dniMiesiacaDialogu(3), 30);
    EXPECT_EQ(dniMiesiacaDialogu(11), 31);
    EXPECT_EQ(pozycjaPowtarzania("n06"), 3);
    EXPECT_EQ(pozycjaPowtarzania("nie"), 4);
    EXPECT_EQ(pozycjaPowtarzania("n12"), -1);
    EXPECT_EQ(bezSekund("09:05:00"), "09:05");
}

// The cases sit on both sides of the day boundary: today passes for each dated kind, tomorrow
// fails for a birthday or anniversary, and yesterday fails for a reminder only when it is one-off.
// An empty expected text means the entry is accepted.
TEST(SprawdzWpis, KolejneWarunkiIIchTeksty) {
    const QDate dzis = kTeraz.date();
    struct Przypadek {
        QString rodzaj;
        QDate data;
        bool jednorazowe;
        QString oczekiwany;
    } przypadki[] = {
        {"Urodziny", dzis, true, ""},
        {"Urodziny", dzis.addDays(1), true, kTekstUrodzinyPozniej},
        {"Rocznica", dzis, true, ""},
        {"Rocznica", dzis.addDays(1), true, kTekstRocznicePozniej},
        {"Przypomnienie", dzis.addDays(-1), true, kTekstPrzypomnieniaWczesniej},
        {"Przypomnienie", dzis, true, ""},
        // Cyclic and yearly reminders may start in the past.
        {"Przypomnienie", dzis.addDays(-1), false, ""},
        {"Imieniny", dzis.addYears(5), true, ""},
    };
    for (const Przypadek& p : przypadki) {
        WejscieWpisu w = wejscie(p.rodzaj, p.data);
        w.jednorazowe = p.jednorazowe;
        // The name-day case builds its date from these two, 1604-01-01; its picker date five years
        // ahead must not cause a refusal.
        w.miesiac = 0;
        w.dzien = QStringLiteral("1");
        EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), p.oczekiwany)
            << p.rodzaj.toStdString() << " " << p.data.toString(Qt::ISODate).toStdString();
    }
    // A birthday dated today is accepted even just after midnight.
    EXPECT_EQ(sprawdzWpis(skomponujWpis(wejscie("Urodziny", dzis)), QDateTime(dzis, QTime(0, 0, 1))), "");
}

// The limits are exclusive: 99 characters of description pass and 100 fail, 1999 of notes pass and
// 2000 fail. The date stays at the default in the past, so only the lengths can decide.
TEST(SprawdzWpis, DlugosciLiczaZnakiNieBajty) {
    WejscieWpisu w = wejscie(QStringLiteral("Urodziny"));
    // Polish letters take two bytes in UTF-8 and still count as one character.
    w.opis = QString(99, QChar(0x0105));
    EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), "");
    w.opis = QString(100, QChar(0x0105));
    EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), kTekstZaDlugiOpis);
    // A character outside the basic plane is one character, not two UTF-16 units.
    w.opis = QString(98, 'a') + QString::fromUtf8("\xF0\x9F\x8E\x82");
    // 98 letters and one symbol make 99 characters but 100 UTF-16 units, so a check on
    // QString::size() would refuse this text.
    EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), "");

    // Back to a short description, so that a refusal below can come only from the notes.
    w.opis = QStringLiteral("Opis");
    w.uwagi = QString(1999, QChar(0x017C));
    EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), "");
    w.uwagi = QString(2000, QChar(0x017C));
    EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), kTekstZaDlugieUwagi);

    // The first failing check wins: the date before the lengths.
    w = wejscie(QStringLiteral("Urodziny"), kTeraz.date().addDays(1));
    // Both the date and the length are now wrong, and the returned text shows which check ran
    // first.
    w.opis = QString(150, 'x');
    EXPECT_EQ(sprawdzWpis(skomponujWpis(w), kTeraz), kTekstUrodzinyPozniej);
}

// Each test gets its own fixture object and database copy, so rows written by one test are not
// seen by another. TearDown runs before the members are destroyed, so the clock is reset while the
// connection is still open.
class ZapisWpisuDoBazy : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(kTeraz);
        baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej());
    }
    void TearDown() override { ZegarTestowy::reset(); }

    // Returns the first matching row, in no set order, so the condition should single out one row.
    // With no match the record is empty and its values read as empty strings; check isEmpty()
    // where that could pass for real data. The condition is pasted into the SQL, while values go
    // through p, keyed without the colon.
    QSqlRecord wiersz(const QString& warunek, const QVariantMap& p = {}) {
        QSqlQuery q = baza->zapytanie(QStringLiteral("SELECT * FROM zyga WHERE ") + warunek, p);
        return q.next() ? q.record() : QSqlRecord();
    }
    // Counts generated occurrences too, so compare it with an earlier count rather than with a
    // fixed number.
    int ile() { return baza->wartosc(QStringLiteral("SELECT COUNT(*) FROM zyga")).toInt(); }

    std::unique_ptr<BazaDanych> baza;
};

TEST_F(ZapisWpisuDoBazy, DodajeWszystkieKolumnyAWpisanyTekstJestParametrem) {
    WejscieWpisu w = wejscie(QStringLiteral("Przypomnienie"), QDate(2025, 7, 1));
    // Holds both kinds of quote and a complete statement. Finding the row again by this exact text
    // shows that it was stored unchanged and that the table still exists.
    w.opis = QStringLiteral("Zebranie \"Kół\"'); DROP TABLE zyga; --");
    w.uwagi = QStringLiteral("a < b & c");
    w.calyDzien = false;
    w.godzina = QTime(9, 5);
    w.jednorazowe = false;
    w.powtarzaj = 0;
    const SkladWpisu s = skomponujWpis(w);
    ASSERT_EQ(zapiszWpis(*baza, s, TrybZapisu::Dodaj, "", kTeraz), WynikZapisu::Zapisano);

    const QSqlRecord r = wiersz(QStringLiteral("opis = :o"), {{"o", w.opis}});
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value("opis2").toString(), "a < b & c");
    EXPECT_EQ(r.value("data").toString(), "2025-07-01");
    // The composed field rodzaj2 is stored in the column rodzaj; the column of the same name,
    // rodzaj2, stays NULL.
    EXPECT_EQ(r.value("rodzaj").toString(), "Przypomnienie");
    EXPECT_EQ(r.value("rok").toString(), "2025");
    EXPECT_EQ(r.value("miesiac").toString(), "07");
    EXPECT_EQ(r.value("dzien").toString(), "01");
    EXPECT_EQ(r.value("przyp").toString(), "tak");
    EXPECT_EQ(r.value("usun").toString(), "n01");
    EXPECT_EQ(r.value("zapas1").toString(), "09:05");
    EXPECT_EQ(r.value("data_dodania").toString(), "2025-06-10 12:00:00");
    // isNull tells NULL from an empty string. Generated rows use these columns, zapas2 for the id
    // of an occurrence's parent, so an entry from the dialog must leave them unset.
    EXPECT_TRUE(r.isNull("rodzaj2"));
    EXPECT_TRUE(r.isNull("zapas2"));
}

// A taken key is reported as a result, not thrown as an exception, both when adding and when
// editing. The unchanged count and the kept date show that a refusal leaves the table as it was.
TEST_F(ZapisWpisuDoBazy, TenSamKluczToDuplikatINicNieZapisuje) {
    const SkladWpisu s = skomponujWpis(wejscie(QStringLiteral("Urodziny")));
    ASSERT_EQ(zapiszWpis(*baza, s, TrybZapisu::Dodaj, "", kTeraz), WynikZapisu::Zapisano);
    const int przed = ile();
    EXPECT_EQ(zapiszWpis(*baza, s, TrybZapisu::Dodaj, "", kTeraz), WynikZapisu::Duplikat);
    EXPECT_EQ(ile(), przed);

    // Another day, or another description, is a different key.
    WejscieWpisu inny = wejscie(QStringLiteral("Urodziny"), QDate(2020, 3, 5));
    EXPECT_EQ(zapiszWpis(*baza, skomponujWpis(inny), TrybZapisu::Dodaj, "", kTeraz), WynikZapisu::Zapisano);

    // Editing the second entry onto the first one's key is refused the same way.
    const QString id = wiersz(QStringLiteral("data = \"2020-03-05\"")).value("id").toString();
    // Here s carries the first entry's key and id names the second row, so the update would make
    // two rows with one key.
    EXPECT_EQ(zapiszWpis(*baza, s, TrybZapisu::Edytuj, id, kTeraz), WynikZapisu::Duplikat);
    EXPECT_EQ(wiersz(QStringLiteral("id = :id"), {{"id", id}}).value("data").toString(), "2020-03-05");
}

TEST_F(ZapisWpisuDoBazy, EdycjaZmieniaTylkoSwojWierszIZachowujeDateDodania) {
    ASSERT_EQ(zapiszWpis(*baza, skomponujWpis(wejscie("Urodziny")), TrybZapisu::Dodaj, "", kTeraz),
              WynikZapisu::Zapisano);
    const QString id = wiersz(QStringLiteral("rodzaj = \"Urodziny\"")).value("id").toString();
    const int przed = ile();

    WejscieWpisu w = wejscie(QStringLiteral("Rocznica"), QDate(2001, 9, 9));
    w.opis = QStringLiteral("Ślub");
    w.przypomnij = false;
    // The save time is three days later on purpose: if an edit rewrote data_dodania, the column
    // would read 2025-06-13 instead of the day of adding.
    EXPECT_EQ(zapiszWpis(*baza, skomponujWpis(w), TrybZapisu::Edytuj, id, kTeraz.addDays(3)),
              WynikZapisu::Zapisano);
    const QSqlRecord r = wiersz(QStringLiteral("id = :id"), {{"id", id}});
    EXPECT_EQ(r.value("opis").toString(), "Ślub");
    EXPECT_EQ(r.value("rodzaj").toString(), "Rocznice");
    EXPECT_EQ(r.value("data").toString(), "2001-09-09");
    EXPECT_EQ(r.value("przyp").toString(), "nie");
    EXPECT_EQ(r.value("data_dodania").toString(), "2025-06-10 12:00:00");
    EXPECT_EQ(ile(), przed);

    // A row deleted meanwhile: nothing is written, nothing else is touched.
    baza->wykonaj(QStringLiteral("DELETE FROM zyga WHERE id = :id"), {{"id", id}});
    EXPECT_EQ(zapiszWpis(*baza, skomponujWpis(w), TrybZapisu::Edytuj, id, kTeraz), WynikZapisu::Brak);
    // The one missing row is the one deleted just above; an edit that fell back to inserting would
    // bring the count back to przed.
    EXPECT_EQ(ile(), przed - 1);
}

TEST_F(ZapisWpisuDoBazy, CyklicznyMoznaPrzeniescNaJegoWlasneWystapienie) {
    const QDateTime teraz(QDate(2026, 3, 1), QTime(12, 0));
    // regenerujCykleOdDzisiaj takes no time argument, so the clock must be moved to match the
    // teraz passed to zapiszWpis.
    ZegarTestowy::ustaw(teraz);
    WejscieWpisu w = wejscie(QStringLiteral("Przypomnienie"), QDate(2026, 3, 10));
    w.opis = QStringLiteral("Przegląd pieca");
    w.jednorazowe = false;
    w.powtarzaj = 3; // "pół roku"
    ASSERT_EQ(zapiszWpis(*baza, skomponujWpis(w), TrybZapisu::Dodaj, "", teraz), WynikZapisu::Zapisano);
    const QString id = wiersz(QStringLiteral("opis = :o"), {{"o", w.opis}}).value("id").toString();
    // Queries the table at each call, so it shows the occurrences as they are after the latest
    // save or regeneration. It finds them by the parent's id in zapas2.
    auto wystapienia = [&] {
        QStringList daty;
        QSqlQuery q = baza->zapytanie(
            QStringLiteral("SELECT data FROM zyga WHERE usun = \"gen\" AND zapas2 = :id ORDER BY data"),
            {{"id", id}});
        while (q.next())
            daty << q.value(0).toString();
        return daty;
    };
    regenerujCykleOdDzisiaj(*baza, 2026);
    // Six months on from 10 March; the parent's own day is not among the occurrences.
    ASSERT_EQ(wystapienia(), QStringList({"2026-09-10"}));

    // Its own occurrence is no duplicate of the series.
    w.data = QDate(2026, 9, 10);
    // Until this save, 2026-09-10 is held by a generated row with the same description, which must
    // not block its own parent.
    EXPECT_EQ(zapiszWpis(*baza, skomponujWpis(w), TrybZapisu::Edytuj, id, teraz), WynikZapisu::Zapisano);
    EXPECT_EQ(wiersz(QStringLiteral("id = :id"), {{"id", id}}).value("data").toString(), "2026-09-10");

    // Another entry on the day is: refused, and the series keeps its row and its occurrences.
    regenerujCykleOdDzisiaj(*baza, 2026);
    const QStringList przed = wystapienia();
    // The series now counts from its new date, and six months after 2026-09-10 is 2027-03-10.
    ASSERT_EQ(przed, QStringList({"2027-03-10"}));
    WejscieWpisu inny = wejscie(QStringLiteral("Przypomnienie"), QDate(2027, 3, 10));
    inny.opis = w.opis;
    ASSERT_EQ(zapiszWpis(*baza, skomponujWpis(inny), TrybZapisu::Dodaj, "", teraz), WynikZapisu::Duplikat)
        << "an occurrence holds the key of its day for other entries";
    // A free day, so the other entry is saved and becomes a real obstacle for the series, unlike a
    // generated row.
    inny.data = QDate(2027, 1, 5);
    ASSERT_EQ(zapiszWpis(*baza, skomponujWpis(inny), TrybZapisu::Dodaj, "", teraz), WynikZapisu::Zapisano);
    w.data = QDate(2027, 1, 5);
    EXPECT_EQ(zapiszWpis(*baza, skomponujWpis(w), TrybZapisu::Edytuj, id, teraz), WynikZapisu::Duplikat);
    EXPECT_EQ(wiersz(QStringLiteral("id = :id"), {{"id", id}}).value("data").toString(), "2026-09-10");
    // A refused edit must not cost the series its occurrences; if they were removed on the way to
    // the refusal, 2027-03-10 would be missing until the next regeneration.
    EXPECT_EQ(wystapienia(), przed);
}

} // namespace
} // namespace kt
