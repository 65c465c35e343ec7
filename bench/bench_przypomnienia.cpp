// One reminder check without its window (regeneration from today when the file changed, the list
// query with the check's condition, the rows) at 10,000 and 100,000 entries with 1,000 cyclic reminders, its
// parts, and the command line's preview of the same rows.
//
// `bench_przypomnienia --baza FOLDER N` writes FOLDER/baza.db (1,000 cyclic reminders and N - 1,000
// birthdays, with today's generated occurrences as the program leaves them) and
// FOLDER/przypomnienia.rem (the same entries for remind) and ends; the comparison
// with remind (porownanie_remind.sh) uses it.
#include "baza_pomiarowa.h"
#include "entries/cykle.h"
#include "glowna.h"
#include "reminders/podglad_przypomnien.h"
#include "reminders/przypomnienia.h"
#include "store/baza_danych.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"
#include "wspolne/zegar_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

using BazaPomiarowa = kt::bench::BazaUrodzin;

constexpr int kRodzice = 1000;
constexpr int kDni = 14;

QString zapytanieListy() {
    static const QString tekst = [] {
        QString t;
        if (!kt::czytajTekst(QStringLiteral(KT_PROGRAM_DIR "/lista.sql"), &t)) {
            std::fprintf(stderr, "Brak %s/lista.sql: zbuduj folder_programu.\n", KT_PROGRAM_DIR);
            std::exit(1);
        }
        return t;
    }();
    return tekst;
}

// One database per size, made at the first use: N entries, 1,000 of them cyclic.
BazaPomiarowa& baza(int wpisy) {
    static std::map<int, std::unique_ptr<BazaPomiarowa>> bazy;
    // They end before the application object does; at the exit of the program they would outlive Qt.
    if (bazy.empty()) kt::bench::przedKoncem().push_back([] { bazy.clear(); });
    auto& b = bazy[wpisy];
    if (!b) b = std::make_unique<BazaPomiarowa>(kRodzice, wpisy - kRodzice);
    return *b;
}

// A March morning: the look-ahead holds the usual mix of birthdays and the cyclic series.
void ustawDzien() {
    kt::ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
}

void BM_SprawdzeniePrzypomnien(benchmark::State& state) {
    ustawDzien();
    BazaPomiarowa& b = baza(static_cast<int>(state.range(0)));
    const kt::Ustawienia u;
    std::size_t wiersze = 0;
    for (auto _ : state)
        wiersze = kt::pobierzPrzypomnienia(*b.baza, zapytanieListy(), u, kDni).size();
    state.counters["wiersze"] = static_cast<double>(wiersze);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_SprawdzeniePrzypomnien)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same check after an entry was saved: the regeneration from today runs again in full (the
// check above repeats one on an unchanged file, as the hourly checks of a day mostly do).
void BM_SprawdzeniePoZmianie(benchmark::State& state) {
    ustawDzien();
    BazaPomiarowa& b = baza(static_cast<int>(state.range(0)));
    const kt::Ustawienia u;
    std::size_t wiersze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.baza->wykonaj(
            QStringLiteral("UPDATE zyga SET zapas1 = zapas1 WHERE id = (SELECT min(id) FROM zyga)"));
        state.ResumeTiming();
        wiersze = kt::pobierzPrzypomnienia(*b.baza, zapytanieListy(), u, kDni).size();
    }
    state.counters["wiersze"] = static_cast<double>(wiersze);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_SprawdzeniePoZmianie)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Where the time goes: the regeneration alone,
void BM_RegeneracjaOdDzisiaj(benchmark::State& state) {
    ustawDzien();
    BazaPomiarowa& b = baza(static_cast<int>(state.range(0)));
    for (auto _ : state)
        kt::regenerujOdDzisiaj(*b.baza);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_RegeneracjaOdDzisiaj)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// the list query with the condition and the rows alone,
void BM_ZapytanieIWiersze(benchmark::State& state) {
    ustawDzien();
    BazaPomiarowa& b = baza(static_cast<int>(state.range(0)));
    kt::regenerujOdDzisiaj(*b.baza);
    const kt::Ustawienia u;
    for (auto _ : state)
        benchmark::DoNotOptimize(kt::wierszePrzypomnien(*b.baza, zapytanieListy(), u, kDni));
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_ZapytanieIWiersze)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// and, for comparison, the same list query over the whole table, as its text reads.
void BM_ZapytaniePelne(benchmark::State& state) {
    ustawDzien();
    BazaPomiarowa& b = baza(static_cast<int>(state.range(0)));
    kt::regenerujOdDzisiaj(*b.baza);
    const kt::Ustawienia u;
    for (auto _ : state)
        benchmark::DoNotOptimize(kt::wierszePrzypomnienPelne(*b.baza, zapytanieListy(), u, kDni));
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_ZapytaniePelne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The command line's preview: the same rows, on its own connection, nothing kept.
void BM_PodgladPrzypomnien(benchmark::State& state) {
    ustawDzien();
    BazaPomiarowa& b = baza(static_cast<int>(state.range(0)));
    const kt::Ustawienia u;
    const QString sciezka = b.sciezka();
    b.baza->zamknij();
    std::size_t wiersze = 0;
    for (auto _ : state)
        wiersze = kt::podgladPrzypomnien(sciezka, zapytanieListy(), u, kDni).size();
    state.counters["wiersze"] = static_cast<double>(wiersze);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_PodgladPrzypomnien)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int zapiszDaneDoPorownania(const QString& folder, int wpisy) {
    BazaPomiarowa b(kRodzice, wpisy - kRodzice);
    // As the program leaves it: every start and check regenerates from today.
    kt::regenerujOdDzisiaj(*b.baza);
    b.baza->zamknij();
    QDir().mkpath(folder);
    const QString cel = folder + QStringLiteral("/baza.db");
    QFile::remove(cel);
    if (!QFile::copy(b.sciezka(), cel) ||
        !b.zapiszRemind(folder + QStringLiteral("/przypomnienia.rem"), kDni)) {
        std::fprintf(stderr, "Nie można zapisać w %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--baza") == 0)
        return zapiszDaneDoPorownania(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    return kt::bench::uruchomPomiary(argc, argv);
}
