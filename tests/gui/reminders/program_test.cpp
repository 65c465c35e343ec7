// The reminders inside the whole program: the autostart box, the hour lists and buttons of the
// settings page, the check button and the magnifier, and the real program checking at a user hour.
#include "app/okno_glowne.h"
#include "entries/okno_szczegolow.h"
#include "entries/wpisy.h"
#include "reminders/czarny_ekran.h"
#include "reminders/dzwiek_godzinowy.h"
#include "reminders/okno_przypomnien.h"
#include "reminders/sprawdzanie_przypomnien.h"
#include "settings/strona_ustawien.h"

#include "autostart.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "wspolne/kontrolki.h"
#include "wspolne/srodowisko.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace kt {
namespace {

const QDate D(2025, 6, 10);

class ProgramPrzypomnien : public ::testing::Test {
protected:
    void SetUp() override {
        Wiadomosci::trybTestowy(true);
        foldery.folderProgramu = test::folderProgramu();
        foldery.folderDanych = test::nowyFolder() + "/Kalendarz_Terminolik";
        QDir().mkpath(foldery.folderDanych);
        DzwiekGodzinowy::zastepstwo() = [](const QString&) {};
    }
    void TearDown() override {
        f.reset();
        DzwiekGodzinowy::zastepstwo() = nullptr;
        ZegarTestowy::reset();
    }
    void uruchom(const QByteArray& ustawienia = "[Main]\n") {
        test::zapiszPlik(dane("ustawienia.ini"), ustawienia);
        f = std::make_unique<OknoGlowne>(foldery, QStringList());
        ASSERT_EQ(f->uruchom(), OknoGlowne::Start::Dalej);
        f->przypomnienia()->ustawPowiadamianie([](const QString&, const QString&) {});
    }
    QString dane(const QString& nazwa) const { return foldery.danych(nazwa); }
    QString ustawienie(const char* klucz) {
        return PlikIni(dane("ustawienia.ini")).czytajTekst("Main", klucz, "?");
    }
    template <typename T> T* k(const char* nazwa) { return test::kontrolka<T>(f->ustawienia(), nazwa); }

    Foldery foldery;
    std::unique_ptr<OknoGlowne> f;
};

TEST_F(ProgramPrzypomnien, RunWindowsZapisujeIUsuwaWpisAutostartu) {
    const QString wpis = Autostart::sciezkaPliku();
    // Removed by hand: the next start with "RunWindows" "Tak" writes it again.
    QFile::remove(wpis);
    uruchom();
    ASSERT_TRUE(QFileInfo::exists(wpis));
    EXPECT_TRUE(QString::fromUtf8(test::czytajPlik(wpis))
                    .contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" /ukryj\n"));
    auto* cb = k<QCheckBox>("CheckBoxRunWindows");
    ASSERT_TRUE(cb->isChecked());

    cb->click();
    EXPECT_FALSE(QFileInfo::exists(wpis));
    EXPECT_EQ(ustawienie("RunWindows"), "Nie");
    cb->click();
    EXPECT_TRUE(QFileInfo::exists(wpis));
    EXPECT_EQ(ustawienie("RunWindows"), "Tak");
    EXPECT_TRUE(Wiadomosci::historia().empty());

    // An autostart folder that cannot be made: the user is told, the box goes back and the setting
    // stays as it was.
    cb->click();
    const QString folder = QFileInfo(wpis).path();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    test::zapiszPlik(folder, "to nie folder");
    cb->click();
    QFile::remove(folder);
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia()[0].tytul, "Uruchamianie wraz ze startem systemu");
    EXPECT_FALSE(cb->isChecked());
    EXPECT_EQ(ustawienie("RunWindows"), "Nie");
    EXPECT_EQ(f->ust().autostart, "Nie");
}

// The entry written again at start cannot be written: the start says so once and goes on, and the
// settings page, made later, shows the box unticked.
TEST_F(ProgramPrzypomnien, AutostartNieDoZapisaniaNaStarcie) {
    const QString folder = QFileInfo(Autostart::sciezkaPliku()).path();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    test::zapiszPlik(folder, "to nie folder");
    uruchom();
    QFile::remove(folder);
    ASSERT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia()[0].tytul, "Uruchamianie wraz ze startem systemu");
    EXPECT_FALSE(k<QCheckBox>("CheckBoxRunWindows")->isChecked());
    EXPECT_EQ(Wiadomosci::historia().size(), 1u);
}

