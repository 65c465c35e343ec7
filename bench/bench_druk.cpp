// Speed of the printed calendar at 1,000 / 10,000 / 100,000 entries (a tenth of them cyclic): a
// year of twelve pages as a PDF (the command line's whole work after the start: reading the copy,
// painting, writing the file into memory), its two halves apart, and the print preview of a month
// from the call to the painted dialog, as Ctrl+P opens it.
#include "baza_pomiarowa.h"
#include "glowna.h"
#include "print/malowanie_druku.h"
#include "print/podglad_druku.h"
#include "print/strona_druku.h"
#include "store/ustawienia.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using namespace kt;

const QString kFolderProgramu = QStringLiteral(KT_PROGRAM_DIR "/");

// One database per size for the whole run.
const QString& bazaDruku(int wpisy) {
    static std::map<int, std::unique_ptr<bench::BazaPomiarowa>> gotowe;
    if (gotowe.empty()) bench::przedKoncem().push_back([] { gotowe.clear(); });
    auto& b = gotowe[wpisy];
    if (!b) {
        b = std::make_unique<bench::BazaPomiarowa>(wpisy, wpisy / 10);
        // The file holds the generated rows of another year, as the running program leaves them.
        regenerujRok(*b->baza, 2026);
        b->baza->zamknij();
    }
    return b->baza->sciezka();
}

qint64 pdf(const DokumentDruku& dok) {
    QBuffer bufor;
    bufor.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&bufor);
        w.setPageLayout(ukladStronyDruku());
        malujDokument(w, dok);
    }
    return bufor.size();
}

void BM_RokPdf(benchmark::State& state) {
    const QString& baza = bazaDruku(int(state.range(0)));
    qint64 bajty = 0;
    for (auto _ : state) {
        ZrodloDruku zrodlo(baza, Ustawienia{}, kFolderProgramu);
        bajty = pdf(zrodlo.dokument({2027, 0, false}));
    }
    state.counters["bajty_pdf"] = double(bajty);
}

void BM_RokDane(benchmark::State& state) {
    const QString& baza = bazaDruku(int(state.range(0)));
    for (auto _ : state) {
        ZrodloDruku zrodlo(baza, Ustawienia{}, kFolderProgramu);
        benchmark::DoNotOptimize(zrodlo.dokument({2027, 0, false}));
    }
}

void BM_RokMalowanie(benchmark::State& state) {
    ZrodloDruku zrodlo(bazaDruku(int(state.range(0))), Ustawienia{}, kFolderProgramu);
    const DokumentDruku dok = zrodlo.dokument({2027, 0, true});
    for (auto _ : state)
        benchmark::DoNotOptimize(pdf(dok));
}

void BM_PodgladDruku(benchmark::State& state) {
    const QString& baza = bazaDruku(int(state.range(0)));
    QWidget okno;
    okno.resize(986, 611);
    okno.show();
    QApplication::processEvents();
    for (auto _ : state) {
        PodgladDruku* p = pokazPodgladDruku(&okno, baza, Ustawienia{}, kFolderProgramu, 2027, 12);
        if (!p) {
            state.SkipWithError("the preview did not open");
            break;
        }
        p->repaint();
        state.PauseTiming();
        p->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

#define KT_ROZMIARY ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RokPdf) KT_ROZMIARY->MeasureProcessCPUTime()->Repetitions(3);
BENCHMARK(BM_RokDane) KT_ROZMIARY->MeasureProcessCPUTime()->Repetitions(3);
BENCHMARK(BM_RokMalowanie) KT_ROZMIARY->MeasureProcessCPUTime()->Repetitions(3);
BENCHMARK(BM_PodgladDruku) KT_ROZMIARY->UseRealTime()->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    // A private home and the offscreen platform: nothing of the user's is touched.
    QTemporaryDir dom;
    qputenv("HOME", dom.path().toUtf8());
    qputenv("XDG_DATA_HOME", (dom.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dom.path() + "/.config").toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kt::ZegarTestowy::ustaw(QDate(2026, 5, 4));
    kt::Wiadomosci::trybTestowy(true);
    kt::Wiadomosci::naStderr() = true;
    return kt::bench::uruchomPomiary(argc, argv);
}
