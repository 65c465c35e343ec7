// The restarted program as a process: a copy started with "/pid:<old copy>" leaves the old copy to
// end on its own, and only then takes the single-instance lock.
#include "jedna_instancja.h"
#include "wspolne/srodowisko.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(Restart, NowaKopiaCzekaNaKoniecStarej) {
    const QString dom = kt::test::nowyFolder();
    const QString program = kt::test::folderProgramu() + "datolik";

    QProcess stara, nowa;
    stara.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    nowa.setProcessEnvironment(kt::test::srodowiskoProgramu(dom));
    stara.start(program, {});
    ASSERT_TRUE(stara.waitForStarted());
    ASSERT_TRUE(kt::test::czekajNa([&] { return kt::JednaInstancja::czyDziala(dom); }));

    nowa.start(program, {"/pid:" + QString::number(stara.processId())});
    ASSERT_TRUE(nowa.waitForStarted());
    // A plain second start would have ended the old copy by now.
    EXPECT_FALSE(stara.waitForFinished(1500));
    EXPECT_EQ(nowa.state(), QProcess::Running);

    kt::test::zakonczProces(stara);
    ASSERT_TRUE(stara.waitForFinished(10000));
    EXPECT_EQ(stara.exitCode(), 0);
    // The new copy takes the lock once the old one has ended.
    ASSERT_TRUE(kt::test::czekajNa([&] { return kt::JednaInstancja::czyDziala(dom); }));
    EXPECT_EQ(nowa.state(), QProcess::Running);

    kt::test::zakonczProces(nowa);
    ASSERT_TRUE(nowa.waitForFinished(10000));
    EXPECT_EQ(nowa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nowa.exitCode(), 0);
}

} // namespace
