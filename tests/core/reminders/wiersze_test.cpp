// The selection condition of the check and the turning of a query row into a reminder row.
#include "reminders/przypomnienia.h"
#include "store/ustawienia.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

// Turns off all seven kinds first, so the result does not depend on the defaults of Ustawienia,
// and then turns on those whose letter occurs in wlaczone. The order of the letters has no effect:
// "PSW" and "SWP" give the same settings.
Ustawienia zPrzelacznikami(const QString& wlaczone) {
    Ustawienia u;
    for (QString* p :
         {&u.przypominajNiedziele, &u.przypominajSwieta, &u.przypominajWazne, &u.przypominajUrodziny,
          &u.przypominajImieniny, &u.przypominajPrzypomnienia, &u.przypominajRocznice})
        *p = kNie;
    // The pointers lead into the local u, so the table must not outlive this function.
    const struct {
        char litera;
        QString* pole;
    } litery[] = {{'N', &u.przypominajNiedziele}, {'S', &u.przypominajSwieta},
                  {'W', &u.przypominajWazne},     {'U', &u.przypominajUrodziny},
                  {'I', &u.przypominajImieniny},  {'P', &u.przypominajPrzypomnienia},
                  {'R', &u.przypominajRocznice}};
    for (const auto& l : litery)
        if (wlaczone.contains(QLatin1Char(l.litera))) *l.pole = kTak;
    return u;
}

TEST(WarunekPrzypomnien, KindsInTheirOrderOrNothing) {
    // grupa is compared character by character, double spaces included. With "UIR" Urodziny opens
    // the group, although in the first case it comes after Imieniny and Rocznice among the kinds
    // that follow the opening one. With nothing switched on, the group holds "NIC", which is none
    // of the seven kinds, so the SQL stays well formed and selects no such row.
    const struct {
        const char* wlaczone;
        const char* grupa;
    } przypadki[] = {
        {"NSWUIPR",
         R"( and (rodzaj="niedziela handlowa"  or rodzaj="Imieniny"  or rodzaj="Rocznice"  or )"
         R"(rodzaj="Urodziny"  or rodzaj="wazny"  or rodzaj="swieto"  or rodzaj="Przypomnienie" )"},
        {"", R"( and (rodzaj="NIC" )"},
        {"R", R"( and (rodzaj="Rocznice" )"},
        // The opening kind is the first of the trying order; the others follow in theirs.
        {"UIR", R"( and (rodzaj="Urodziny"  or rodzaj="Imieniny"  or rodzaj="Rocznice" )"},
        {"PSW", R"( and (rodzaj="swieto"  or rodzaj="wazny"  or rodzaj="Przypomnienie" )"},
        {"IP", R"( and (rodzaj="Imieniny"  or rodzaj="Przypomnienie" )"},
    };
    // The bracket opened in grupa is closed by the common ending, which is why the table leaves it
    // open. The look-ahead stays a :dni parameter and is not written into the text.
    for (const auto& p : przypadki)
        EXPECT_EQ(warunekPrzypomnien(zPrzelacznikami(p.wlaczone)),
                  QStringLiteral(" WHERE (dni<=:dni) ") + QString::fromUtf8(p.grupa) +
                      QStringLiteral(" ) and przyp=\"tak\" "))
            << p.wlaczone;
    // Only "Tak" switches a kind on.
    Ustawienia u = zPrzelacznikami("");
    // All the other kinds are off here, so a value accepted in lower case would show up as
    // Urodziny in place of "NIC".
    u.przypominajUrodziny = QStringLiteral("tak");
    EXPECT_TRUE(warunekPrzypomnien(u).contains("\"NIC\""));
}

// The whole text has to be a number: "7 dni" gives 14, not 7. Zero is a valid look-ahead and is
// kept, not taken for a missing value.
TEST(WarunekPrzypomnien, LookAheadThatIsNotANumberIsFourteen) {
    const struct {
        const char* tekst;
        int dni;
    } przypadki[] = {{"14", 14}, {"4", 4}, {"0", 0}, {"30", 30}, {"abc", 14}, {"", 14}, {"7 dni", 14}};
    for (const auto& p : przypadki)
        EXPECT_EQ(dniWyprzedzenia(p.tekst), p.dni) << p.tekst;
}

// A query row, the moment it is looked at, and the four texts expected from it. The cases fill the
// fields by position, so a new field has to go into all of them in the same place.
struct Przypadek {
    const char* nazwa;
    QDateTime teraz;
    WierszZapytania w;
    const char* zaDni;
    const char* rodzaj;
    const char* data;
    const char* dzien;
};

