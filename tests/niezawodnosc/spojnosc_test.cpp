// Crash consistency: the program's data work (tools/petla_pracy.cpp, the same library calls as the
// windows) is killed with SIGKILL inside each of its operations, round after round on one data
// folder of 10,000 entries, and restarted. After every kill the database is sound, every personal
// entry is there unchanged (and every save that was reported done), the settings file is whole,
// the lists are as they were; and the real program starts normally on what is left.
#include "folder_pracy.h"

#include "wspolne/srodowisko.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace {

using namespace kt::test;

// The rounds stop early once this much time has passed and a kill has landed inside every operation;
// each operation is still hit at least twice.
constexpr qint64 kBudzetMs = 120000;
constexpr int kRundy = 70;
constexpr int kLimitRundyMs = 60000;

struct Runda {
    QStringList linie;
    bool trafiona = false; // killed between "krok CEL" and its "gotowe"
    QString opis() const { return linie.mid(qMax(0, linie.size() - 8)).join(QLatin1String(" | ")); }
};

// Runs the driver on `cel` (an operation, repeated; "start" is the start-up itself) and kills it
// `zwloka` ms after the `ktory`-th time the operation begins.
Runda zabijW(const FolderPracy& f, const QString& cel, int ktory, int zwloka, unsigned ziarno) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString op = cel == QLatin1String("start") ? QStringLiteral("rok") : cel;
    p.start(petlaPracy(), argumentyPetli(f, {"--ziarno", QString::number(ziarno), "--operacja", op}));
    Runda r;
    if (!p.waitForStarted()) return r;
    QElapsedTimer t;
    t.start();
    int widziane = 0;
    while (widziane < ktory && t.elapsed() < kLimitRundyMs && p.state() == QProcess::Running) {
        if (!p.canReadLine() && !p.waitForReadyRead(50)) continue;
        while (p.canReadLine()) {
            r.linie << QString::fromUtf8(p.readLine()).trimmed();
            if (r.linie.last() == QStringLiteral("krok ") + cel) ++widziane;
        }
    }
    QThread::usleep(static_cast<unsigned long>(zwloka) * 1000);
    if (p.state() == QProcess::Running && p.processId() > 0)
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished();
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        if (!l.trimmed().isEmpty()) r.linie << QString::fromUtf8(l).trimmed();
    for (qsizetype i = r.linie.size() - 1; i >= 0; --i) {
        if (r.linie[i].startsWith(QLatin1String("gotowe ")) || r.linie[i].startsWith(QLatin1String("blad ")))
            break;
        if (r.linie[i] == QStringLiteral("krok ") + cel) {
            r.trafiona = true;
            break;
        }
    }
    return r;
}

