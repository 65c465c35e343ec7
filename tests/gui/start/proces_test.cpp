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

} // namespace
