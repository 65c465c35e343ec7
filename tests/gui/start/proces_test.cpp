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

QProcessEnvironment srodowisko(const QString& dom) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("HOME", dom);
    e.remove("XDG_DATA_HOME");
    e.insert("TMPDIR", dom);
    e.insert("XDG_RUNTIME_DIR", dom);
    e.insert("QT_QPA_PLATFORM", "offscreen");
    return e;
}

// SIGTERM to a process the test started and that still runs (a pid of 0 would signal the group).
void zakonczProces(QProcess& p) {
    if (p.state() == QProcess::Running && p.processId() > 0)
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
}

bool czekajNa(const std::function<bool()>& warunek, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!warunek()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(Proces, DrugiStartZastepujePierwszyASigtermKonczyBezSzkod) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    const QString baza = dom + "/.local/share/Kalendarz_Terminolik/baza.db";

    QProcess pierwszy, drugi;
    pierwszy.setProcessEnvironment(srodowisko(dom));
    drugi.setProcessEnvironment(srodowisko(dom));
    pierwszy.start(program, {});
    ASSERT_TRUE(pierwszy.waitForStarted());
    // Started up once its socket is listening.
    const QString gniazdo = dom + "/kalendarz-terminolik.sock";
    ASSERT_TRUE(czekajNa([&] { return QFileInfo::exists(gniazdo); }));

    drugi.start(program, {});
    ASSERT_TRUE(drugi.waitForStarted());
    ASSERT_TRUE(pierwszy.waitForFinished(15000));
    EXPECT_EQ(pierwszy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pierwszy.exitCode(), 0);
    EXPECT_EQ(drugi.state(), QProcess::Running);
    QThread::msleep(300);
    EXPECT_EQ(drugi.state(), QProcess::Running);

    ASSERT_TRUE(czekajNa([&] { return QFileInfo::exists(gniazdo); }));
    zakonczProces(drugi);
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
    pierwszy.setProcessEnvironment(srodowisko(dom));
    drugi.setProcessEnvironment(srodowisko(dom));
    pierwszy.start(program, {});
    ASSERT_TRUE(pierwszy.waitForStarted());
    ASSERT_TRUE(czekajNa([&] { return QFileInfo::exists(gniazdo); }));
    QThread::msleep(500); // the message is up by now
    EXPECT_EQ(pierwszy.state(), QProcess::Running);

    drugi.start(program, {});
    ASSERT_TRUE(drugi.waitForStarted());
    ASSERT_TRUE(pierwszy.waitForFinished(15000));
    EXPECT_EQ(pierwszy.exitStatus(), QProcess::NormalExit);
    QThread::msleep(300);
    EXPECT_EQ(drugi.state(), QProcess::Running);

    zakonczProces(drugi);
    ASSERT_TRUE(drugi.waitForFinished(10000));
    EXPECT_EQ(drugi.exitCode(), 0);
}

} // namespace
