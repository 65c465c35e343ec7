// The restart's "/pid:" argument and the wait of a restarted copy for the one it replaces.
#include "uruchamianie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace kt;

namespace {

TEST(Uruchamianie, PidZArgumentow) {
    const std::pair<QStringList, std::optional<qint64>> przypadki[] = {
        {{}, std::nullopt},          {{"/pid:4242"}, 4242},
        {{"/ukryj", "/pid:17"}, 17}, {{"/pid:"}, std::nullopt},
        {{"/pid:0"}, std::nullopt},  {{"/pid:12x"}, std::nullopt},
        {{"/PID:12"}, std::nullopt}, {{"--zrzut", "plik.png"}, std::nullopt},
    };
    for (const auto& [argumenty, pid] : przypadki)
        EXPECT_EQ(pidPoprzedniejKopii(argumenty), pid) << argumenty.join(' ').toStdString();
    EXPECT_EQ(pidPoprzedniejKopii({argumentRestartu(987654)}), 987654);
}

TEST(Uruchamianie, RestartUruchamiaTenProgramZeSwoimPid) {
    QString program;
    QStringList argumenty;
    uruchamiaczTestowy() = [&](const QString& p, const QStringList& a) {
        program = p;
        argumenty = a;
        return false;
    };
    EXPECT_FALSE(uruchomPonownie());
    uruchamiaczTestowy() = nullptr;
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(argumenty, QStringList{"/pid:" + QString::number(QCoreApplication::applicationPid())});
}

// The wait ends when the process ends; a process running another program, or one already gone, is
// not waited for; a process that goes on past the limit is reported.
TEST(Uruchamianie, CzekaNaKoniecProcesuTegoProgramu) {
    const QString sleep = QStandardPaths::findExecutable("sleep");
    ASSERT_FALSE(sleep.isEmpty());
    QProcess p;
    p.start(sleep, {"0.6"});
    ASSERT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();

    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(czekajNaKoniecProcesu(pid, QCoreApplication::applicationFilePath(), 5000));
    EXPECT_LT(t.elapsed(), 300);
    EXPECT_FALSE(czekajNaKoniecProcesu(pid, sleep, 100));
    EXPECT_TRUE(czekajNaKoniecProcesu(pid, sleep, 5000));
    EXPECT_GE(t.elapsed(), 500);
    p.waitForFinished();
    t.restart();
    EXPECT_TRUE(czekajNaKoniecProcesu(pid, sleep, 5000));
    EXPECT_LT(t.elapsed(), 100);
}

} // namespace
