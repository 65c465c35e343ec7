// CalDAV synchronisation of 1,000 entries against a local Radicale (started here on 127.0.0.1
// with a temporary storage): the first run that sends them all, the first run that brings them
// all from the server into an empty program, and a run with nothing changed on either side.
// The counters give the HTTP requests of a run.
#include "core/sync/radicale.h"
#include "glowna.h"

#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "sync/synchronizacja.h"
#include "wspolne/srodowisko.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

kt::test::SerwerRadicale& serwer() {
    static kt::test::SerwerRadicale s;
    if (!s.dziala() && !s.uruchom()) {
        std::fprintf(stderr, "Radicale: %s\n", qPrintable(s.blad()));
        std::exit(1);
    }
    return s;
}

std::unique_ptr<kt::BazaDanych> bazaZWpisami(int wpisy) {
    auto baza = std::make_unique<kt::BazaDanych>(kt::test::kopiaBazyWzorcowej());
    kt::Transakcja t(*baza);
    for (int i = 0; i < wpisy; ++i) {
        const QDate d = QDate(1950, 1, 1).addDays(i * 13 % 27000);
        const bool urodziny = i % 2;
        baza->wykonaj(
            QStringLiteral("INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, "
                           "usun, zapas1, data_dodania) VALUES (:opis, :opis2, :data, :rodzaj, :rok, :mc, "
                           ":dz, \"tak\", :usun, :g, \"2025-01-01 10:00:00\")"),
            {{"opis", QStringLiteral("Wpis numer %1").arg(i)},
             {"opis2", i % 3 ? QStringLiteral("Uwagi do wpisu, kilka słów") : QString()},
             {"data", d.toString(Qt::ISODate)},
             {"rodzaj", urodziny ? QStringLiteral("Urodziny") : QStringLiteral("Przypomnienie")},
             {"rok", QString::number(d.year())},
             {"mc", d.toString(QStringLiteral("MM"))},
             {"dz", d.toString(QStringLiteral("dd"))},
             {"usun", urodziny ? QString() : QStringLiteral("nie")},
             {"g", urodziny ? QString() : QStringLiteral("08:30")}});
    }
    t.zatwierdz();
    return baza;
}

kt::WynikSynchronizacji synchronizuj(kt::BazaDanych& baza, const QUrl& kalendarz) {
    kt::Synchronizacja s(baza, serwer().polaczenie(kalendarz));
    kt::WynikSynchronizacji wynik;
    QEventLoop petla;
    QObject::connect(&s, &kt::Synchronizacja::zakonczona, &petla, [&](const kt::WynikSynchronizacji& w) {
        wynik = w;
        petla.quit();
    });
    s.uruchom();
    petla.exec();
    return wynik;
}

void zglos(benchmark::State& state, const kt::WynikSynchronizacji& w) {
    if (!w.ok) state.SkipWithError(qPrintable(w.tekst));
    state.counters["zapytania"] = w.zadania;
}

// Every entry sent to an empty calendar.
void BM_PierwszaWysylka(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto baza = bazaZWpisami(int(state.range(0)));
        const QUrl kalendarz = serwer().nowyKalendarz();
        state.ResumeTiming();
        zglos(state, synchronizuj(*baza, kalendarz));
    }
}

// Every object of a calendar brought into an empty program. The objects are laid into Radicale's
// storage as files, as Radicale keeps them (sending 1,000 through Radicale takes minutes).
void BM_PierwszePobranie(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QUrl kalendarz = serwer().nowyKalendarz();
        const QString folder = serwer().folderDanych() + "/collection-root" + kalendarz.path();
        for (int i = 0; i < n; ++i) {
            const QDate d = QDate(1950, 1, 1).addDays(i * 13 % 27000);
            kt::test::zapiszPlik(
                folder + QStringLiteral("telefon-%1.ics").arg(i),
                kt::test::zdarzenieTelefonu("telefon-" + QByteArray::number(i),
                                            "DTSTART;VALUE=DATE:" + d.toString("yyyyMMdd").toUtf8() +
                                                "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Urodziny " +
                                                QByteArray::number(i)));
        }
        // Radicale reads new files into its cache on first access, as it did once when the phone
        // wrote them: not a cost of this run.
        if (serwer().obiekty(kalendarz).size() != n) state.SkipWithError("kalendarz");
        auto baza = std::make_unique<kt::BazaDanych>(kt::test::kopiaBazyWzorcowej());
        state.ResumeTiming();
        zglos(state, synchronizuj(*baza, kalendarz));
    }
}

// Nothing changed on either side since the last run.
void BM_BezZmian(benchmark::State& state) {
    auto baza = bazaZWpisami(int(state.range(0)));
    const QUrl kalendarz = serwer().nowyKalendarz();
    if (!synchronizuj(*baza, kalendarz).ok) state.SkipWithError("pierwsza synchronizacja");
    synchronizuj(*baza, kalendarz);
    for (auto _ : state)
        zglos(state, synchronizuj(*baza, kalendarz));
}

BENCHMARK(BM_PierwszaWysylka)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PierwszePobranie)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BezZmian)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Europe/Warsaw");
    QCoreApplication app(argc, argv);
    // The lock of a synchronisation and everything else in a private folder, not the user's.
    const QString dom = kt::test::folderDomowy();
    QDir().mkpath(dom + "/run");
    QFile::setPermissions(dom + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", dom.toUtf8());
    qputenv("XDG_RUNTIME_DIR", (dom + "/run").toUtf8());
    return kt::bench::uruchomPomiary(argc, argv);
}
