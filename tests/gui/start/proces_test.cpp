// The real program as a process: a second start replaces the first, SIGTERM ends it cleanly.
#include "blokada_instancji.h"
#include "jedna_instancja.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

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

// Starts at the same moment, plain and from the autostart list, leave exactly one copy: the others
// end or give way to it. A later start still reaches that copy and takes its place.
TEST(Proces, RownoczesneStartyZostawiajaJednaKopie) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    std::vector<std::unique_ptr<QProcess>> kopie;
    auto uruchom = [&](const QStringList& argumenty) {
        kopie.push_back(std::make_unique<QProcess>());
        kopie.back()->setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
        kopie.back()->start(program, argumenty);
    };
    auto dzialajace = [&] {
        QCoreApplication::processEvents();
        std::vector<QProcess*> d;
        for (const auto& p : kopie)
            if (p->state() != QProcess::NotRunning) d.push_back(p.get());
        return d;
    };
    for (int i = 0; i < 6; ++i)
        uruchom(i % 2 ? QStringList{"/ukryj"} : QStringList{});
    for (const auto& p : kopie)
        ASSERT_TRUE(p->waitForStarted());

    ASSERT_TRUE(kt::test::czekajNa([&] { return dzialajace().size() == 1; }, 20000))
        << dzialajace().size() << " copies run";
    QThread::msleep(300);
    ASSERT_EQ(dzialajace().size(), 1u);
    QProcess* zostala = dzialajace().front();
    EXPECT_TRUE(kt::JednaInstancja::czyDziala(dom));
    for (const auto& p : kopie) {
        if (p.get() == zostala) continue;
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }

    uruchom({});
    QProcess* kolejna = kopie.back().get();
    ASSERT_TRUE(zostala->waitForFinished(15000));
    EXPECT_EQ(zostala->exitCode(), 0);
    QThread::msleep(300);
    EXPECT_EQ(dzialajace(), std::vector<QProcess*>{kolejna});

    kt::test::zakonczProces(*kolejna);
    ASSERT_TRUE(kolejna->waitForFinished(10000));
    EXPECT_EQ(kolejna->exitCode(), 0);
}

// The import is refused while anything holds the lock, even a copy that has only just taken it and
// does not listen yet.
TEST(Proces, ImportOdmawiaPrzyZajetejBlokadzie) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    auto importuj = [&] {
        QProcess p;
        p.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
        p.start(program, {"--importuj", dom + "/brak.wlk"});
        if (!p.waitForFinished(30000)) p.kill();
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardError());
    };
    {
        kt::BlokadaInstancji kopia(dom);
        ASSERT_TRUE(kopia.zajmij());
        const QString err = importuj();
        EXPECT_TRUE(err.contains("jest uruchomiony")) << err.toStdString();
    }
    const QString err = importuj();
    EXPECT_FALSE(err.contains("jest uruchomiony")) << err.toStdString();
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

namespace {

// A file name that is not UTF-8, as a shell passes it: --eksport writes exactly those bytes,
// --importuj finds them, --ics writes them too.
TEST(Proces, NazwaPlikuSpozaUtf8PrzechodziJakBajty) {
    const QString dom = kt::test::nowyFolder();
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    QDir().mkpath(dane);
    for (const char* plik : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan", "opisy.dan"})
        ASSERT_TRUE(QFile::copy(kt::test::folderProgramu() + plik, dane + "/" + plik)) << plik;
    const QByteArray folder = QFile::encodeName(dom);
    const auto uruchom = [&](const char* forma, const char* nazwa) {
        QProcess p;
        p.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
        p.setWorkingDirectory(dom);
        // printf makes the bytes; the shell hands them over untouched.
        p.start("/bin/sh", {"-c", QStringLiteral("exec \"$0\" %1 \"$(printf '%2')\"").arg(forma, nazwa),
                            kt::test::folderProgramu() + "datolik"});
        p.waitForFinished(30000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    const auto jest = [&](const QByteArray& nazwa) {
        struct stat st {};
        return ::stat((folder + "/" + nazwa).constData(), &st) == 0;
    };
    const auto [eksport, bladEksportu] = uruchom("--eksport", "\\377\\376-kopia.wlk");
    EXPECT_EQ(eksport, 0) << bladEksportu.toStdString();
    EXPECT_TRUE(jest("\xff\xfe-kopia.wlk"));
    const auto [import, bladImportu] = uruchom("--importuj", "\\377\\376-kopia.wlk");
    EXPECT_EQ(import, 0) << bladImportu.toStdString();
    const auto [ics, bladIcs] = uruchom("--ics", "\\377.ics");
    EXPECT_EQ(ics, 0) << bladIcs.toStdString();
    EXPECT_TRUE(jest("\xff.ics"));
    // Qt cannot name them to remove the test's folder.
    ::unlink((folder + "/\xff\xfe-kopia.wlk").constData());
    ::unlink((folder + "/\xff.ics").constData());
}

} // namespace
