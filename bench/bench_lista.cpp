// Speed of the list page at 10,000 and 100,000 entries (a tenth of them cyclic reminders):
// opening the page (regeneration + query + rows + model), the same without the regeneration,
// a search from the typed text to the rows of the model, and the reminder check's query.
#include "baza_pomiarowa.h"
#include "clock/zegar.h"
#include "entries/cykle.h"
#include "glowna.h"
#include "list/model_listy.h"
#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "store/pliki_tekstowe.h"
#include "wspolne/zegar_testowy.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace kt;

struct Lista {
    explicit Lista(int wpisy) : b(bench::bazaListy(wpisy)) {}
    bench::BazaPomiarowa& b;
    ZapytanieListy z{bench::plikZapytania("lista.sql"), bench::plikZapytania("lista2.sql")};
    ModelListy model;
};

void BM_OtwarcieListy(benchmark::State& state) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    Lista l(static_cast<int>(state.range(0)));
    for (auto _ : state)
        l.model.ustaw(otworzListe(*l.b.baza, l.z));
    state.counters["wiersze"] = l.model.rowCount();
    state.counters["razem"] = l.model.wynik().razem;
    ZegarTestowy::reset();
}

// The same without the regeneration: the refresh after a sort or a save.
void BM_OdswiezenieListy(benchmark::State& state) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    Lista l(static_cast<int>(state.range(0)));
    for (auto _ : state)
        l.model.ustaw(pobierzListe(*l.b.baza, l.z));
    ZegarTestowy::reset();
}

void BM_Regeneracja(benchmark::State& state) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    Lista l(static_cast<int>(state.range(0)));
    for (auto _ : state)
        regenerujOdDzisiaj(*l.b.baza);
    ZegarTestowy::reset();
}

// The statement alone, stepped through without reading a value: the engine's share.
void BM_SamoZapytanie(benchmark::State& state) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    Lista l(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ZapytanieSql z = l.z.zapytanie();
        QSqlQuery q = l.b.baza->zapytanie(z.sql, z.parametry);
        int n = 0;
        while (q.next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
    ZegarTestowy::reset();
}

// The reminder check's share of the database: regeneration, the list query with the look-ahead of
// 14 days and every kind enabled, and the values of its rows.
void BM_SprawdzeniePrzypomnien(benchmark::State& state) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    Lista l(static_cast<int>(state.range(0)));
    const QString sql =
        bench::plikZapytania("lista.sql") +
        QStringLiteral(" WHERE (dni<=:dni) and (rodzaj=\"niedziela handlowa\" or rodzaj=\"Imieniny\" "
                       "or rodzaj=\"Rocznice\" or rodzaj=\"Urodziny\" or rodzaj=\"wazny\" or "
                       "rodzaj=\"swieto\" or rodzaj=\"Przypomnienie\" ) and przyp=\"tak\" order by dni ");
    int wiersze = 0;
    for (auto _ : state) {
        regenerujOdDzisiaj(*l.b.baza);
        QSqlQuery q = l.b.baza->zapytanie(sql, {{QStringLiteral("dni"), 14}});
        wiersze = 0;
        while (q.next()) {
            for (int i = 0; i < 16; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++wiersze;
        }
    }
    state.counters["wiersze"] = wiersze;
    ZegarTestowy::reset();
}

// "Szukaj" with a few texts in turn, from the text to the rows of the model.
void BM_Szukanie(benchmark::State& state) {
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
    Lista l(static_cast<int>(state.range(0)));
    const QStringList teksty = {QStringLiteral("wpis 12"), QStringLiteral("Uwagi"), QStringLiteral("ż"),
                                QStringLiteral("Przypomnienie 7")};
    int i = 0;
    for (auto _ : state) {
        l.z.szukaj(teksty[i++ % teksty.size()]);
        l.model.ustaw(pobierzListe(*l.b.baza, l.z));
    }
    ZegarTestowy::reset();
}

#define KT_ROZMIARY                                                                                          \
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
BENCHMARK(BM_OtwarcieListy) KT_ROZMIARY;
BENCHMARK(BM_OdswiezenieListy) KT_ROZMIARY;
BENCHMARK(BM_Regeneracja) KT_ROZMIARY;
BENCHMARK(BM_SamoZapytanie) KT_ROZMIARY;
BENCHMARK(BM_SprawdzeniePrzypomnien) KT_ROZMIARY;
BENCHMARK(BM_Szukanie) KT_ROZMIARY;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return kt::bench::uruchomPomiary(argc, argv);
}
