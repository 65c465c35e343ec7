// The date calculator: the examples of the page, and both calculations checked against a plain
// day-by-day walk over random dates and kinds.
#include "calculator/kalkulator.h"
#include "dates/daty.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace kt {
namespace {

const QDate kPon2Gru(2024, 12, 2); // Monday
// The fixed examples stay around December 2024, so a result equal to this date there can only be
// the "today" argument handed back.
const QDate kDzis(2030, 1, 1);

// Bits go in the order weekdays, Saturdays, Sundays. A plain {} passed elsewhere instead counts
// all three kinds, as the {5, 1, 1} week shows.
RodzajeDni tylko(bool powszednie, bool soboty, bool niedziele) {
    return {powszednie, soboty, niedziele};
}

struct Liczby {
    qint64 powszednie, soboty, niedziele;
};
void porownaj(const LiczbyDni& l, Liczby oczekiwane) {
    EXPECT_EQ(l.powszednie, oczekiwane.powszednie);
    EXPECT_EQ(l.soboty, oczekiwane.soboty);
    EXPECT_EQ(l.niedziele, oczekiwane.niedziele);
}

TEST(Kalkulator, LicznikDniPrzykladyStrony) {
    // The start day counts and the end day does not: 2 to 6 December are the five weekdays, the
    // 7th is the Saturday and the 8th the Sunday. Counting Monday the 9th as well would give 6
    // weekdays.
    const LiczbyDni tydzien = policzDni(kPon2Gru, QDate(2024, 12, 9), {});
    porownaj(tydzien, {5, 1, 1});
    EXPECT_EQ(tydzien.tekstRazem(), "7");
    EXPECT_EQ(tydzien.tekstPowszednie(), "Dni powszednie: 5");
    EXPECT_EQ(tydzien.tekstSoboty(), "Soboty: 1");
    EXPECT_EQ(tydzien.tekstNiedziele(), "Niedziele: 1");

    porownaj(policzDni(QDate(2024, 12, 9), kPon2Gru, {}), {5, 1, 1}); // swapped dates
    EXPECT_EQ(policzDni(kPon2Gru, kPon2Gru, {}).razem(), 0);

    // The range ends before 30 December and holds the Saturdays 7, 14, 21 and 28.
    const LiczbyDni soboty = policzDni(kPon2Gru, kPon2Gru.addDays(28), tylko(false, true, false));
    porownaj(soboty, {0, 4, 0});
    EXPECT_EQ(soboty.tekstRazem(), "4");
}

TEST(Kalkulator, LicznikOdpowiadaOdRazuNaCalymZakresie) {
    const LiczbyDni l = policzDni(QDate(1000, 1, 1), QDate(3000, 12, 31), {});
    // With all kinds ticked each day belongs to exactly one of them, so the total must equal the
    // plain distance in days.
    EXPECT_EQ(l.razem(), QDate(1000, 1, 1).daysTo(QDate(3000, 12, 31)));
    EXPECT_NEAR(static_cast<double>(l.soboty), l.razem() / 7.0, 1.0);
}

TEST(Kalkulator, PrzesuniecieDatyPrzykladyStrony) {
    const RodzajeDni powszednie = tylko(true, false, false);
    // The days counted are 2 to 6 December, and the result is the day after the last of them. It
    // may therefore be a kind that is not ticked, here Saturday the 7th.
    const PrzesuniecieDaty o5 = przesunDate(kPon2Gru, Operacja::Dodaj, 5, powszednie, kDzis);
    EXPECT_EQ(o5.wynik, QDate(2024, 12, 7));
    porownaj(o5.liczby, {5, 0, 0});

    EXPECT_EQ(przesunDate(QDate(2024, 12, 6), Operacja::Dodaj, 1, powszednie, kDzis).wynik,
              QDate(2024, 12, 7));
    // Going back, the start day is counted too: Monday the 2nd is the one weekday, and the result
    // is the Sunday before it.
    EXPECT_EQ(przesunDate(kPon2Gru, Operacja::Odejmij, 1, powszednie, kDzis).wynik, QDate(2024, 12, 1));

    // With no kind ticked no number of days could ever be reached, so the expected result is
    // today, not the start date.
    const PrzesuniecieDaty nic = przesunDate(kPon2Gru, Operacja::Dodaj, 5, tylko(false, false, false), kDzis);
    EXPECT_EQ(nic.wynik, kDzis);
    porownaj(nic.liczby, {0, 0, 0});

    // A zero or negative count leaves the start date as it is; it does not turn the direction
    // round.
    for (qint64 n : {0, -3}) {
        const PrzesuniecieDaty p = przesunDate(kPon2Gru, Operacja::Odejmij, n, {}, kDzis);
        EXPECT_EQ(p.wynik, kPon2Gru) << n;
        EXPECT_EQ(p.liczby.razem(), 0) << n;
    }
}

// The page's rules read literally, with the weekday numbering 1 Sunday .. 7 Saturday.
LiczbyDni licznikKrokPoKroku(QDate a, QDate b, RodzajeDni r) {
    if (a > b) std::swap(a, b);
    LiczbyDni l;
    for (QDate d = a; d < b; d = d.addDays(1)) {
        const int nr = numerDniaTygodnia(d).toInt();
        if (nr == 1 && r.niedziele) ++l.niedziele;
        if (nr == 7 && r.soboty) ++l.soboty;
        if (nr >= 2 && nr <= 6 && r.powszednie) ++l.powszednie;
    }
    return l;
}

PrzesuniecieDaty przesuniecieKrokPoKroku(QDate x, int krok, qint64 n, RodzajeDni r) {
    PrzesuniecieDaty p{x, {}};
    qint64 policzone = 0;
    // For n of zero or less the loop does not run. For a positive n at least one kind must be
    // ticked, or it would never end.
    while (policzone < n) {
        // The weekday is read before the step, so the day being left is counted and not the day
        // reached.
        const int nr = numerDniaTygodnia(p.wynik).toInt();
        p.wynik = p.wynik.addDays(krok);
        qint64* licznik = nr == 1   ? (r.niedziele ? &p.liczby.niedziele : nullptr)
                          : nr == 7 ? (r.soboty ? &p.liczby.soboty : nullptr)
                                    : (r.powszednie ? &p.liczby.powszednie : nullptr);
        if (licznik) {
            ++*licznik;
            ++policzone;
        }
    }
    return p;
}

TEST(Kalkulator, ZgodnyZRachunkiemDzienPoDniu) {
    // The fixed seed gives the same dates on each run, so a failure can be repeated.
    QRandomGenerator los(2024);
    const QDate poczatek(1990, 1, 1);
    for (int i = 0; i < 400; ++i) {
        // The mask runs from 1 to 7, which also keeps the step-by-step walk finite. Mask 5, for
        // example, ticks weekdays and Sundays.
        const int maska = 1 + los.bounded(7); // at least one kind ticked
        const RodzajeDni r = tylko(maska & 1, maska & 2, maska & 4);
        const QDate a = poczatek.addDays(los.bounded(20000));
        const QDate b = a.addDays(los.bounded(-800, 800));
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 maska %3").arg(tekstDaty(a), tekstDaty(b)).arg(maska)));

        const LiczbyDni wzor = licznikKrokPoKroku(a, b, r);
        porownaj(policzDni(a, b, r), {wzor.powszednie, wzor.soboty, wzor.niedziele});

        const qint64 n = los.bounded(-2, 400);
        const Operacja op = los.bounded(2) ? Operacja::Dodaj : Operacja::Odejmij;
        const PrzesuniecieDaty p = przesunDate(a, op, n, r, kDzis);
        const PrzesuniecieDaty wzorP = przesuniecieKrokPoKroku(a, op == Operacja::Dodaj ? 1 : -1, n, r);
        EXPECT_EQ(p.wynik, wzorP.wynik);
        porownaj(p.liczby, {wzorP.liczby.powszednie, wzorP.liczby.soboty, wzorP.liczby.niedziele});
        // Forward, the counter from the start to the result gives N back.
        if (op == Operacja::Dodaj && n > 0) {
            // This holds forward only, where both calculations count the start and leave out the
            // end. Going back one weekday from Monday 2 December gives Sunday the 1st, and the
            // range between them holds no weekday.
            EXPECT_EQ(policzDni(a, p.wynik, r).razem(), n);
        }
    }
}

} // namespace
} // namespace kt
