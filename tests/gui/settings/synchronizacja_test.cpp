// The settings group "Synchronizacja (CalDAV)" after a real start-up: its three keys written as
// typed, the password kept in the keyring (an in-memory store here) and never in a file, and the
// whole way from the address to a birthday added on the phone appearing after "Synchronizuj teraz",
// against a real Radicale.
#include "app/okno_glowne.h"
#include "core/sync/radicale.h"
#include "core/sync/serwer_dav.h"
#include "settings/grupa_synchronizacji.h"
#include "settings/strona_ustawien.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "sync/koordynator.h"
#include "sync/magazyn_hasel.h"
#include "wspolne/serwer_testowy.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace kt {
namespace {

class GrupaSynchronizacjiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(10, 0));
        OknoGlowne::zasobnikWymuszony() = true;
        OknoGlowne::magazynHasel() = [this] {
            auto m = std::make_unique<MagazynHaselWPamieci>(keyring);
            magazyn = m.get();
            return m;
        };
    }
    void TearDown() override {
        okno.reset();
        GrupaSynchronizacji::zapytanieOHaslo() = domyslne;
        OknoGlowne::magazynHasel() = systemowy;
        OknoGlowne::zasobnikWymuszony().reset();
        ZegarTestowy::reset();
    }
    void uruchom() {
        okno = std::make_unique<OknoGlowne>(Foldery{test::folderProgramu(), test::nowyFolder() + "/dane"},
                                            QStringList{});
        ASSERT_EQ(okno->uruchom(), OknoGlowne::Start::Dalej);
        okno->show();
        grupa = okno->ustawienia()->synchronizacja();
    }
    static void wpisz(QLineEdit* pole, const QString& tekst) {
        pole->setFocus();
        pole->selectAll();
        QTest::keyClicks(pole, tekst);
        QTest::keyClick(pole, Qt::Key_Return);
    }
    QString ini() { return QString::fromUtf8(test::czytajPlik(okno->foldery().danych("ustawienia.ini"))); }

    bool keyring = true;
    std::function<std::unique_ptr<MagazynHasel>()> systemowy = OknoGlowne::magazynHasel();
    MagazynHaselWPamieci* magazyn = nullptr;
    std::function<std::optional<QString>(QWidget*, const QString&)> domyslne =
        GrupaSynchronizacji::zapytanieOHaslo();
    std::unique_ptr<OknoGlowne> okno;
    GrupaSynchronizacji* grupa = nullptr;
};

TEST_F(GrupaSynchronizacjiTest, KluczeUstawienIHasloTylkoWMagazynie) {
    uruchom();
    // An old file without the keys: no synchronisation, and nothing written at start.
    EXPECT_FALSE(ini().contains("caldav"));
    EXPECT_FALSE(grupa->automatycznie()->isChecked());
    EXPECT_FALSE(okno->synchronizacja()->automatycznie());

    // A password inside the address never reaches the file.
    wpisz(grupa->adres(), "https://jan:sekret@dav.example.org/kal/");
    EXPECT_EQ(grupa->adres()->text(), "https://dav.example.org/kal/");
    EXPECT_EQ(grupa->uzytkownik()->text(), "jan");
    EXPECT_TRUE(grupa->wynik()->text().contains("nie może zawierać hasła"));
    wpisz(grupa->adres(), "https://dav.example.org/kal/");
    wpisz(grupa->uzytkownik(), "jan");
    grupa->automatycznie()->click();
    wpisz(grupa->polecenieHasla(), "pass show 'kalendarz domowy'");
    wpisz(grupa->haslo(), "sekret-2");
    const PlikIni plik(okno->foldery().danych("ustawienia.ini"));
    EXPECT_EQ(plik.czytajTekst("Main", "caldav_adres", {}), "https://dav.example.org/kal/");
    EXPECT_EQ(plik.czytajTekst("Main", "caldav_uzytkownik", {}), "jan");
    EXPECT_EQ(plik.czytajTekst("Main", "caldav_automatycznie", {}), "Tak");
    EXPECT_EQ(plik.czytajTekst("Main", "caldav_haslo_polecenie", {}), "pass show 'kalendarz domowy'");
    EXPECT_TRUE(okno->synchronizacja()->automatycznie());
    EXPECT_EQ(okno->synchronizacja()->zegarOkresowy().interval(), 15 * 60 * 1000);
    ASSERT_NE(magazyn, nullptr);
    EXPECT_EQ(magazyn->hasla().value("caldav:jan@dav.example.org"), "sekret-2");
    EXPECT_TRUE(grupa->haslo()->text().isEmpty());
    EXPECT_EQ(grupa->haslo()->placeholderText(), "zapisane w magazynie haseł");
    for (const QString& plikDanych : {QString("ustawienia.ini"), QString("baza.db")})
        EXPECT_FALSE(test::czytajPlik(okno->foldery().danych(plikDanych)).contains("sekret"))
            << plikDanych.toStdString();

    grupa->automatycznie()->click();
    EXPECT_EQ(plik.czytajTekst("Main", "caldav_automatycznie", {}), "Nie");
    EXPECT_FALSE(okno->synchronizacja()->zegarOkresowy().isActive());

    // Pictures: the page scrolled to the group. KT_ZRZUTY names a folder that keeps it.
    QString folder = qEnvironmentVariable("KT_ZRZUTY");
    if (folder.isEmpty()) folder = test::nowyFolder();
    okno->pokazStroneUstawien(nullptr);
    okno->ustawienia()->findChild<QScrollArea*>("przewijanieUstawien")->ensureWidgetVisible(grupa);
    QApplication::processEvents();
    EXPECT_TRUE(okno->grab().save(folder + "/ustawienia_synchronizacja.png", "PNG"));
}