TEST_F(ProgramPrzypomnien, GodzinySprawdzaniaNaStronieUstawien) {
    ZegarTestowy::ustaw(D, QTime(8, 59, 50));
    uruchom();
    auto* lista = k<QListWidget>("ListBoxGodziny");
    auto* wolne = k<QComboBox>("ComboBoxGodzina");
    auto* dodaj = k<QPushButton>("DodajGodzine");
    auto* usun = k<QPushButton>("UsunGodzine");
    auto elementy = [&] {
        QStringList l;
        for (int i = 0; i < lista->count(); ++i)
            l << lista->item(i)->text();
        return l;
    };
    auto dodajGodzine = [&](const QString& g) {
        wolne->setCurrentIndex(wolne->findText(g));
        QTest::mouseClick(dodaj, Qt::LeftButton);
    };
    EXPECT_TRUE(dodaj->isEnabled());
    EXPECT_FALSE(usun->isEnabled());

    dodajGodzine("17:00");
    dodajGodzine("09:00");
    EXPECT_EQ(elementy(), QStringList({"09:00", "17:00"}));
    EXPECT_EQ(wolne->count(), 21);
    EXPECT_EQ(wolne->findText("09:00"), -1);
    EXPECT_EQ(wolne->currentText(), "01:00");
    EXPECT_EQ(test::czytajPlik(dane("list_godz.dan")), "09:00\r\n17:00\r\n");
    EXPECT_FALSE(test::czytajPlik(dane("combo_godz.dan")).contains("09:00"));
    EXPECT_TRUE(test::czytajPlik(dane("combo_godz.dan")).startsWith("01:00\r\n02:00\r\n"));

    // The next tick knows the new hour.
    ZegarTestowy::ustaw(D, QTime(9, 0, 5));
    f->tykniecie();
    EXPECT_EQ(ustawienie("licznik"), "1");
    EXPECT_TRUE(f->przypomnienia()->czarny().isVisible());

    lista->setCurrentRow(0);
    EXPECT_TRUE(usun->isEnabled());
    QTest::mouseClick(usun, Qt::LeftButton);
    EXPECT_EQ(elementy(), QStringList({"17:00"}));
    EXPECT_EQ(wolne->findText("09:00"), 8);
    EXPECT_FALSE(usun->isEnabled());
    EXPECT_EQ(test::czytajPlik(dane("list_godz.dan")), "17:00\r\n");
    EXPECT_TRUE(test::czytajPlik(dane("combo_godz.dan")).contains("08:00\r\n09:00\r\n10:00\r\n"));

    // A list that cannot be saved: the user is told and both lists stay as they were.
    const QByteArray wolnePrzed = test::czytajPlik(dane("combo_godz.dan"));
    QFile::remove(dane("list_godz.dan"));
    QDir().mkpath(dane("list_godz.dan"));
    dodajGodzine("10:00");
    EXPECT_EQ(Wiadomosci::historia().size(), 1u);
    EXPECT_EQ(Wiadomosci::historia().back().tytul, "Dodawanie godziny");
    EXPECT_EQ(elementy(), QStringList({"17:00"}));
    EXPECT_NE(wolne->findText("10:00"), -1);
    EXPECT_EQ(test::czytajPlik(dane("combo_godz.dan")), wolnePrzed);
    QDir(dane("list_godz.dan")).removeRecursively();

    // With every hour chosen there is nothing left to add.
    while (wolne->count() > 0)
        dodajGodzine(wolne->itemText(0));
    EXPECT_EQ(lista->count(), 23);
    EXPECT_FALSE(dodaj->isEnabled());
}