TEST(SpojnoscPoZabiciu, KazdaOperacjaPrzerwanaWDowolnymMomencieNicNieTraci) {
    const FolderPracy f = FolderPracy::utworz();
    Wpisy znane = wpisyOsobiste(f.baza());
    ASSERT_EQ(znane.size(), 10000);
    QMap<QString, QByteArray> listy;
    for (const char* n : {"list_godz.dan", "combo_godz.dan", "opisy.dan"})
        listy[QLatin1String(n)] = czytajPlik(f.dane + QLatin1Char('/') + QLatin1String(n));

    const QStringList cele = {"start", "rok", "dodaj", "sprawdzenie", "eksport", "import", "ustawienia"};
    // Durations seen so far: a kill lands somewhere inside the operation.
    QMap<QString, int> czas = {{"start", 400},   {"rok", 150},    {"dodaj", 150},    {"sprawdzenie", 200},
                               {"eksport", 150}, {"import", 300}, {"ustawienia", 20}};
    QMap<QString, int> trafienia;
    QSet<QString> zapisane;
    std::mt19937 los(20250311);
    QElapsedTimer zegar;
    zegar.start();

    // A loaded machine may use up the budget before a kill has landed inside every operation; the
    // rounds then go on (up to kRundy) until one has.
    const auto kazdaTrafiona = [&] {
        for (const QString& c : cele)
            if (trafienia.value(c) == 0) return false;
        return true;
    };
    int runda = 0;
    for (; runda < kRundy && (runda < 2 * cele.size() || zegar.elapsed() < kBudzetMs || !kazdaTrafiona());
         ++runda) {
        const QString cel = cele[runda % cele.size()];
        const int ktory = cel == QLatin1String("start") ? 1 : 1 + int(los() % 2);
        const int zwloka = int(los() % unsigned(czas[cel] + 1));
        const Runda r = zabijW(f, cel, ktory, zwloka, unsigned(runda));
        SCOPED_TRACE(QStringLiteral("round %1, killed in %2 after %3 ms: %4")
                         .arg(runda)
                         .arg(cel)
                         .arg(zwloka)
                         .arg(r.opis())
                         .toStdString());
        ASSERT_FALSE(r.linie.isEmpty()) << "the driver said nothing";
        for (const QString& l : r.linie) {
            EXPECT_FALSE(l.startsWith(QLatin1String("blad "))) << l.toStdString();
            if (l.startsWith(QLatin1String("zapisano "))) zapisane.insert(l.mid(9));
            if (l.startsWith(QStringLiteral("gotowe ") + cel + QLatin1Char(' ')))
                czas[cel] = qMax(1, l.section(QLatin1Char(' '), 2).toInt());
        }
        if (r.trafiona) ++trafienia[cel];

        ASSERT_EQ(spojnoscBazy(f.baza()), "ok");
        const Wpisy teraz = wpisyOsobiste(f.baza());
        for (auto it = znane.cbegin(); it != znane.cend(); ++it) {
            ASSERT_TRUE(teraz.contains(it.key())) << "entry " << it.key() << " lost";
            ASSERT_EQ(teraz[it.key()], it.value()) << "entry " << it.key() << " changed";
        }
        QSet<QString> opisy;
        for (auto it = teraz.cbegin(); it != teraz.cend(); ++it) {
            opisy.insert(it.value()[1]);
            // Anything new is one of the driver's saves.
            if (!znane.contains(it.key())) {
                ASSERT_TRUE(it.value()[1].startsWith(QLatin1String("Wpis r")))
                    << it.value().join(',').toStdString();
            }
        }
        for (const QString& z : std::as_const(zapisane))
            ASSERT_TRUE(opisy.contains(z)) << "a save reported done is gone: " << z.toStdString();
        znane = teraz;

        EXPECT_EQ(brakiUstawien(f.ini()).join(", ").toStdString(), "");
        for (auto it = listy.cbegin(); it != listy.cend(); ++it)
            EXPECT_EQ(czytajPlik(f.dane + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();

        // The real program starts on what is left, once per turn of all the operations.
        if (runda % cele.size() == cele.size() - 1) {
            ASSERT_EQ(startProgramu(f).toStdString(), "");
        }
    }

    // A whole import after all those kills leaves no staging folder of the killed ones behind.
    QProcess p;
    p.start(petlaPracy(), argumentyPetli(f, {"--operacja", "import", "--powtorzen", "1"}));
    ASSERT_TRUE(p.waitForFinished(kLimitRundyMs));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("gotowe import"));
    EXPECT_EQ(pozostalosciImportu(f.dane).join(", ").toStdString(), "");
    EXPECT_EQ(startProgramu(f).toStdString(), "");
    EXPECT_EQ(spojnoscBazy(f.baza()), "ok");

    QStringList trafione;
    for (const QString& c : cele) {
        trafione << QStringLiteral("%1 %2").arg(c).arg(trafienia.value(c));
        EXPECT_GE(trafienia.value(c), 1) << "no kill landed inside " << c.toStdString();
    }
    std::printf("%d rounds in %lld ms, %d saves reported; kills inside each operation: %s\n", runda,
                static_cast<long long>(zegar.elapsed()), int(zapisane.size()),
                qPrintable(trafione.join(", ")));
}

} // namespace