TEST_F(GrupaSynchronizacjiTest, BezMagazynuHaselProgramPytaPrzyKazdejSynchronizacji) {
    keyring = false;
    uruchom();
    QStringList pytania;
    GrupaSynchronizacji::zapytanieOHaslo() = [&](QWidget*, const QString& tekst) -> std::optional<QString> {
        pytania << tekst;
        return std::nullopt; // cancelled: nothing goes to the network
    };
    wpisz(grupa->adres(), "https://dav.example.org/kal/");
    wpisz(grupa->uzytkownik(), "jan");
    EXPECT_TRUE(grupa->findChild<QLabel*>("caldavUwagaHasla")->text().contains("nie działa magazyn haseł"));
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(grupa->synchronizuj(), Qt::LeftButton);
    EXPECT_TRUE(test::czekaj([&] { return pytania.size() == 2; }, 5000));
    EXPECT_TRUE(pytania.value(0).contains("zapamięta je do swojego zamknięcia"))
        << pytania.value(0).toStdString();
    EXPECT_TRUE(grupa->wynik()->text().contains("nie podano hasła"));
}

// The server's address with several calendars on it: the count and its verb in Polish.
TEST_F(GrupaSynchronizacjiTest, LiczbaKalendarzyNaSerwerze) {
    test::SerwerRadicale serwer;
    ASSERT_TRUE(serwer.uruchom()) << serwer.blad().toStdString();
    for (int i = 0; i < 3; ++i)
        serwer.nowyKalendarz();
    uruchom();
    magazyn->zapisz(MagazynHasel::klucz(test::kUzytkownik, "127.0.0.1"), test::kHaslo, [](auto, auto) {});
    wpisz(grupa->adres(), serwer.adres("/").toString());
    wpisz(grupa->uzytkownik(), test::kUzytkownik);
    QTest::mouseClick(grupa->sprawdz(), Qt::LeftButton);
    ASSERT_TRUE(test::czekaj([&] { return grupa->wynik()->text().startsWith("Połączenie działa"); }, 20000))
        << grupa->wynik()->text().toStdString();
    EXPECT_EQ(grupa->wynik()->text().toStdString(),
              "Połączenie działa. Na serwerze są 3 kalendarze: wybierz jeden z listy.");
}

// A keyring that fails with the system's own words (no session bus): the password typed once is
// kept for the program's run, said plainly, and neither "Sprawdź połączenie" nor "Synchronizuj
// teraz" asks for it again.
TEST_F(GrupaSynchronizacjiTest, BezDzialajacegoMagazynuHasloPamietaneDoZamkniecia) {
    test::SerwerDav serwer;
    serwer.wymaganeLogowanie = "jan:tajne";
    uruchom();
    magazyn->ustawAwarie("Wykonanie procesu potomnego „dbus-launch” (Nie ma takiego pliku lub katalogu) się "
                         "nie powiodło");
    int pytania = 0;
    GrupaSynchronizacji::zapytanieOHaslo() = [&](QWidget*, const QString&) -> std::optional<QString> {
        ++pytania;
        return std::nullopt;
    };
    wpisz(grupa->adres(), serwer.adres().toString());
    wpisz(grupa->uzytkownik(), "jan");
    wpisz(grupa->haslo(), "tajne");
    const QString uwaga = grupa->findChild<QLabel*>("caldavUwagaHasla")->text();
    EXPECT_TRUE(uwaga.contains("pamięta je do swojego zamknięcia")) << uwaga.toStdString();
    EXPECT_FALSE(uwaga.contains("dbus")) << uwaga.toStdString();
    EXPECT_EQ(grupa->haslo()->placeholderText(), "pamiętane do zamknięcia programu");
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(grupa->sprawdz(), Qt::LeftButton);
        ASSERT_TRUE(
            test::czekaj([&] { return grupa->wynik()->text().startsWith("Połączenie działa"); }, 20000))
            << grupa->wynik()->text().toStdString();
        grupa->wynik()->clear();
        QTest::mouseClick(grupa->synchronizuj(), Qt::LeftButton);
        ASSERT_TRUE(
            test::czekaj([&] { return grupa->wynik()->text().contains("Synchronizacja zakończona"); }, 20000))
            << grupa->wynik()->text().toStdString();
    }
    EXPECT_EQ(pytania, 0);
}