// Stands in for a row of the query. The month and day are cut from fixed positions, so data must
// be written yyyy-MM-dd: "1990-03-11" gives "03" and "11". Nothing is calculated here: dni and
// rocznica must be given as the query would count them for the day used in the case.
WierszZapytania wiersz(const char* rodzaj, const char* data, int dni, int rocznica, const char* usun = "") {
    WierszZapytania w;
    w.id = 7;
    w.opis = QStringLiteral("Jan Kowalski");
    w.rodzaj = QString::fromUtf8(rodzaj);
    w.data = QString::fromLatin1(data);
    w.miesiac = w.data.mid(5, 2);
    w.dzien = w.data.mid(8, 2);
    w.usun = QString::fromLatin1(usun);
    w.dni = dni;
    w.rocznica = rocznica;
    return w;
}

// The hour defaults to noon, so the cases differ by date alone.
QDateTime o(int r, int m, int d, int h = 12) {
    return QDateTime(QDate(r, m, d), QTime(h, 0));
}

TEST(WierszPrzypomnienia, DaysKindDateAndWeekday) {
    // The date shown is the day looked at plus dni: 11.03.2025 and 5 give 16.03.2025, whatever
    // year the row carries. The number in brackets belongs to that occurrence, not to the current
    // year: seen on 20.12.2024 with rocznica 34, the birthday of 05.01.2025 shows 2025 - 1990 =
    // 35, and on 1 January a rocznica of 35 shows as 34. Name days and holidays show no number
    // even when rocznica has one.
    const Przypadek przypadki[] = {
        {"today", o(2025, 3, 11), wiersz("Urodziny", "1990-03-11", 0, 35), "Dzisiaj", "Urodziny (35)",
         "11.03.2025", "Wtorek"},
        {"yesterday", o(2025, 3, 11), wiersz("Imieniny", "1604-03-10", -1, 421), "Wczoraj", "Imieniny",
         "10.03.2025", "Poniedziałek"},
        {"tomorrow", o(2025, 3, 11), wiersz("Rocznice", "2000-03-12", 1, 25), "Jutro", "Rocznica (25)",
         "12.03.2025", "Środa"},
        {"in five days", o(2025, 3, 11), wiersz("swieto", "2000-03-16", 5, 25), "5", "Święto (wolne)",
         "16.03.2025", "Niedziela"},
        {"important day", o(2025, 3, 11), wiersz("wazny", "2000-03-14", 3, 25), "3", "Ważny dzień",
         "14.03.2025", "Piątek"},
        {"trading Sunday", o(2025, 3, 11), wiersz("niedziela handlowa", "2025-03-30", 19, 0), "19",
         "Niedziela Handlowa", "30.03.2025", "Niedziela"},
        // Seen in December, a January birthday and anniversary count the coming year.
        {"next year's birthday", o(2024, 12, 20), wiersz("Urodziny", "1990-01-05", 16, 34), "16",
         "Urodziny (35)", "05.01.2025", "Niedziela"},
        {"next year's anniversary", o(2024, 12, 20), wiersz("Rocznice", "2010-01-02", 13, 14), "13",
         "Rocznica (15)", "02.01.2025", "Czwartek"},
        // On 1 January yesterday's occurrence is last year's 31 December, and so are its years.
        {"new year's day", o(2025, 1, 1), wiersz("Urodziny", "1990-12-31", -1, 35), "Wczoraj",
         "Urodziny (34)", "31.12.2024", "Wtorek"},
        // 29 February: on 28 February in a common year, on the day itself in a leap year, also
        // on the day after.
        {"29 Feb, common year", o(2025, 2, 20), wiersz("Urodziny", "2000-02-29", 8, 25), "8", "Urodziny (25)",
         "28.02.2025", "Piątek"},
        {"29 Feb, on 28 Feb in a common year", o(2025, 2, 28), wiersz("Urodziny", "2000-02-29", 0, 25),
         "Dzisiaj", "Urodziny (25)", "28.02.2025", "Piątek"},
        // A query file that counts 29 February to 1 March: the date follows its days.
        {"29 Feb, counted to 1 March", o(2025, 2, 28), wiersz("Urodziny", "2000-02-29", 1, 25), "Jutro",
         "Urodziny (25)", "01.03.2025", "Sobota"},
        {"29 Feb, leap year", o(2024, 2, 29), wiersz("Urodziny", "2000-02-29", 0, 24), "Dzisiaj",
         "Urodziny (24)", "29.02.2024", "Czwartek"},
        {"29 Feb, the day after", o(2024, 3, 1), wiersz("Urodziny", "2000-02-29", -1, 24), "Wczoraj",
         "Urodziny (24)", "29.02.2024", "Czwartek"},
        // Reminders: a one-off, a cyclic parent and a generated occurrence show their own date; a
        // yearly one its own date while it is ahead, its month and day once it is past.
        {"one-off", o(2025, 3, 11), wiersz("Przypomnienie", "2025-03-13", 2, 0, "tak"), "2", "Przypomnienie",
         "13.03.2025", "Czwartek"},
        {"generated", o(2025, 3, 11), wiersz("Przypomnienie", "2025-03-15", 4, 0, "gen"), "4",
         "Przypomnienie", "15.03.2025", "Sobota"},
        {"cyclic parent", o(2025, 3, 11), wiersz("Przypomnienie", "2025-03-12", 1, 0, "n01"), "Jutro",
         "Przypomnienie", "12.03.2025", "Środa"},
        {"yearly, ahead", o(2025, 3, 11), wiersz("Przypomnienie", "2026-03-12", 366, -1, "nie"), "366",
         "Przypomnienie", "12.03.2026", "Czwartek"},
        {"yearly, past", o(2025, 3, 11), wiersz("Przypomnienie", "2020-03-12", 1, 5, "nie"), "Jutro",
         "Przypomnienie", "12.03.2025", "Środa"},
    };
    for (const Przypadek& p : przypadki) {
        const WierszPrzypomnienia r = wierszPrzypomnienia(p.w, p.teraz);
        EXPECT_EQ(r.zaDni, QString::fromUtf8(p.zaDni)) << p.nazwa;
        EXPECT_EQ(r.rodzajTekst, QString::fromUtf8(p.rodzaj)) << p.nazwa;
        EXPECT_EQ(r.data, QString::fromUtf8(p.data)) << p.nazwa;
        EXPECT_EQ(r.dzienTygodnia, QString::fromUtf8(p.dzien)) << p.nazwa;
        EXPECT_EQ(r.opis, "Jan Kowalski") << p.nazwa;
    }
}

