// The daily limit of automatic checks, "not again today" and the window caption.
#include "reminders/licznik_dzienny.h"
#include "store/plik_ini.h"
#include "store/ustawienia.h"
#include "wspolne/srodowisko.h"

#include <gtest/gtest.h>

using namespace kt;

namespace {

// Fixed days, so no result depends on the real clock. kNigdy differs from both other days, so as
// the day of the "not again today" choice it matches neither.
const QDate kDzis(2024, 12, 14);
const QDate kWczoraj = kDzis.addDays(-1);
const QDate kNigdy(1900, 1, 1);

TEST(LicznikDzienny, CountsAutomaticChecksAndObeysTheLimitAndTheDay) {
    const struct {
        const char* nazwa;
        // In order: manual check, limit, count so far, day of that count, day of the "not again
        // today" choice, today. With {false, 3, 7, kWczoraj, kNigdy, kDzis} the 7 belongs to
        // yesterday, so the count restarts and becomes 1.
        StanSprawdzenia s;
        int licznik;
        QDate dataLicznika;
        // In these rows odznacz is true only when the check is shown and the choice was not made
        // today; a manual check on the day of the choice is shown but leaves it set.
        bool pokaz, odznacz;
    } przypadki[] = {
        {"first automatic check of a day", {false, 3, 7, kWczoraj, kNigdy, kDzis}, 1, kDzis, true, true},
        {"second one", {false, 3, 1, kDzis, kNigdy, kDzis}, 2, kDzis, true, true},
        {"the third of three", {false, 3, 2, kDzis, kNigdy, kDzis}, 3, kDzis, true, true},
        {"the fourth of three is counted, not shown",
         {false, 3, 3, kDzis, kNigdy, kDzis},
         4,
         kDzis,
         false,
         false},
        {"manual after it: shown, not counted", {true, 3, 4, kDzis, kNigdy, kDzis}, 4, kDzis, true, true},
        {"no limit", {false, 999, 41, kDzis, kNigdy, kDzis}, 42, kDzis, true, true},
        {"not again today: counted, not shown", {false, 3, 1, kDzis, kDzis, kDzis}, 2, kDzis, false, false},
        {"manual despite not again today", {true, 3, 1, kDzis, kDzis, kDzis}, 1, kDzis, true, false},
        {"a day later the choice is cleared", {false, 3, 5, kWczoraj, kWczoraj, kDzis}, 1, kDzis, true, true},
        {"manual on a new day leaves the count",
         {true, 3, 5, kWczoraj, kNigdy, kDzis},
         5,
         kWczoraj,
         true,
         true},
    };
    for (const auto& p : przypadki) {
        const DecyzjaSprawdzenia d = zdecydujOSprawdzeniu(p.s);
        EXPECT_EQ(d.licznik, p.licznik) << p.nazwa;
        EXPECT_EQ(d.dataLicznika, p.dataLicznika) << p.nazwa;
        EXPECT_EQ(d.pokaz, p.pokaz) << p.nazwa;
        EXPECT_EQ(d.odznaczNiePokazuj, p.odznacz) << p.nazwa;
    }
}

TEST(LicznikDzienny, EveryCheckWritesTheCount) {
    PlikIni ini(test::nowyFolder() + "/ustawienia.ini");
    // An automatic check past the limit: 3 becomes 4 and nothing is shown, yet the new count must
    // still reach the file, with its day as dd.MM.yyyy.
    const DecyzjaSprawdzenia d = zdecydujOSprawdzeniu({false, 3, 3, kDzis, kNigdy, kDzis});
    zapiszLicznik(ini, d);
    EXPECT_EQ(ini.czytajTekst(kSekcja, "licznik", ""), "4");
    EXPECT_EQ(ini.czytajTekst(kSekcja, "data_razy", ""), "14.12.2024");
}

TEST(TytulPrzypomnienia, DateTimeReasonAndCount) {
    const QDateTime t(kDzis, QTime(9, 5));
    EXPECT_EQ(tytulPrzypomnienia(t, kPowodGodzinyUzytkownika, 2, 3),
              "Kalendarz. & Terminolik - Przypomnienie 14.12.2024 - 9:05 - godziny użytkownika - 2/3");
    // A limit of 999 is written out in words instead of as a number. The hour has no leading zero
    // (9:05 above), while day and month keep theirs.
    EXPECT_EQ(tytulPrzypomnienia(QDateTime(QDate(2025, 1, 2), QTime(23, 40)), kPowodPrzycisk, 4, 999),
              "Kalendarz. & Terminolik - Przypomnienie 02.01.2025 - 23:40 - kliknięto przycisk \"Sprawdź "
              "przypomnienia\" - 4/bez ograniczeń");
    // These reasons carry their own leading separator.
    EXPECT_EQ(kPowodStartSystemu, " - logowanie");
    EXPECT_EQ(kPowodZmianaDnia, " - zmiana dnia (daty)");
    EXPECT_EQ(kPowodWznowienie, " - wybudzenie komputera");
}

} // namespace
