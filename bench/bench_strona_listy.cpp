// Speed of the page "Lista" at 10,000 and 100,000 entries (a tenth of them cyclic), rendered by
// the offscreen platform: a refresh from the query to the painted rows (compare with
// BM_OdswiezenieListy of bench_lista, the same without widgets), a step of scrolling, and the
// centring of a row.
#include "baza_pomiarowa.h"
#include "entries/cykle.h"
#include "glowna.h"
#include "list/strona_listy.h"
#include "store/pliki_tekstowe.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace kt;

struct Strona {
    explicit Strona(int wpisy) {
        ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(8, 0));
        Foldery f;
        f.folderProgramu = QStringLiteral(KT_PROGRAM_DIR "/");
        strona =
            std::make_unique<StronaListy>(*bench::bazaListy(wpisy).baza, bench::plikZapytania("lista.sql"),
                                          bench::plikZapytania("lista2.sql"), f);
        strona->resize(800, 560);
        strona->show();
        QApplication::processEvents();
        strona->odswiez();
        lista = strona->findChild<QTableView*>(QStringLiteral("list"));
        strona->repaint();
    }
    ~Strona() {
        strona.reset();
        ZegarTestowy::reset();
    }
    std::unique_ptr<StronaListy> strona;
    QTableView* lista = nullptr;
};

// The refresh after a sort or a save: query, rows, one model reset, the painted page.
void BM_OdswiezenieStrony(benchmark::State& state) {
    Strona s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.strona->odswiez();
        s.strona->repaint();
    }
    state.counters["wiersze"] = s.strona->liczbaWierszy();
}

// Opening the page from another one: the regeneration from today (skipped when nothing changed
// since the last one), the query, the rows and the painted page.
void BM_OtwarcieStrony(benchmark::State& state) {
    Strona s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.strona->otworz();
        s.strona->repaint();
    }
}

// Scrolling by a page and painting the rows brought into view, through the whole list.
void BM_PrzewijanieStrony(benchmark::State& state) {
    Strona s(static_cast<int>(state.range(0)));
    QScrollBar* pasek = s.lista->verticalScrollBar();
    for (auto _ : state) {
        const int nastepna = pasek->value() + pasek->pageStep();
        pasek->setValue(nastepna > pasek->maximum() ? 0 : nastepna);
        s.lista->viewport()->repaint();
    }
}

// Selecting the last row and centring it, as after deleting the last entry.
void BM_WysrodkowanieWiersza(benchmark::State& state) {
    Strona s(static_cast<int>(state.range(0)));
    const int n = s.strona->liczbaWierszy();
    int i = 0;
    for (auto _ : state) {
        s.strona->wysrodkujWiersz(i % 2 ? n - 1 : n / 2);
        s.lista->viewport()->repaint();
        ++i;
    }
}

#define KT_ROZMIARY                                                                                          \
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_OdswiezenieStrony) KT_ROZMIARY;
BENCHMARK(BM_OtwarcieStrony) KT_ROZMIARY;
BENCHMARK(BM_PrzewijanieStrony) KT_ROZMIARY;
BENCHMARK(BM_WysrodkowanieWiersza) KT_ROZMIARY;

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A message (a database error) is answered as in the tests and written out, not left waiting.
    kt::Wiadomosci::trybTestowy(true);
    kt::Wiadomosci::naStderr() = true;
    return kt::bench::uruchomPomiary(argc, argv);
}
