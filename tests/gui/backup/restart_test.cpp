// The restarted program as a process: a copy started with "/pid:<old copy>" leaves the old copy to
// end on its own, and only then takes the single-instance socket.
#include "jedna_instancja.h"
#include "wspolne/srodowisko.h"

#include <QElapsedTimer>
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

// SIGTERM to a copy this test started, only while it runs (pid 0 would mean the whole group).
void zakoncz(const QProcess& p) {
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

TEST(Restart, NowaKopiaCzekaNaKoniecStarej) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";
    const QString gniazdo = dom + "/kalendarz-terminolik.sock";

    QProcess stara, nowa;
    stara.setProcessEnvironment(srodowisko(dom));
    nowa.setProcessEnvironment(srodowisko(dom));
    stara.start(program, {});
    ASSERT_TRUE(stara.waitForStarted());
    ASSERT_TRUE(czekajNa([&] { return kt::JednaInstancja::czyDziala(gniazdo); }));

    nowa.start(program, {"/pid:" + QString::number(stara.processId())});
    ASSERT_TRUE(nowa.waitForStarted());
    // A plain second start would have ended the old copy by now.
    EXPECT_FALSE(stara.waitForFinished(1500));
    EXPECT_EQ(nowa.state(), QProcess::Running);

    zakoncz(stara);
    ASSERT_TRUE(stara.waitForFinished(10000));
    EXPECT_EQ(stara.exitCode(), 0);
    // The new copy starts up and listens; the old copy's exit did not take the socket away.
    ASSERT_TRUE(czekajNa([&] { return kt::JednaInstancja::czyDziala(gniazdo); }));
    EXPECT_EQ(nowa.state(), QProcess::Running);

    zakoncz(nowa);
    ASSERT_TRUE(nowa.waitForFinished(10000));
    EXPECT_EQ(nowa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nowa.exitCode(), 0);
}

} // namespace
