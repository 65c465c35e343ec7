// CalDAV synchronisation of 1,000 entries against local servers (Radicale and Xandikos, started
// here on 127.0.0.1 with a temporary storage), each beside its peer in the same run. Xandikos
// commits every PUT to git, at a cost that grows with the collection (a plain client needed more
// than ten minutes for 1,000): it is measured at 300.
// - the first run that sends them all, beside a plain client (wysylka_wzorcowa.py) PUTting the
//   same objects one after another to the same server; the counter cpu_s is this process's own
//   CPU time (the server's is not in it);
// - a run with nothing changed on either side, beside the same REPORT sent by curl (its own
//   time_total, without the start of the curl process);
// - the first run that brings them all from the server into an empty program (Radicale).
// The counters give the HTTP requests of a run. The ratio to the peer is read from the two lines.
#include "core/sync/radicale.h"
#include "glowna.h"

#include "clock/zegar.h"
#include "store/baza_danych.h"
#include "sync/ics_wpisy.h"
#include "sync/synchronizacja.h"
#include "sync/tozsamosc.h"
#include "wspolne/srodowisko.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

enum RodzajSerwera { kRadicale = 0, kXandikos = 1 };

kt::test::SerwerCaldav& serwer(int rodzaj) {
    static kt::test::SerwerRadicale radicale;
    static kt::test::SerwerXandikos xandikos;
    kt::test::SerwerCaldav& s =
        rodzaj == kXandikos ? static_cast<kt::test::SerwerCaldav&>(xandikos) : radicale;
    if (!s.dziala() && !s.uruchom()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(s.nazwa()), qPrintable(s.blad()));
        std::exit(1);
    }
    return s;
}

double czasProcesora() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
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

kt::WynikSynchronizacji synchronizuj(kt::BazaDanych& baza, int rodzaj, const QUrl& kalendarz) {
    kt::Synchronizacja s(baza, serwer(rodzaj).polaczenie(kalendarz));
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
    const int rodzaj = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto baza = bazaZWpisami(int(state.range(0)));
        const QUrl kalendarz = serwer(rodzaj).nowyKalendarz();
        const double cpu = czasProcesora();
        state.ResumeTiming();
        zglos(state, synchronizuj(*baza, rodzaj, kalendarz));
        state.counters["cpu_s"] = czasProcesora() - cpu;
    }
    state.SetLabel(serwer(rodzaj).nazwa().toStdString());
}

// The peer: the same objects PUT one after another by a plain client to an empty calendar.
void BM_WysylkaWzorcowa(benchmark::State& state) {
    const int rodzaj = int(state.range(1));
    for (auto _ : state) {
        auto baza = bazaZWpisami(int(state.range(0)));
        const QString folder = kt::test::nowyFolder();
        for (const kt::WpisIcs& w : kt::wczytajWpisyIcs(*baza)) {
            const QByteArray uid = kt::uidEksportu(w);
            kt::test::zapiszPlik(folder + QLatin1Char('/') + QString::fromUtf8(uid) + QStringLiteral(".ics"),
                                 kt::obiektIcs(w, uid));
        }
        kt::test::SerwerCaldav& s = serwer(rodzaj);
        const QUrl kalendarz = s.nowyKalendarz();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(KT_WYSYLKA_WZORCOWA), folder, kalendarz.toString(), kt::test::kUzytkownik,
                 kt::test::kHaslo});
        if (!p.waitForFinished(1200000) || p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            break;
        }
        state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
        state.counters["zapytania"] = double(s.obiekty(kalendarz).size());
    }
    state.SetLabel(serwer(rodzaj).nazwa().toStdString());
}

