// Speed of the calendar page on a database of 1,000 / 10,000 / 100,000 personal entries: a day
// click (queries and painting), a month change and a year change with the regeneration, each
// measured on the real page rendered by the offscreen platform.
#include "calendar/dane_kalendarza.h"
#include "calendar/siatka_miesiaca.h"
#include "calendar/strona_kalendarza.h"
#include "clock/zegar.h"
#include "glowna.h"
#include "store/baza_danych.h"
#include "store/ustawienia.h"
#include "wspolne/wiadomosc.h"
#include "wspolne/zegar_testowy.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using namespace kt;

QTemporaryDir* g_folder = nullptr;

// One database per size, filled once with reproducible random entries.
QString bazaZWpisami(int ile) {
    static std::map<int, QString> gotowe;
    if (auto it = gotowe.find(ile); it != gotowe.end()) return it->second;
    const QString sciezka = g_folder->filePath(QStringLiteral("baza_%1.db").arg(ile));
    QFile::copy(QStringLiteral(KT_PROGRAM_DIR "/baza.db"), sciezka);
    QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFileDevice::WriteOwner);
    BazaDanych baza(sciezka);
    QRandomGenerator los(4242);
    const char* const rodzaje[] = {"Urodziny",      "Urodziny",     "Urodziny",      "Imieniny",
                                   "Imieniny",      "Rocznice",     "Przypomnienie", "Przypomnienie",
                                   "Przypomnienie", "Przypomnienie"};
    // A quarter of the reminders (a tenth of all entries) is cyclic, the four codes mixed.
    const char* const usuniecia[] = {"tak", "nie", "nie", "n01", "tak", "nie", "nie", "n02",
                                     "tak", "nie", "nie", "n03", "tak", "nie", "nie", "n06"};
    Transakcja t(baza);
    QSqlQuery& q = baza.bazaInsert();
    q.prepare(QStringLiteral(
        "INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, usun, zapas1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'tak', ?, ?)"));
    for (int i = 0; i < ile; ++i) {
        const QString rodzaj = QString::fromLatin1(rodzaje[los.bounded(10)]);
        const int rok =
            rodzaj == QLatin1String("Przypomnienie") ? 2020 + los.bounded(10) : 1940 + los.bounded(85);
        const QDate d(rok, 1 + los.bounded(12), 1 + los.bounded(28));
        const bool przyp = rodzaj == QLatin1String("Przypomnienie");
        q.addBindValue(QStringLiteral("Wpis %1").arg(i));
        q.addBindValue(los.bounded(4) == 0 ? QStringLiteral("uwagi") : QString());
        q.addBindValue(rodzaj == QLatin1String("Imieniny") ? QStringLiteral("1604-") + d.toString("MM-dd")
                                                           : d.toString(Qt::ISODate));
        q.addBindValue(rodzaj);
        q.addBindValue(d.toString("yyyy"));
        q.addBindValue(d.toString("MM"));
        q.addBindValue(d.toString("dd"));
        q.addBindValue(przyp ? QString::fromLatin1(usuniecia[los.bounded(16)]) : QString());
        q.addBindValue(przyp && los.bounded(2) ? QStringLiteral("09:30") : QString());
        if (!q.exec()) qFatal("insert");
    }
    t.zatwierdz();
    gotowe[ile] = sciezka;
    return sciezka;
}

struct Strona {
    explicit Strona(int ile) {
        ZegarTestowy::ustaw(QDate(2024, 6, 15));
        const QString kopia = g_folder->filePath(QStringLiteral("praca.db"));
        QFile::remove(kopia);
        QFile::copy(bazaZWpisami(ile), kopia);
        baza = std::make_unique<BazaDanych>(kopia);
        strona = std::make_unique<StronaKalendarza>(*baza, ust, QStringLiteral(KT_PROGRAM_DIR "/"));
        strona->resize(820, 560);
        strona->show();
        QApplication::processEvents();
        strona->pokazDzisiaj();
        // The window's start shows this year through the same regeneration; the first change of
        // year then replaces those rows, as every later one does, instead of filling an empty table.
        strona->odswiezRok();
        strona->repaint();
    }
    ~Strona() {
        strona.reset();
        baza.reset();
        ZegarTestowy::reset();
    }
    Ustawienia ust;
    std::unique_ptr<BazaDanych> baza;
    std::unique_ptr<StronaKalendarza> strona;
};

void BM_KlikDnia(benchmark::State& state) {
    Strona s(int(state.range(0)));
    auto* grid = s.strona->findChild<SiatkaMiesiaca*>("ZygaKalendarz");
    int dzien = 1;
    for (auto _ : state) {
        int c = 0, r = 0;
        grid->znajdzKomorke(QString::number(dzien), &c, &r);
        grid->zaznaczKomorke(c, r);
        s.strona->pokazWybranyDzien();
        s.strona->repaint();
        dzien = dzien % 28 + 1;
    }
}

void BM_ZmianaMiesiaca(benchmark::State& state) {
    Strona s(int(state.range(0)));
    bool naprzod = true;
    for (auto _ : state) {
        naprzod ? s.strona->nastepnyMiesiac() : s.strona->poprzedniMiesiac(); // June <-> July, same year
        s.strona->repaint();
        naprzod = !naprzod;
    }
}

void BM_ZmianaRoku(benchmark::State& state) {
    Strona s(int(state.range(0)));
    int rok = 2024;
    for (auto _ : state) {
        rok = rok == 2024 ? 2025 : 2024;
        s.strona->ustawRok(rok); // regeneration of the year and refresh
        s.strona->repaint();
    }
}

// The marks of one month alone, without widgets.
void BM_ZnacznikiMiesiaca(benchmark::State& state) {
    Strona s(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(znacznikiMiesiaca(*s.baza, s.ust, 2024, 6));
}

#define KT_ROZMIARY ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)
BENCHMARK(BM_KlikDnia) KT_ROZMIARY;
BENCHMARK(BM_ZmianaMiesiaca) KT_ROZMIARY;
BENCHMARK(BM_ZmianaRoku) KT_ROZMIARY;
BENCHMARK(BM_ZnacznikiMiesiaca) KT_ROZMIARY;

} // namespace

int main(int argc, char** argv) {
    // A private home and the offscreen platform: nothing of the user's is touched.
    QTemporaryDir dom;
    g_folder = &dom;
    qputenv("HOME", dom.path().toUtf8());
    qputenv("XDG_DATA_HOME", (dom.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dom.path() + "/.config").toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A message (a database error) is answered as in the tests and written out, not left waiting.
    kt::Wiadomosci::trybTestowy(true);
    kt::Wiadomosci::naStderr() = true;
    return kt::bench::uruchomPomiary(argc, argv);
}
