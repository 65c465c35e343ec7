// The hourly tick as a decision, and the texts of the black screen.
#include "reminders/licznik_dzienny.h"
#include "reminders/tykniecie_godzinowe.h"
#include "store/ustawienia.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

// With the seconds left out, a time lands five seconds into its minute: o(13, 20) is 13:20:05. The
// date is fixed, since the cases differ by time of day.
QDateTime o(int h, int m, int s = 5) {
    return QDateTime(QDate(2025, 3, 11), QTime(h, m, s));
}

TEST(TykniecieGodzinowe, ActsOnceInTheFirstMinuteOfANewHour) {
    const Ustawienia u;
    const QStringList godziny = {"08:00", "13:00", "17:00"};
    // Started at 13:20: nothing until 14:00.
    int godzina = 13;
    for (const QDateTime& t : {o(13, 20), o(13, 59, 55)})
        EXPECT_FALSE(tykniecieGodzinowe(t, godzina, u, godziny).dziala);
    // The ticks at 13:00:05, :15, :25 of a program that last acted at 12:00: only the first.
    godzina = 12;
    int ile = 0;
    for (const QDateTime& t : {o(13, 0, 5), o(13, 0, 15), o(13, 0, 25)}) {
        const DecyzjaGodzinowa d = tykniecieGodzinowe(t, godzina, u, godziny);
        // The decision hands back the hour to remember. Carrying it into the next call is what
        // keeps the ticks at :15 and :25 quiet, because they find 13 already handled; a caller
        // that dropped it would go on passing 12.
        godzina = d.godzina;
        if (!d.dziala) continue;
        ++ile;
        EXPECT_TRUE(d.usunPrzeterminowane);
        EXPECT_EQ(d.dzwiek, 13);
        EXPECT_EQ(d.czarnyEkran, QString("Godzina: 13:00"));
        EXPECT_EQ(d.sprawdzenia, QStringList({kPowodGodzinyUzytkownika}));
    }
    EXPECT_EQ(ile, 1);
    EXPECT_EQ(godzina, 13);
    // An hour whose first minute passed asleep is skipped.
    EXPECT_FALSE(tykniecieGodzinowe(o(14, 3), 13, u, godziny).dziala);
}

TEST(TykniecieGodzinowe, MidnightUserHoursAndSwitches) {
    Ustawienia u;
    // The three texts are switch values copied into u before the call. The two flags at the end
    // say whether a sound and a black screen are expected at all, not which ones.
    const struct {
        const char* nazwa;
        int h;
        QString zmiana, dzwiek, ekran;
        QStringList godziny;
        QStringList sprawdzenia;
        bool dzwiekGra, ekranWidac;
    } przypadki[] = {
        {"midnight", 0, kTak, kTak, kTak, {}, {kPowodZmianaDnia}, true, true},
        {"midnight without SprZmiana", 0, kNie, kTak, kTak, {}, {}, true, true},
        {"midnight that is also a user hour: two checks",
         0,
         kTak,
         kNie,
         kNie,
         {"00:00"},
         {kPowodZmianaDnia, kPowodGodzinyUzytkownika},
         false,
         false},
        {"one o'clock is not a change of date", 1, kTak, kTak, kNie, {}, {}, true, false},
        {"8:00 with its leading zero",
         8,
         kTak,
         kNie,
         kTak,
         {"08:00"},
         {kPowodGodzinyUzytkownika},
         false,
         true},
        {"8:00 without one never matches", 8, kTak, kTak, kTak, {"8:00"}, {}, true, true},
    };
    for (const auto& p : przypadki) {
        u.sprawdzajPrzyZmianieDnia = p.zmiana;
        u.dzwiekCoGodzine = p.dzwiek;
        u.czarnyEkranCoGodzine = p.ekran;
        // The hour last acted in is set to the one just before, so each case is a new hour: 0
        // gives 23, 1 gives 0 and 8 gives 7. Without the modulo, midnight would get no valid
        // predecessor.
        const DecyzjaGodzinowa d = tykniecieGodzinowe(o(p.h, 0), (p.h + 23) % 24, u, p.godziny);
        // The tick acts even when it has nothing to check, as at one o'clock with no user hours.
        EXPECT_TRUE(d.dziala) << p.nazwa;
        EXPECT_EQ(d.sprawdzenia, p.sprawdzenia) << p.nazwa;
        EXPECT_EQ(d.dzwiek.has_value(), p.dzwiekGra) << p.nazwa;
        EXPECT_EQ(d.czarnyEkran.has_value(), p.ekranWidac) << p.nazwa;
    }
}

// Hours in the user's list are padded to two digits, while file names and the screen text are not:
// 7 is "07:00" in the list but 7.mp3 on disk. The padding matters because user hours are matched
// as text.
TEST(TykniecieGodzinowe, Texts) {
    EXPECT_EQ(tekstGodzinyListy(7), "07:00");
    EXPECT_EQ(tekstGodzinyListy(23), "23:00");
    EXPECT_EQ(sciezkaDzwieku("/opt/kt/", 0), "/opt/kt/dzwieki/0.mp3");
    EXPECT_EQ(sciezkaDzwieku("/opt/kt/", 7), "/opt/kt/dzwieki/7.mp3");
    EXPECT_EQ(tekstCzarnegoEkranu(8, 0), "Godzina: 8:00");
    // The setting counts half seconds from 1 to 10 and is shown with a decimal comma, without a
    // fraction when it is whole: 3 gives "1,5" and 4 gives "2". The array starts at 0, hence p -
    // 1.
    const char* sekundy[] = {"0,5", "1", "1,5", "2", "2,5", "3", "3,5", "4", "4,5", "5"};
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(
            tekstCzasuEkranu(p),
            QStringLiteral("Czas wyświetlania czarnego ekranu: %1 sek").arg(QLatin1String(sekundy[p - 1])));
}

} // namespace