// Every object of a calendar brought into an empty program. The objects are laid into Radicale's
// storage as files, as Radicale keeps them (sending 1,000 through Radicale takes minutes).
void BM_PierwszePobranie(benchmark::State& state) {
    const int n = int(state.range(0));
    auto& radicale = static_cast<kt::test::SerwerRadicale&>(serwer(kRadicale));
    for (auto _ : state) {
        state.PauseTiming();
        const QUrl kalendarz = radicale.nowyKalendarz();
        const QString folder = radicale.folderDanych() + "/collection-root" + kalendarz.path();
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
        if (radicale.obiekty(kalendarz).size() != n) state.SkipWithError("kalendarz");
        auto baza = std::make_unique<kt::BazaDanych>(kt::test::kopiaBazyWzorcowej());
        const double cpu = czasProcesora();
        state.ResumeTiming();
        zglos(state, synchronizuj(*baza, kRadicale, kalendarz));
        state.counters["cpu_s"] = czasProcesora() - cpu;
    }
}

// A calendar of n entries synchronised twice: nothing changed on either side since.
struct Zsynchronizowany {
    std::unique_ptr<kt::BazaDanych> baza;
    QUrl kalendarz;
};

Zsynchronizowany zsynchronizowany(benchmark::State& state, int rodzaj) {
    Zsynchronizowany z{bazaZWpisami(int(state.range(0))), serwer(rodzaj).nowyKalendarz()};
    if (!synchronizuj(*z.baza, rodzaj, z.kalendarz).ok) state.SkipWithError("pierwsza synchronizacja");
    synchronizuj(*z.baza, rodzaj, z.kalendarz);
    return z;
}

void BM_BezZmian(benchmark::State& state) {
    const int rodzaj = int(state.range(1));
    Zsynchronizowany z = zsynchronizowany(state, rodzaj);
    for (auto _ : state)
        zglos(state, synchronizuj(*z.baza, rodzaj, z.kalendarz));
    state.SetLabel(serwer(rodzaj).nazwa().toStdString());
}

// The peer: the run's one request (the sync-collection report with the stored token) sent by curl.
void BM_RaportCurl(benchmark::State& state) {
    const int rodzaj = int(state.range(1));
    Zsynchronizowany z = zsynchronizowany(state, rodzaj);
    const QString plik = kt::test::nowyFolder() + QStringLiteral("/raport.xml");
    kt::test::zapiszPlik(
        plik, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>%1</d:sync-token>"
                             "<d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                             "</d:sync-collection>")
                  .arg(QString::fromUtf8(kt::czytajStanSynchronizacji(*z.baza).token).toHtmlEscaped())
                  .toUtf8());
    const QStringList argumenty{QStringLiteral("-s"),
                                QStringLiteral("-o"),
                                QStringLiteral("/dev/null"),
                                QStringLiteral("-w"),
                                QStringLiteral("%{http_code} %{time_total}"),
                                QStringLiteral("-u"),
                                kt::test::kUzytkownik + QLatin1Char(':') + kt::test::kHaslo,
                                QStringLiteral("-X"),
                                QStringLiteral("REPORT"),
                                QStringLiteral("-H"),
                                QStringLiteral("Depth: 0"),
                                QStringLiteral("-H"),
                                QStringLiteral("Content-Type: application/xml; charset=utf-8"),
                                QStringLiteral("--data-binary"),
                                QLatin1Char('@') + plik,
                                z.kalendarz.toString()};
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("curl"), argumenty);
        p.waitForFinished(60000);
        const QList<QByteArray> wynik = p.readAllStandardOutput().split(' ');
        if (wynik.size() != 2 || wynik[0] != "207") {
            state.SkipWithError("curl");
            break;
        }
        state.SetIterationTime(wynik[1].toDouble());
    }
    state.SetLabel(serwer(rodzaj).nazwa().toStdString());
}

BENCHMARK(BM_PierwszaWysylka)
    ->ArgNames({"wpisy", "serwer"})
    ->Args({1000, kRadicale})
    ->Args({300, kXandikos})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WysylkaWzorcowa)
    ->ArgNames({"wpisy", "serwer"})
    ->Args({1000, kRadicale})
    ->Args({300, kXandikos})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PierwszePobranie)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BezZmian)
    ->ArgNames({"wpisy", "serwer"})
    ->Args({1000, kRadicale})
    ->Args({300, kXandikos})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RaportCurl)
    ->ArgNames({"wpisy", "serwer"})
    ->Args({1000, kRadicale})
    ->Args({300, kXandikos})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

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