// A server that sends the way on to another server: the other server is offered, gets nothing
// before the user's yes, and becomes the address only with it.
TEST_F(GrupaSynchronizacjiTest, PrzekierowanieDoInnegoSerweraTylkoZaZgoda) {
    test::SerwerDav inny(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(inny.isListening());
    inny.wymaganeLogowanie = "jan:tajne";
    test::SerwerDav serwer;
    const QByteArray cel = inny.adres().toEncoded();
    serwer.przechwyc = [cel](const test::ZadanieDav&) -> std::optional<test::OdpowiedzDavTestowa> {
        return test::OdpowiedzDavTestowa{301, {}, "Location: " + cel + "\r\n"};
    };
    uruchom();
    QStringList pytania;
    GrupaSynchronizacji::zapytanieOHaslo() = [&](QWidget*, const QString& tekst) -> std::optional<QString> {
        pytania << tekst;
        return QStringLiteral("tajne");
    };
    wpisz(grupa->adres(), serwer.adres().toString());
    wpisz(grupa->uzytkownik(), "jan");
    wpisz(grupa->haslo(), "tajne");

    Wiadomosci::odpowiedz({"Nie"});
    QTest::mouseClick(grupa->sprawdz(), Qt::LeftButton);
    ASSERT_TRUE(test::czekaj([&] { return grupa->sprawdz()->isEnabled(); }, 20000));
    ASSERT_FALSE(Wiadomosci::historia().empty());
    EXPECT_TRUE(Wiadomosci::historia().back().tresc.contains(QString::fromUtf8(cel)))
        << Wiadomosci::historia().back().tresc.toStdString();
    EXPECT_TRUE(grupa->wynik()->text().contains("kieruje do innego serwera"))
        << grupa->wynik()->text().toStdString();
    EXPECT_EQ(grupa->adres()->text(), serwer.adres().toString());
    EXPECT_TRUE(inny.zadania.isEmpty());

    Wiadomosci::odpowiedz({"Tak"});
    QTest::mouseClick(grupa->sprawdz(), Qt::LeftButton);
    ASSERT_TRUE(test::czekaj([&] { return grupa->wynik()->text().startsWith("Połączenie działa"); }, 20000))
        << grupa->wynik()->text().toStdString();
    EXPECT_EQ(grupa->adres()->text(), QString::fromUtf8(cel));
    EXPECT_EQ(PlikIni(okno->foldery().danych("ustawienia.ini")).czytajTekst("Main", "caldav_adres", {}),
              QString::fromUtf8(cel));
    EXPECT_FALSE(inny.zadania.isEmpty());
    EXPECT_EQ(pytania.size(), 1);
}

TEST_F(GrupaSynchronizacjiTest, UrodzinyZTelefonuPoSynchronizujTeraz) {
    test::SerwerRadicale serwer;
    ASSERT_TRUE(serwer.uruchom()) << serwer.blad().toStdString();
    const QUrl kalendarz = serwer.nowyKalendarz();
    uruchom();
    magazyn->zapisz(MagazynHasel::klucz(test::kUzytkownik, "127.0.0.1"), test::kHaslo, [](auto, auto) {});
    wpisz(grupa->adres(), kalendarz.toString());
    wpisz(grupa->uzytkownik(), test::kUzytkownik);
    QTest::mouseClick(grupa->sprawdz(), Qt::LeftButton);
    ASSERT_TRUE(test::czekaj([&] { return grupa->wynik()->text().startsWith("Połączenie działa"); }, 20000))
        << grupa->wynik()->text().toStdString();

    serwer.wyslij(
        "PUT", kalendarz.resolved(QUrl("kasia.ics")),
        test::zdarzenieTelefonu("kasia@telefon",
                                "DTSTART;VALUE=DATE:19950203\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny Kasi"),
        {{"Content-Type", "text/calendar"}});
    QTest::mouseClick(grupa->synchronizuj(), Qt::LeftButton);
    ASSERT_TRUE(
        test::czekaj([&] { return grupa->wynik()->text().contains("Synchronizacja zakończona"); }, 20000))
        << grupa->wynik()->text().toStdString();
    EXPECT_TRUE(grupa->wynik()->text().startsWith("Ostatnia synchronizacja: 11.03.2025"))
        << grupa->wynik()->text().toStdString();
    EXPECT_EQ(okno->baza()
                  .wartosc("SELECT rodzaj || \"|\" || data FROM zyga WHERE opis = \"Urodziny Kasi\"")
                  .toString(),
              "Urodziny|1995-02-03");
}

} // namespace
} // namespace kt
