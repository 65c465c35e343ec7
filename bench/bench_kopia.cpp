// Backup export and import of a data folder whose database holds 1,000 to 100,000 entries.
#include "backup/kopia.h"
#include "glowna.h"
#include "store/baza_danych.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A data folder with the program's templates and `wpisy` birthdays and reminders in baza.db.
struct FolderPomiarowy {
    QTemporaryDir folder;
    // Initialised from folder, so folder has to stay declared above it: members are built in
    // declaration order.
    QString dane = folder.filePath(QStringLiteral("dane"));

    explicit FolderPomiarowy(int wpisy) {
        // QFile::copy creates no directories, so the target folder must exist before the first
        // copy.
        QDir().mkpath(dane);
        for (const QString& nazwa : kt::plikiKopii()) {
            const QString cel = dane + QLatin1Char('/') + nazwa;
            if (!QFile::copy(QStringLiteral(KT_PROGRAM_DIR "/") + nazwa, cel)) {
                std::fprintf(stderr, "Brak %s/%s: zbuduj folder_programu.\n", KT_PROGRAM_DIR,
                             qPrintable(nazwa));
                std::exit(1);
            }
            // QFile::copy carries over the source's permissions; without the owner's write bit a
            // read-only template would give a database that takes no inserts.
            QFile::setPermissions(cel, QFile::permissions(cel) | QFileDevice::WriteOwner);
        }
        kt::BazaDanych baza(dane + QStringLiteral("/baza.db"));
        // One transaction spans all the inserts, so filling 100,000 entries doesn't cost a commit
        // per row.
        kt::Transakcja t(baza);
        for (int i = 0; i < wpisy; ++i) {
            // Dates run day by day from 1950-01-01 to 2023-12-03, then repeat: entry 27000 falls
            // on 1950-01-01 again, and 100,000 entries use each date three or four times.
            const QDate d = QDate(1950, 1, 1).addDays(i % 27000);
            // The index alone decides the content, so every run gets the same rows. Entry 3 is a
            // birthday with null notes and null usun; entry 4 is a reminder with notes and "nie".
            baza.wykonaj(QStringLiteral(
                             "INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, "
                             "usun) VALUES (:opis, :opis2, :data, :rodzaj, :rok, :mc, :dz, \"tak\", :usun)"),
                         {{"opis", QStringLiteral("Wpis numer %1").arg(i)},
                          {"opis2", i % 3 ? QStringLiteral("Uwagi do wpisu, kilka słów") : QString()},
                          {"data", d.toString(Qt::ISODate)},
                          {"rodzaj", i % 2 ? QStringLiteral("Urodziny") : QStringLiteral("Przypomnienie")},
                          {"rok", QString::number(d.year())},
                          {"mc", d.toString(QStringLiteral("MM"))},
                          {"dz", d.toString(QStringLiteral("dd"))},
                          {"usun", i % 2 ? QString() : QStringLiteral("nie")}});
        }
        t.zatwierdz();
    }
};

void BM_Eksport(benchmark::State& state) {
    // Built before the loop, so filling the database isn't timed.
    FolderPomiarowy f(static_cast<int>(state.range(0)));
    const QString kopia = f.folder.filePath(QStringLiteral("kopia.wlk"));
    for (auto _ : state)
        if (!kt::eksportuj(f.dane, kopia).ok) state.SkipWithError("eksport");
    // Read after the loop: the sizes describe the last archive written, in units of 1024 bytes.
    state.counters["baza_kB"] = double(QFileInfo(f.dane + QStringLiteral("/baza.db")).size()) / 1024;
    state.counters["kopia_kB"] = double(QFileInfo(kopia).size()) / 1024;
}

void BM_Import(benchmark::State& state) {
    FolderPomiarowy f(static_cast<int>(state.range(0)));
    const QString kopia = f.folder.filePath(QStringLiteral("kopia.wlk"));
    // The archive is made once, untimed; each pass then imports it over the folder it came from.
    kt::eksportuj(f.dane, kopia);
    for (auto _ : state)
        if (!kt::importuj(f.dane, kopia).ok) state.SkipWithError("import");
}

BENCHMARK(BM_Eksport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to exist before the benchmarks open a database, since Qt loads its SQL drivers as
    // plugins; no GUI application is needed.
    QCoreApplication app(argc, argv);
    return kt::bench::uruchomPomiary(argc, argv);
}
