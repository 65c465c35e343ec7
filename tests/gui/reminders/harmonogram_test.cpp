// The scheduler driven through its timer slots with the clock set: the hourly tick with its sound,
// black screen and checks, the start and resume checks, the black screen itself.
#include "przypomnienia_fixture.h"

#include "reminders/licznik_dzienny.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace kt {
namespace {

// The current day in these tests. The birthday entries dated 11 June fall on the day after it, so
// a check run on this day has something to show.
const QDate D(2025, 6, 10);

QDateTime o(const QDate& d, int h, int m, int s) {
    return QDateTime(d, QTime(h, m, s));
}

class Harmonogram : public test::PrzebiegPrzypomnien {
protected:
    QLabel* napis(const char* nazwa) { return test::kontrolka<QLabel>(&p->czarny(), nazwa); }
};

// Three ticks land in the minute 13:00, yet there is one sound, one counted check and one
// notification. The counter and the notification list would show 3 if the hour were handled again
// on each tick.
TEST_F(Harmonogram, KolejneTykniecieWPierwszejMinucieGodzinyDzialaRaz) {
    uruchom(o(D, 12, 59, 50));
    wpis("Ola", "Urodziny", QDate(1990, 6, 11));
    p->ustawGodzinyUzytkownika({"13:00"});
    EXPECT_TRUE(p->zegarTykniecia()->isActive());
    // A tick every 10 seconds gives about six in a minute, so several meet the same full hour and
    // only the first may act on it.
    EXPECT_EQ(p->zegarTykniecia()->interval(), 10000);

    // Still inside hour 12, so this tick must stay silent. It also shows that the start itself
    // leaves no pending signal.
    tyknij(o(D, 12, 59, 55));
    EXPECT_TRUE(dzwieki.isEmpty());
    for (int s : {5, 15, 25})
        tyknij(o(D, 13, 0, s));

    EXPECT_EQ(dzwieki, QStringList({"13.mp3"}));
    EXPECT_TRUE(p->czarny().isVisible());
    EXPECT_EQ(napis("zegar")->text(), "Godzina: 13:00");
    EXPECT_EQ(ustawienie("licznik"), "1");
    EXPECT_EQ(ustawienie("data_razy"), "10.06.2025");
    ASSERT_TRUE(widac());
    // The title carries date, hour, reason and "number of this check/daily limit". With no "razy"
    // in the settings the limit is 3, hence 1/3.
    EXPECT_EQ(okno().windowTitle(),
              "Kalendarz. & Terminolik - Przypomnienie 10.06.2025 - 13:00 - godziny użytkownika - 1/3");
    // The size must be asserted before the element is read, since an empty list has no index 0.
    ASSERT_EQ(powiadomienia.size(), 1);
    // The entry is dated 11.06.1990 and the clock stands at 10.06.2025, so the day is "Jutro" and
    // the age is 2025 - 1990 = 35.
    EXPECT_TRUE(powiadomienia[0].startsWith("Przypomnienia: Jutro: Urodziny (35) Ola"))
        << powiadomienia[0].toStdString();

    // The black screen goes CzasEkran ms after the tick.
    EXPECT_TRUE(p->zegarCzarnegoEkranu()->isActive());
    EXPECT_EQ(p->zegarCzarnegoEkranu()->interval(), 1000);
    // The slot is called directly instead of waiting for the timeout. It has to stop the timer as
    // well as hide the screen.
    p->zamknijCzarnyEkranGodziny();
    EXPECT_FALSE(p->czarny().isVisible());
    EXPECT_FALSE(p->zegarCzarnegoEkranu()->isActive());
}

// The hour in which the program starts counts as already handled: a start at 13:20 stays quiet
// until the first tick of hour 14.
TEST_F(Harmonogram, StartWTrakcieGodzinyDajeSygnalDopieroONastepnej) {
    uruchom(o(D, 13, 20, 0));
    // Both ticks belong to hour 13, one just after the start and one five seconds before the next
    // hour.
    for (const QDateTime& t : {o(D, 13, 20, 10), o(D, 13, 59, 55)})
        tyknij(t);
    EXPECT_TRUE(dzwieki.isEmpty());
    EXPECT_FALSE(p->czarny().isVisible());
    tyknij(o(D, 14, 0, 5));
    EXPECT_EQ(dzwieki, QStringList({"14.mp3"}));
    EXPECT_EQ(napis("zegar")->text(), "Godzina: 14:00");
    // No user hour, not midnight: no check.
    EXPECT_EQ(ustawienie("licznik"), "0");
}

// The check at the change of date depends on SprZmiana, while the hourly sound does not: both runs
// hear 0.mp3 and 1.mp3.
TEST_F(Harmonogram, ZmianaDatyOPolnocy) {
    for (const char* zmiana : {"Tak", "Nie"}) {
        SCOPED_TRACE(zmiana);
        // Each pass needs its own counter, database and sound list, so the fixture is set up and
        // torn down by hand. The framework has already called SetUp once before the body and calls
        // TearDown once more after it, so both must bear being repeated.
        SetUp();
        uruchom(o(D.addDays(-1), 23, 59, 50), QByteArray("SprZmiana=") + zmiana + "\n");
        wpis("Ola", "Urodziny", QDate(1990, 6, 11));
        tyknij(o(D, 0, 0, 5));
        const bool sprawdza = QString(zmiana) == "Tak";
        EXPECT_EQ(ustawienie("licznik"), sprawdza ? "1" : "0");
        EXPECT_EQ(widac(), sprawdza);
        if (sprawdza) {
            EXPECT_EQ(okno().windowTitle(),
                      "Kalendarz. & Terminolik - Przypomnienie 10.06.2025 - 0:00 - zmiana dnia (daty) - 1/3");
        }
        // Without hiding it, the window left from midnight would still be visible and the 1:00
        // tick could not be shown to open nothing.
        okno().hide();
        tyknij(o(D, 1, 0, 5));
        EXPECT_FALSE(widac());
        EXPECT_EQ(ustawienie("licznik"), sprawdza ? "1" : "0");
        EXPECT_EQ(dzwieki, QStringList({"0.mp3", "1.mp3"}));
        TearDown();
    }
}

TEST_F(Harmonogram, GodzinyUzytkownika) {
    // With razy=999 the title ends in "bez ograniczeń" instead of a number, but the checks are
    // still counted.
    uruchom(o(D, 6, 59, 50), "razy=999\n");
    wpis("Ola", "Urodziny", QDate(1990, 6, 11));
    // An hour written without its leading zero is never one of the tick's.
    p->ustawGodzinyUzytkownika({"08:00", "17:00", "9:00"});
    QList<int> sprawdzone;
    for (int h = 7; h <= 18; ++h) {
        // Hidden before each tick, so that a visible window afterwards can only come from that
        // tick's check.
        okno().hide();
        tyknij(o(D, h, 0, 5));
        if (!widac()) continue;
        sprawdzone << h;
        // The number in the title grows by one with each check: 8:00 gives 1 and 17:00 gives 2.
        EXPECT_TRUE(okno().windowTitle().endsWith(" - godziny użytkownika - " +
                                                  QString::number(sprawdzone.size()) + "/bez ograniczeń"))
            << okno().windowTitle().toStdString();
    }
    // Hour 9 is missing because the tick compares against "09:00", which the entry "9:00" does not
    // equal.
    EXPECT_EQ(sprawdzone, QList<int>({8, 17}));
    EXPECT_EQ(ustawienie("licznik"), "2");
}

// Each of two checks that meet is counted: midnight and a user hour "00:00" in one tick, midnight
// and a resume right after it.
TEST_F(Harmonogram, DwaSprawdzeniaNaraz) {
    const struct {
        const char* nazwa;
        QStringList godziny;
        bool wznowienie;
        QString koniecTytulu;
    } przypadki[] = {
        {"midnight and 00:00", {"00:00"}, false, " - godziny użytkownika - 2/3"},
        {"midnight and resume", {}, true, " - wybudzenie komputera - 2/3"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        SetUp();
        uruchom(o(D.addDays(-1), 23, 59, 55));
        wpis("Ola", "Urodziny", QDate(1990, 6, 11));
        p->ustawGodzinyUzytkownika(c.godziny);
        // In the first case this single tick makes both checks; in the second it makes the
        // midnight one and the resume adds the other.
        tyknij(o(D, 0, 0, 5));
        if (c.wznowienie) p->poWznowieniu();
        EXPECT_EQ(ustawienie("licznik"), "2");
        // The title belongs to the later check, so its reason shows which of the two came second.
        EXPECT_TRUE(okno().windowTitle().endsWith(c.koniecTytulu)) << okno().windowTitle().toStdString();
        EXPECT_EQ(powiadomienia.size(), 2);
        TearDown();
    }
}

TEST_F(Harmonogram, WznowienieUsuwaMinionePrzypomnieniaISprawdzaGdyWlaczone) {
    for (const char* wlaczone : {"Tak", "Nie"}) {
        SCOPED_TRACE(wlaczone);
        SetUp();
        uruchom(o(D, 9, 30, 0), QByteArray("SprWznowienie=") + wlaczone + "\n");
        // Dated yesterday and marked "tak", so it is due for removal; the birthday below is what
        // gives the check a row to show.
        wpis("Po terminie", "Przypomnienie", D.addDays(-1), "tak");
        wpis("Ola", "Urodziny", QDate(1990, 6, 11));
        p->poWznowieniu();
        // Asserted in both passes: the removal does not wait for SprWznowienie, which decides only
        // whether a check follows.
        EXPECT_EQ(baza->wartosc("SELECT count(*) FROM zyga WHERE opis = 'Po terminie'").toInt(), 0);
        const bool sprawdza = QString(wlaczone) == "Tak";
        EXPECT_EQ(widac(), sprawdza);
        EXPECT_EQ(ustawienie("licznik"), sprawdza ? "1" : "0");
        if (sprawdza) {
            EXPECT_TRUE(okno().windowTitle().contains(" - wybudzenie komputera - 1/3"));
        }
        TearDown();
    }
}

TEST_F(Harmonogram, SprawdzenieStartoweDziesiecSekundPoStarcie) {
    uruchom(o(D, 9, 30, 0));
    wpis("Ola", "Urodziny", QDate(1990, 6, 11));
    // Starting does not schedule the check; it takes the separate call below.
    EXPECT_FALSE(p->zegarSprawdzeniaStartowego()->isActive());
    p->zaplanujSprawdzenieStartowe();
    EXPECT_TRUE(p->zegarSprawdzeniaStartowego()->isActive());
    EXPECT_EQ(p->zegarSprawdzeniaStartowego()->interval(), 10000);
    // The reason is stored when the check is scheduled and ends up in the title when it runs.
    EXPECT_EQ(p->powodSprawdzenia, " - logowanie");
    p->sprawdzeniePoStarcie();
    // The check runs once per start, so the slot must leave its timer stopped.
    EXPECT_FALSE(p->zegarSprawdzeniaStartowego()->isActive());
    ASSERT_TRUE(widac());
    EXPECT_TRUE(okno().windowTitle().endsWith(" - 9:30 - logowanie - 1/3"));
}

TEST_F(Harmonogram, CzarnyEkranZakrywaEkranIZamykaGoEscX) {
    uruchom(o(D, 9, 30, 0));
    CzarnyEkran& c = p->czarny();
    c.pokaz("Godzina: 9:00");
    ASSERT_TRUE(c.isVisible());
    EXPECT_EQ(c.geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(c.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(c.windowFlags() & Qt::FramelessWindowHint);
    QLabel* l1 = napis("zegar");
    // Halving an odd width or height loses half a pixel, so the centre may be off by one.
    EXPECT_LE(std::abs(l1->geometry().center().x() - c.width() / 2), 1);
    EXPECT_LE(std::abs(l1->geometry().center().y() - c.height() / 2), 1);
    // QRect::right() is x + width - 1, so adding 1 gives the true edge, which lies 10 pixels from
    // the screen's side.
    EXPECT_EQ(napis("zamknij")->geometry().right() + 1, c.width() - 10);
    EXPECT_EQ(napis("podpowiedz")->text(), "Klawisz ESC - wyjście");

    QTest::keyClick(&c, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
    // Shown again, since Escape has hidden it and the click must have a visible screen to close.
    c.pokaz("Godzina: 9:00");
    QTest::mouseClick(napis("zamknij"), Qt::LeftButton);
    EXPECT_FALSE(c.isVisible());
    // The timer closing an already hidden screen changes nothing.
    p->zegarCzarnegoEkranu()->start();
    p->zamknijCzarnyEkranGodziny();
    EXPECT_FALSE(c.isVisible());
}

// Both hourly settings "Nie": the tick gives no signal, while the preview gives both.
TEST_F(Harmonogram, PodgladMimoWylaczonychSygnalow) {
    uruchom(o(D, 14, 59, 50), "ekran_co_godzine=Nie\ndzwiek_co_godzine=Nie\nCzasEkran=3\n");
    tyknij(o(D, 15, 0, 5));
    EXPECT_TRUE(dzwieki.isEmpty());
    EXPECT_FALSE(p->czarny().isVisible());

    // The clock moves without a tick. The preview drops the minutes, so 15:42 gives 15.mp3 and
    // "Godzina: 15:00".
    ZegarTestowy::ustaw(o(D, 15, 42, 0));
    p->pokazPodgladCzarnegoEkranu();
    EXPECT_EQ(dzwieki, QStringList({"15.mp3"}));
    EXPECT_TRUE(p->czarny().isVisible());
    EXPECT_EQ(napis("zegar")->text(), "Godzina: 15:00");
    EXPECT_TRUE(p->zegarPodgladuCzarnegoEkranu()->isActive());
    EXPECT_EQ(p->zegarPodgladuCzarnegoEkranu()->interval(), 1500);
    p->zamknijPodgladCzarnegoEkranu();
    EXPECT_FALSE(p->czarny().isVisible());
}

// A program folder without its sounds: the black screen and the check still come, and the user is
// told once a run, not at every full hour.
TEST_F(Harmonogram, BrakPlikuDzwiekuNieZatrzymujeTykniecia) {
    // Set before uruchom, so the scheduler starts with the folder that has no sounds.
    foldery.folderProgramu = test::nowyFolder() + "/";
    uruchom(o(D, 12, 59, 50));
    wpis("Ola", "Urodziny", QDate(1990, 6, 11));
    p->ustawGodzinyUzytkownika({"13:00", "14:00"});
    tyknij(o(D, 13, 0, 5));
    EXPECT_TRUE(p->czarny().isVisible());
    EXPECT_TRUE(widac());
    EXPECT_EQ(ustawienie("licznik"), "1");
    ASSERT_EQ(tytuly(), QStringList({"Dźwięk"}));
    EXPECT_TRUE(Wiadomosci::historia()[0].tresc.contains("dzwieki/13.mp3"));
    tyknij(o(D, 14, 0, 5));
    EXPECT_EQ(ustawienie("licznik"), "2");
    // Hour 14 lacks its sound too, yet the list still holds only the message from 13:00.
    EXPECT_EQ(tytuly().size(), 1);
    EXPECT_TRUE(dzwieki.isEmpty());
}

} // namespace
} // namespace kt
