// A full disk: every write past a file size fails (RLIMIT_FSIZE in the driver, the way a full file
// system refuses to grow a file). Each operation then ends in the program's own clear message,
// and nothing is lost: the database is sound with every entry, the settings file and the lists
// are as they were, an old backup is still whole, and the program starts normally afterwards.
#include "folder_pracy.h"

#include "backup/kopia.h"
#include "store/baza_danych.h"
#include "store/plik_ini.h"
#include "wspolne/srodowisko.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace kt;
using namespace kt::test;

struct Przypadek {
    const char* operacja;
    qint64 limit; // bytes a file may reach; -1: the database's own size (only growth fails)
    // The start of the message the window shows; empty when the operation may also succeed.
    QString komunikat;
};

TEST(PelnyDysk, KazdaOperacjaMowiJasnoINicNieGinie) {
    const QString bazaPelna = opisBleduBazy(BladBazy(RodzajBleduBazy::PelnyDysk, {}, {}));
    const Przypadek przypadki[] = {
        {"rok", 64 * 1024, bazaPelna},
        {"rok", -1, {}},
        {"dodaj", 64 * 1024, bazaPelna},
        {"dodaj", -1, {}},
        {"sprawdzenie", 64 * 1024, bazaPelna},
        {"usun_przyp", 0, {}},
        {"eksport", 4096, QStringLiteral("Eksport nie został wykonany.")},
        {"import", 4096, QStringLiteral("Import nie został wykonany.")},
        {"ustawienia", 0, QStringLiteral("Unable to write to ")},
    };
    for (const Przypadek& p : przypadki) {
        const FolderPracy f = FolderPracy::utworz();
        // One normal run first: the settings complete, a backup that must survive a failed export.
        QProcess przygotowanie;
        przygotowanie.start(petlaPracy(), argumentyPetli(f, {"--operacja", "eksport", "--powtorzen", "1"}));
        ASSERT_TRUE(przygotowanie.waitForFinished(60000));
        const QString kopia = f.dom + QStringLiteral("/.local/share/kopie/kopia.wlk");
        const QByteArray staraKopia = czytajPlik(kopia);
        ASSERT_FALSE(staraKopia.isEmpty());
        const Wpisy przed = wpisyOsobiste(f.baza());
        const QByteArray ustawienia = czytajPlik(f.ini());

        const qint64 limit = p.limit < 0 ? QFileInfo(f.baza()).size() : p.limit;
        SCOPED_TRACE(
            QStringLiteral("%1 with files limited to %2 bytes").arg(p.operacja).arg(limit).toStdString());
        QProcess d;
        d.start(petlaPracy(), argumentyPetli(f, {"--operacja", p.operacja, "--powtorzen", "1",
                                                 "--limit-pliku", QString::number(limit)}));
        ASSERT_TRUE(d.waitForFinished(60000));
        EXPECT_EQ(d.exitStatus(), QProcess::NormalExit) << "a full disk must not end the program";
        const QStringList linie =
            QString::fromUtf8(d.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QString blad;
        int zapisane = 0;
        for (const QString& l : linie) {
            if (l.startsWith(QLatin1String("blad "))) blad = l.section(QStringLiteral(": "), 1);
            if (l.startsWith(QLatin1String("zapisano "))) ++zapisane;
        }
        if (!p.komunikat.isEmpty()) {
            EXPECT_TRUE(blad.startsWith(p.komunikat)) << blad.toStdString();
        }
        // Whatever failed says so in the program's words, never in the engine's.
        if (!blad.isEmpty()) {
            EXPECT_FALSE(blad.contains(QLatin1String("disk I/O error"))) << blad.toStdString();
            EXPECT_FALSE(blad.contains(QLatin1String("database or disk is full"))) << blad.toStdString();
        }

        EXPECT_EQ(spojnoscBazy(f.baza()), "ok");
        const Wpisy po = wpisyOsobiste(f.baza());
        for (auto it = przed.cbegin(); it != przed.cend(); ++it)
            ASSERT_EQ(po.value(it.key()), it.value()) << "entry " << it.key();
        // The saves reported done are there; the one that failed left nothing behind.
        EXPECT_EQ(po.size(), przed.size() + zapisane);
        EXPECT_EQ(brakiUstawien(f.ini()).join(", ").toStdString(), "");
        if (QLatin1String(p.operacja) != QLatin1String("ustawienia") &&
            QLatin1String(p.operacja) != QLatin1String("sprawdzenie")) {
            EXPECT_EQ(czytajPlik(f.ini()), ustawienia);
        }
        EXPECT_EQ(czytajPlik(kopia), staraKopia) << "a failed export keeps the old backup";
        EXPECT_EQ(pozostalosciImportu(f.dane).join(", ").toStdString(), "");
        EXPECT_EQ(startProgramu(f).toStdString(), "");
    }
}

} // namespace
