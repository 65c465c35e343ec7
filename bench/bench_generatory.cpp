// Regeneration of the generated rows: movable feasts, trading Sundays and the occurrences of
// 1,000 cyclic reminders, in the order the reminder check runs them; and Easter over its range.
// The generators write only what changed: a repeated run with nothing changed writes nothing,
// a change of the calendar's year replaces every occurrence.
#include "baza_pomiarowa.h"
#include "clock/zegar.h"
#include "dates/niedziele.h"
#include "dates/wielkanoc.h"
#include "entries/cykle.h"
#include "glowna.h"
#include "store/baza_danych.h"
#include "wspolne/zegar_testowy.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Databases of `rodzice` cyclic reminders and nothing else besides the template's days.
struct BazaPomiarowa : kt::bench::BazaPomiarowa {
    explicit BazaPomiarowa(int rodzice) : kt::bench::BazaPomiarowa(rodzice, rodzice) {}
};

constexpr int kRodzice = 1000;

// The reminder check's sequence, each generator committing by itself.
void BM_GeneratoryOdDzisiaj(benchmark::State& state) {
    kt::ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    BazaPomiarowa b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kt::regenerujNajblizszeSwieta(*b.baza);
        kt::regenerujNajblizszeNiedziele(*b.baza);
        kt::regenerujCykleOdDzisiaj(*b.baza, 2025);
    }
    state.counters["wiersze_gen"] =
        b.baza->wartosc(QStringLiteral("SELECT count(*) FROM zyga WHERE usun = \"gen\"")).toDouble();
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_GeneratoryOdDzisiaj)
    ->Arg(kRodzice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The same sequence with one commit.
void BM_RegenerujOdDzisiaj(benchmark::State& state) {
    kt::ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    BazaPomiarowa b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        kt::regenerujOdDzisiaj(*b.baza);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_RegenerujOdDzisiaj)
    ->Arg(kRodzice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The calendar page's year again with nothing changed.
void BM_RegenerujRokBezZmian(benchmark::State& state) {
    BazaPomiarowa b(static_cast<int>(state.range(0)));
    kt::regenerujRok(*b.baza, 2025);
    for (auto _ : state)
        kt::regenerujRok(*b.baza, 2025);
}
BENCHMARK(BM_RegenerujRokBezZmian)
    ->Arg(kRodzice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The calendar page going from year to year: every occurrence is replaced.
void BM_ZmianaRokuKalendarza(benchmark::State& state) {
    BazaPomiarowa b(static_cast<int>(state.range(0)));
    int rok = 2024;
    for (auto _ : state) {
        rok = rok == 2024 ? 2025 : 2024;
        kt::regenerujRok(*b.baza, rok);
    }
}
BENCHMARK(BM_ZmianaRokuKalendarza)
    ->Arg(kRodzice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// A change of year on the calendar page.
void BM_GeneratoryRokuKalendarza(benchmark::State& state) {
    BazaPomiarowa b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kt::regenerujCykleRoku(*b.baza, 2025);
        kt::regenerujSwietaRoku(*b.baza, 2025);
        kt::regenerujNiedzieleRoku(*b.baza, 2025);
    }
}
BENCHMARK(BM_GeneratoryRokuKalendarza)
    ->Arg(kRodzice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Each generator alone, for the breakdown.
void BM_RegenerujCykleOdDzisiaj(benchmark::State& state) {
    kt::ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    BazaPomiarowa b(static_cast<int>(state.range(0)));
    for (auto _ : state)
        kt::regenerujCykleOdDzisiaj(*b.baza, 2025);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_RegenerujCykleOdDzisiaj)->Arg(kRodzice)->Unit(benchmark::kMillisecond);

void BM_RegenerujNajblizszeSwieta(benchmark::State& state) {
    kt::ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    BazaPomiarowa b(kRodzice);
    for (auto _ : state)
        kt::regenerujNajblizszeSwieta(*b.baza);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_RegenerujNajblizszeSwieta)->Unit(benchmark::kMillisecond);

void BM_RegenerujNajblizszeNiedziele(benchmark::State& state) {
    kt::ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    BazaPomiarowa b(kRodzice);
    for (auto _ : state)
        kt::regenerujNajblizszeNiedziele(*b.baza);
    kt::ZegarTestowy::reset();
}
BENCHMARK(BM_RegenerujNajblizszeNiedziele)->Unit(benchmark::kMillisecond);

void BM_ObliczWielkanocCalyZakres(benchmark::State& state) {
    for (auto _ : state) {
        for (int rok = 33; rok <= 2499; ++rok)
            benchmark::DoNotOptimize(kt::obliczWielkanoc(rok));
    }
}
BENCHMARK(BM_ObliczWielkanocCalyZakres)->Unit(benchmark::kMicrosecond);

void BM_dataWielkanocyCalyZakres(benchmark::State& state) {
    for (auto _ : state) {
        for (int rok = 33; rok <= 2499; ++rok)
            benchmark::DoNotOptimize(kt::dataWielkanocy(rok));
    }
}
BENCHMARK(BM_dataWielkanocyCalyZakres)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kt::bench::uruchomPomiary(argc, argv);
}
