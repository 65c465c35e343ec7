// An import or an export killed at any moment: the renames and writes of the real `datolik` are
// slowed down (strace delays the system calls) so that a SIGKILL lands between any two of them.
// After the kill, the next start of any form leaves either the whole old set of files or the whole
// new one, never a mix, and nothing of the killed operation behind.
#include "backup/kopia.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sqlite3.h>

namespace {

using namespace kt;

const QStringList kPliki{"ustawienia.ini", "baza.db", "combo_godz.dan", "list_godz.dan", "opisy.dan"};

// strace runs the program as its own child (-D: the program keeps the pid QProcess knows) and makes
// each listed system call wait `opoznienieUs` before it returns.
QStringList zeStrace(const QString& wywolania, int opoznienieUs, const QStringList& polecenie) {
    return QStringList{"-D",
                       "-f",
                       "-qq",
                       "-o",
                       "/dev/null",
                       "-e",
                       "trace=" + wywolania,
                       "-e",
                       QStringLiteral("inject=%1:delay_exit=%2").arg(wywolania).arg(opoznienieUs)} +
           polecenie;
}

// LeakSanitizer cannot run under ptrace and fails the traced program at its end.
QProcessEnvironment srodowiskoPodStrace(const QString& dom) {
    QProcessEnvironment env = test::srodowiskoProgramu(dom);
    const QString asan = env.value("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", asan.isEmpty() ? "detect_leaks=0" : asan + ":detect_leaks=0");
    return env;
}

bool straceDziala() {
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) return false;
    return QProcess::execute(strace, zeStrace("rename", 1, {"/bin/true"})) == 0;
}

// One set of the five files; `znak` tells the sets apart in every file.
void zapiszZestaw(const QString& dane, const QString& znak) {
    QDir().mkpath(dane);
    QFile::copy(test::folderProgramu() + "baza.db", dane + "/baza.db");
    QFile::setPermissions(dane + "/baza.db", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        BazaDanych b(dane + "/baza.db");
        test::wstawWiersz(b, {{"opis", "Zestaw " + znak},
                              {"data", "1990-05-14"},
                              {"rodzaj", "Urodziny"},
                              {"rok", "1990"},
                              {"miesiac", "05"},
                              {"dzien", "14"}});
    }
    test::zapiszPlik(dane + "/ustawienia.ini", ("[Main]\n; zestaw " + znak + "\n").toUtf8());
    for (const char* n : {"combo_godz.dan", "list_godz.dan", "opisy.dan"})
        test::zapiszPlik(dane + "/" + n, ("zestaw " + znak + "\n").toUtf8());
}

// The set each file belongs to ("A", "B"), or what is wrong with it.
QStringList zestawy(const QString& dane) {
    QStringList z;
    for (const QString& n : kPliki) {
        if (n == "baza.db") {
            sqlite3* db = nullptr;
            QString opis = "baza.db: ?";
            if (sqlite3_open_v2(QFile::encodeName(dane + "/baza.db").constData(), &db, SQLITE_OPEN_READONLY,
                                nullptr) == SQLITE_OK) {
                sqlite3_stmt* s = nullptr;
                if (sqlite3_prepare_v2(db, "SELECT opis FROM zyga WHERE opis LIKE 'Zestaw %'", -1, &s,
                                       nullptr) == SQLITE_OK &&
                    sqlite3_step(s) == SQLITE_ROW)
                    opis = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).mid(7);
                sqlite3_finalize(s);
            }
            sqlite3_close(db);
            z << opis;
        } else {
            const QByteArray t = test::czytajPlik(dane + "/" + n);
            const qsizetype i = t.indexOf("zestaw ");
            z << (i < 0 ? n + ": ?" : QString::fromUtf8(t.mid(i + 7, 1)));
        }
    }
    return z;
}