// The dot after the description tells the user that the entry has notes in opis2. It belongs to
// the window column, while opisWpisu keeps the description as stored.
TEST(WierszPrzypomnienia, ColumnsOfTheWindowAndNotesMark) {
    WierszZapytania w = wiersz("Urodziny", "1990-03-11", 0, 35);
    w.opis2 = QStringLiteral("prezent");
    w.zapas1 = QStringLiteral("14:30");
    const WierszPrzypomnienia r = wierszPrzypomnienia(w, o(2025, 3, 11));
    // The last column is the row's id as text, here the 7 set by wiersz, and zapas1 is passed on
    // unchanged.
    EXPECT_EQ(r.kolumny(), QStringList({"Dzisiaj", "Jan Kowalski ●", "Urodziny (35)", "Wtorek", "11.03.2025",
                                        "14:30", "", "7"}));
    EXPECT_EQ(r.opisWpisu, "Jan Kowalski");
    EXPECT_EQ(r.rodzaj, Rodzaj::Urodziny);
    // The headings must stay as many as the columns above, and in the same order.
    EXPECT_EQ(naglowkiPrzypomnien().size(), 8);
    EXPECT_EQ(naglowkiPrzypomnien()[0], "Za dni");
}

TEST(WierszPrzypomnienia, NotificationSummaryStopsAfterTenLines) {
    std::vector<WierszPrzypomnienia> wiersze;
    for (int i = 0; i < 12; ++i) {
        WierszZapytania w = wiersz("Urodziny", "1990-03-11", i, 35);
        w.opis2 = QStringLiteral("x");
        wiersze.push_back(wierszPrzypomnienia(w, o(2025, 3, 11 - i)));
    }
    // Each row has notes, yet the lines below carry no dot: the mark is left out of the
    // notification.
    const QStringList linie = trescPowiadomienia(wiersze).split('\n');
    // Ten rows are written out and one closing line counts the rest: 12 - 10 = 2.
    ASSERT_EQ(linie.size(), 11);
    EXPECT_EQ(linie[0], "Dzisiaj: Urodziny (35) Jan Kowalski");
    EXPECT_EQ(linie[1], "Jutro: Urodziny (35) Jan Kowalski");
    // The words for today and tomorrow stand alone, while a plain number of days is wrapped into
    // "Za 2 dni".
    EXPECT_EQ(linie[2], "Za 2 dni: Urodziny (35) Jan Kowalski");
    EXPECT_EQ(linie[10], "… i jeszcze 2");
    // No rows give an empty text, not a heading or a count of zero.
    EXPECT_EQ(trescPowiadomienia({}), "");
}

} // namespace
