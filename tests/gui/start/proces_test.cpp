// The real program as a process: a second start replaces the first, SIGTERM ends it cleanly.
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <tuple>

namespace {

TEST(Proces, DrugiStartZastepujePierwszyASigtermKonczyBezSzkod) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    const QString baza = dom + "/.local/share/Kalendarz_Terminolik/baza.db";

    QProcess pierwszy, drugi;
    pierwszy.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    drugi.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    pierwszy.start(program, {});
    ASSERT_TRUE(pierwszy.waitForStarted());
    // Started up once its socket is listening.
    const QString gniazdo = dom + "/kalendarz-terminolik.sock";
    ASSERT_TRUE(kt::test::czekajNa([&] { return QFileInfo::exists(gniazdo); }));

    drugi.start(program, {});
    ASSERT_TRUE(drugi.waitForStarted());
    ASSERT_TRUE(pierwszy.waitForFinished(15000));
    EXPECT_EQ(pierwszy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pierwszy.exitCode(), 0);
    EXPECT_EQ(drugi.state(), QProcess::Running);
    QThread::msleep(300);
    EXPECT_EQ(drugi.state(), QProcess::Running);

    ASSERT_TRUE(kt::test::czekajNa([&] { return QFileInfo::exists(gniazdo); }));
    kt::test::zakonczProces(drugi);
    ASSERT_TRUE(drugi.waitForFinished(10000));
    EXPECT_EQ(drugi.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(drugi.exitCode(), 0);

    kt::BazaDanych b(baza);
    EXPECT_EQ(b.wartosc("PRAGMA integrity_check").toString(), "ok");
    EXPECT_GT(b.wartosc("SELECT count(*) FROM zyga").toInt(), 0);
}

// A copy that waits on a start-up message (here: a settings file it cannot write) still hears the
// next start and ends; exactly one copy runs afterwards, and SIGTERM ends it while its own message
// waits.
TEST(Proces, KopiaZKomunikatemStartowymUstepujeNowemuStartowi) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    // A folder in place of the file: no write succeeds, not even root's.
    QDir().mkpath(dane + "/ustawienia.ini");
    const QString gniazdo = dom + "/kalendarz-terminolik.sock";

    QProcess pierwszy, drugi;
    pierwszy.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    drugi.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    pierwszy.start(program, {});
    ASSERT_TRUE(pierwszy.waitForStarted());
    ASSERT_TRUE(kt::test::czekajNa([&] { return QFileInfo::exists(gniazdo); }));
    QThread::msleep(500); // the message is up by now
    EXPECT_EQ(pierwszy.state(), QProcess::Running);

    drugi.start(program, {});
    ASSERT_TRUE(drugi.waitForStarted());
    ASSERT_TRUE(pierwszy.waitForFinished(15000));
    EXPECT_EQ(pierwszy.exitStatus(), QProcess::NormalExit);
    QThread::msleep(300);
    EXPECT_EQ(drugi.state(), QProcess::Running);

    kt::test::zakonczProces(drugi);
    ASSERT_TRUE(drugi.waitForFinished(10000));
    EXPECT_EQ(drugi.exitCode(), 0);
}

// The forms without a window as the user runs them: `datolik` answers --przypomnienia itself and
// hands --ics, the imports and --synchronizuj, whose libraries it does not load, to the program
// with its windows; no window opens.
TEST(Proces, FormyBezOknaZPlikuWykonywalnego) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    QDir().mkpath(dane);
    for (const char* plik : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan", "opisy.dan"})
        ASSERT_TRUE(QFile::copy(kt::test::folderProgramu() + plik, dane + "/" + plik)) << plik;
    {
        kt::BazaDanych b(dane + "/baza.db");
        b.wykonaj("INSERT INTO zyga (opis, data, rodzaj, rok, miesiac, dzien, przyp) VALUES "
                  "('Jan Testowy', '1980-06-01', 'Urodziny', '1980', '06', '01', 'tak')");
    }
    auto uruchom = [&](const QStringList& argumenty) {
        QProcess p;
        p.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
        p.start(program, argumenty);
        if (!p.waitForFinished(30000)) p.kill();
        p.waitForFinished();
        return std::make_tuple(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                               QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };

    const QString ics = dom + "/wpisy.ics";
    const auto [status, out, err] = uruchom({"--ics", ics});
    EXPECT_EQ(status, 0) << err.toStdString();
    const QByteArray kalendarz = kt::test::czytajPlik(ics);
    EXPECT_TRUE(kalendarz.startsWith("BEGIN:VCALENDAR"));
    EXPECT_TRUE(kalendarz.contains("Jan Testowy"));
    const auto [statusBezPliku, outBezPliku, errBezPliku] = uruchom({"--ics"});
    EXPECT_EQ(statusBezPliku, 2);
    EXPECT_TRUE(errBezPliku.contains("--ics PLIK"));

    // The import and the synchronisation are handed on too; without a terminal the import follows
    // its preview, and a synchronisation without a server says so.
    const QString vcf = dom + "/kontakty.vcf";
    kt::test::zapiszPlik(vcf,
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ewa Kontakt\r\nBDAY:1990-02-03\r\nEND:VCARD\r\n");
    const auto [statusVcf, outVcf, errVcf] = uruchom({"--importuj-vcf", vcf});
    EXPECT_EQ(statusVcf, 0) << errVcf.toStdString();
    EXPECT_TRUE(outVcf.contains("Dodano wpisów: 1")) << outVcf.toStdString();
    const auto [statusSync, outSync, errSync] = uruchom({"--synchronizuj"});
    EXPECT_EQ(statusSync, 1);
    EXPECT_TRUE(errSync.contains("brak adresu serwera CalDAV")) << errSync.toStdString();

    const auto [statusListy, lista, errListy] = uruchom({"--przypomnienia", "--dni", "400"});
    EXPECT_EQ(statusListy, 0) << errListy.toStdString();
    EXPECT_TRUE(lista.contains("Jan Testowy"));
    EXPECT_TRUE(lista.contains("Ewa Kontakt"));
    EXPECT_FALSE(QFileInfo::exists(dom + "/kalendarz-terminolik.sock"));
}

} // namespace