// What a killed operation may leave in the data folder: its journal and staging folders.
QStringList pozostalosci(const QString& dane) {
    return QDir(dane).entryList({".dziennik-importu", ".import-*", ".przed-importem-*", ".eksport-*"},
                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

struct Wynik {
    int status = -1;
    QString err;
};

Wynik uruchom(QProcess& p, int limitMs = 30000) {
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// A start of the program in its quickest form: the reminders without a window.
Wynik start(const QString& dom) {
    QProcess p;
    p.setProcessEnvironment(test::srodowiskoProgramu(dom));
    p.start(test::folderProgramu() + "datolik", {"--przypomnienia"});
    return uruchom(p);
}

TEST(ZabityImport, ZawszeCalyStaryAlboCalyNowyZestaw) {
    if (!straceDziala()) GTEST_SKIP() << "strace cannot trace here";
    const QString dom = test::nowyFolder();
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    const QString zestawB = test::nowyFolder() + "/Kalendarz_Terminolik";
    zapiszZestaw(zestawB, "B");
    const QString kopia = dom + "/kopia B.wlk";
    ASSERT_TRUE(eksportuj(zestawB, kopia).ok);
    const QString wzorA = test::nowyFolder() + "/Kalendarz_Terminolik";
    zapiszZestaw(wzorA, "A");
    const auto odnow = [&] {
        QDir(dane).removeRecursively();
        QDir().mkpath(dane);
        for (const QString& n : kPliki)
            QFile::copy(wzorA + "/" + n, dane + "/" + n);
    };
    const QStringList A{"A", "A", "A", "A", "A"}, B{"B", "B", "B", "B", "B"};
    const auto importuj = [&](QProcess& p) {
        p.setProcessEnvironment(srodowiskoPodStrace(dom));
        p.start("strace", zeStrace("rename,renameat,renameat2", 40000,
                                   {test::folderProgramu() + "datolik", "--importuj", kopia}));
        return p.waitForStarted();
    };

    // A whole import, slowed down, to know how long one lasts.
    odnow();
    QElapsedTimer zegar;
    zegar.start();
    qint64 czas = 0;
    {
        QProcess p;
        ASSERT_TRUE(importuj(p));
        const Wynik w = uruchom(p, 60000);
        czas = zegar.elapsed();
        ASSERT_EQ(w.status, 0) << w.err.toStdString();
        ASSERT_EQ(zestawy(dane), B);
    }

    std::mt19937 los(20250311);
    int wZamianie = 0, stare = 0, nowe = 0;
    constexpr int kRundy = 16;
    for (int runda = 0; runda < kRundy; ++runda) {
        odnow();
        // Every other round aims at the switch itself: from the moment its journal is on disk, within
        // the time of its six slowed renames.
        const bool wZamiane = runda % 2 == 1;
        const int zwloka = int(los() % unsigned(wZamiane ? 6 * 40 : czas));
        QProcess p;
        ASSERT_TRUE(importuj(p));
        if (wZamiane)
            test::czekajNa(
                [&] {
                    return QFileInfo::exists(dane + "/.dziennik-importu") || p.state() != QProcess::Running;
                },
                int(czas) * 2, 2);
        if (!p.waitForFinished(zwloka) && p.processId() > 0)
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        SCOPED_TRACE(QStringLiteral("round %1, killed after %2 of %3 ms")
                         .arg(runda)
                         .arg(zwloka)
                         .arg(czas)
                         .toStdString());
        const bool dziennik = QFileInfo::exists(dane + "/.dziennik-importu");
        if (dziennik) ++wZamianie;

        const Wynik w = start(dom);
        EXPECT_EQ(w.status, 0) << w.err.toStdString();
        if (dziennik) {
            EXPECT_TRUE(w.err.contains("Import kopii zapasowej")) << w.err.toStdString();
        }
        const QStringList z = zestawy(dane);
        EXPECT_TRUE(z == A || z == B) << z.join(' ').toStdString();
        if (z == A) ++stare;
        if (z == B) ++nowe;
        EXPECT_EQ(pozostalosci(dane).join(", ").toStdString(), "");
    }
    std::printf("%d kills: %d inside the switch; the old set %d times, the new one %d times\n", kRundy,
                wZamianie, stare, nowe);
    EXPECT_GE(wZamianie, 1) << "no kill landed between the renames of the switch";
}

// An export killed while it copies the database leaves that copy (kt-kopia-*.db) in the temporary
// folder; the next start removes it, but never the copy of an export that is still at work.
TEST(ZabityEksport, KopieBazyZabitegoUsuwaNastepnyStartAleNieTrwajacego) {
    if (!straceDziala()) GTEST_SKIP() << "strace cannot trace here";
    const QString dom = test::nowyFolder();
    const QString dane = dom + "/.local/share/Kalendarz_Terminolik";
    zapiszZestaw(dane, "A");
    // The copies and their engine's journals.
    const auto kopieBazy = [&](const char* wzor = "kt-kopia-*.db") {
        return QDir(dom).entryList({wzor}, QDir::Files | QDir::Hidden);
    };
    // Each page SQLite writes into the copy waits, so the copy exists for a while.
    const auto eksport = [&](QProcess& p, const QString& plik, int opoznienieUs) {
        p.setProcessEnvironment(srodowiskoPodStrace(dom));
        p.start("strace", zeStrace("pwrite64,write", opoznienieUs,
                                   {test::folderProgramu() + "datolik", "--eksport", plik}));
        return p.waitForStarted();
    };

    {
        QProcess p;
        ASSERT_TRUE(eksport(p, dom + "/zabita.wlk", 20000));
        ASSERT_TRUE(test::czekajNa([&] { return !kopieBazy().isEmpty(); }));
        QThread::msleep(100);
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
    }
    ASSERT_FALSE(kopieBazy().isEmpty()) << "the killed export left no copy to clean";

    const Wynik w = start(dom);
    EXPECT_EQ(w.status, 0) << w.err.toStdString();
    EXPECT_EQ(kopieBazy("kt-kopia-*").join(", ").toStdString(), "");

    // A start while an export is at work leaves its copy alone.
    QProcess trwajacy;
    ASSERT_TRUE(eksport(trwajacy, dom + "/trwajaca.wlk", 150000));
    ASSERT_TRUE(test::czekajNa([&] { return kopieBazy().size() == 1; }));
    const Wynik w2 = start(dom);
    EXPECT_EQ(w2.status, 0) << w2.err.toStdString();
    ASSERT_EQ(trwajacy.state(), QProcess::Running) << "the export ended before the start could meet it";
    EXPECT_EQ(kopieBazy().size(), 1);
    const Wynik e = uruchom(trwajacy, 120000);
    EXPECT_EQ(e.status, 0) << e.err.toStdString();
    EXPECT_TRUE(QFileInfo(dom + "/trwajaca.wlk").size() > 0);
    EXPECT_EQ(kopieBazy("kt-kopia-*").join(", ").toStdString(), "");
    EXPECT_EQ(pozostalosci(dane).join(", ").toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(dom + "/zabita.wlk"));
}

} // namespace