TEST_F(ProgramPrzypomnien, PrzyciskSprawdzILupaPokazujaSzczegolyWpisu) {
    ZegarTestowy::ustaw(D, QTime(10, 0));
    uruchom("[Main]\nswieto_przypomnienie=Nie\nwazny_przypomnienie=Nie\nniedziele_przypomnienie=Nie\n");
    for (const char* opis : {"Ala", "Bartek", "Celina", "Darek"})
        test::wstawWiersz(f->baza(), {{"opis", opis},
                                      {"data", "1990-06-1" + QString::number(opis[0] - 'A' + 1)},
                                      {"rodzaj", "Urodziny"},
                                      {"rok", "1990"},
                                      {"miesiac", "06"},
                                      {"dzien", "1" + QString::number(opis[0] - 'A' + 1)},
                                      {"przyp", "tak"},
                                      {"usun", ""}});
    k<QPushButton>("Sprawdz2")->click();
    OknoPrzypomnien& okno = f->przypomnienia()->komunikat();
    ASSERT_TRUE(okno.isVisible());
    EXPECT_TRUE(okno.windowTitle().contains(" - kliknięto przycisk \"Sprawdź przypomnienia\" - 0/3"))
        << okno.windowTitle().toStdString();

    auto* siatka = test::kontrolka<QTableWidget>(&okno, "StringGridKomunikat");
    ASSERT_EQ(siatka->rowCount(), 5);
    EXPECT_EQ(siatka->item(3, 1)->text(), "Celina");
    QTest::mouseClick(siatka->viewport(), Qt::LeftButton, {},
                      siatka->visualItemRect(siatka->item(3, 6)).center());
    EXPECT_TRUE(f->wpisy()->oknoSzczegolow().isVisible());
    EXPECT_EQ(f->wpisy()->wiersz(), okno.idWiersza(3));
    EXPECT_EQ(f->baza().wartosc("SELECT opis FROM zyga WHERE id = " + okno.idWiersza(3)).toString(),
              "Celina");

    // The black screen's preview button.
    k<QPushButton>("BitBtnCzarny")->click();
    EXPECT_TRUE(f->przypomnienia()->czarny().isVisible());
}

// ---- The real program ----

// libfaketime of the faketime package; preloaded into the program itself, so that the process the
// test signals is the program and not a wrapper around it.
QString bibliotekaFaketime() {
    for (const QString& d : QDir("/usr/lib").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString plik = "/usr/lib/" + d + "/faketime/libfaketime.so.1";
        if (QFileInfo::exists(plik)) return plik;
    }
    return {};
}

// Started ten-odd seconds before a user check hour (its clock moved by libfaketime), the program
// checks on its own at 8:00 and writes the day's count.
TEST(ProgramPrzypomnienProces, SprawdzaOGodzinieUzytkownika) {
    const QString faketime = bibliotekaFaketime();
    if (faketime.isEmpty()) GTEST_SKIP() << "faketime is not installed";
    const QString dom = test::nowyFolder();
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    QDir().mkpath(dane);
    test::zapiszPlik(dane + "/list_godz.dan", "08:00\r\n");
    test::zapiszPlik(dane + "/ustawienia.ini", "[Main]\nRunWindows=Nie\n");
    QDir().mkpath(dom + "/run");
    QFile::setPermissions(dom + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("HOME", dom);
    e.insert("XDG_DATA_HOME", dom + "/.local/share");
    e.insert("XDG_CONFIG_HOME", dom + "/.config");
    e.insert("XDG_RUNTIME_DIR", dom + "/run");
    e.insert("TMPDIR", dom);
    e.insert("TZ", "Europe/Warsaw");
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("LD_PRELOAD", faketime);
    // In the sanitizer build the preloaded clock comes before AddressSanitizer's runtime, which
    // then refuses to start; the order does no harm here.
    const QString asan = e.value("ASAN_OPTIONS");
    e.insert("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    e.insert("FAKETIME", "@2025-06-10 07:59:45"); // from there the clock runs on
    // No desktop of the user is reached: no session bus, no display.
    for (const char* zmienna : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        e.remove(zmienna);
    QProcess program;
    program.setProcessEnvironment(e);
    program.start(test::folderProgramu() + "datolik", {});
    ASSERT_TRUE(program.waitForStarted());

    PlikIni ini(dane + "/ustawienia.ini");
    const bool sprawdzil = test::czekajNa(
        [&] {
            return ini.czytajTekst("Main", "data_razy", "") == "10.06.2025" &&
                   ini.czytajTekst("Main", "licznik", "") == "1";
        },
        40000, 200);
    const bool dziala = program.state() == QProcess::Running;
    if (dziala && program.processId() > 0) ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    const std::string bledy = program.readAllStandardError().toStdString();
    EXPECT_TRUE(sprawdzil) << bledy;
    EXPECT_TRUE(dziala) << "the program ended on its own";
    EXPECT_EQ(program.exitCode(), 0) << bledy;
}

} // namespace
} // namespace kt
