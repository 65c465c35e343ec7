// Data for the whole-process measurements of czas_startu.sh and porownanie_remind.sh.
//
//   dane_pomiarowe start PLIK N      PLIK: the template baza.db with N personal entries: 1,000
//                                    cyclic reminders (fewer when N is smaller), the rest birthdays,
//                                    name days and anniversaries.
//   dane_pomiarowe mieszane PLIK N CYKLICZNE DNI REM
//                                    PLIK: N entries of every kind (birthdays, name days,
//                                    anniversaries, one-off, yearly and CYKLICZNE cyclic reminders),
//                                    a fifth of them with reminders off; REM: the entries with
//                                    reminders on as remind(1) lines with a DNI-day look-ahead.
//   dane_pomiarowe sprawdzenie PLIK  the generated rows from today, as a reminder check leaves them.
//   dane_pomiarowe rok PLIK ROK      the generated rows of ROK, as a change of year on the calendar
//                                    page leaves them.
//
// The entries are reproducible; "today" is the system's.
#include "entries/cykle.h"
#include "store/baza_danych.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using namespace kt;

const char* const kMiesiace[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Wpis {
    QString opis, uwagi, data, rodzaj, rok, miesiac, dzien, przyp, usun, godzina;
};

class Zapis {
public:
    explicit Zapis(const QString& sciezka) {
        QFile::remove(sciezka);
        if (!QFile::copy(QStringLiteral(KT_PROGRAM_DIR "/baza.db"), sciezka)) {
            std::fprintf(stderr, "Brak %s/baza.db: zbuduj folder_programu.\n", KT_PROGRAM_DIR);
            std::exit(1);
        }
        QFile::setPermissions(sciezka, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_baza = std::make_unique<BazaDanych>(sciezka);
        m_t = std::make_unique<Transakcja>(*m_baza);
        m_q = &m_baza->bazaInsert();
        m_q->prepare(
            QStringLiteral("INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, "
                           "usun, zapas1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    void dodaj(const Wpis& w) {
        for (const QString* v : {&w.opis, &w.uwagi, &w.data, &w.rodzaj, &w.rok, &w.miesiac, &w.dzien,
                                 &w.przyp, &w.usun, &w.godzina})
            m_q->addBindValue(*v);
        if (!m_q->exec()) {
            std::fprintf(stderr, "Nie można dodać wpisu %s\n", qPrintable(w.opis));
            std::exit(1);
        }
    }
    void zakoncz() {
        m_q->finish();
        m_t->zatwierdz();
    }

private:
    std::unique_ptr<BazaDanych> m_baza;
    std::unique_ptr<Transakcja> m_t;
    QSqlQuery* m_q = nullptr;
};

Wpis wpis(const QString& opis, const QString& rodzaj, const QDate& d, const QString& usun, bool przyp,
          bool uwagi, bool godzina, bool imieniny = false) {
    const QString mmdd = d.toString(QStringLiteral("MM-dd"));
    return {opis,
            uwagi ? QStringLiteral("uwagi do wpisu") : QString(QLatin1String("")),
            imieniny ? QStringLiteral("1604-") + mmdd : d.toString(Qt::ISODate),
            rodzaj,
            QString::number(d.year()),
            d.toString(QStringLiteral("MM")),
            d.toString(QStringLiteral("dd")),
            przyp ? QStringLiteral("tak") : QStringLiteral("nie"),
            usun,
            godzina ? QStringLiteral("08:30") : QString(QLatin1String(""))};
}

const char* kodCyklu(int i) {
    static const char* kody[] = {"n01", "n02", "n03", "n06"};
    return kody[i % 4];
}

// A day of the year, 29 February as often as the others, in a year from `od` on.
QDate losowyDzien(QRandomGenerator& los, int od, int lat) {
    const QDate d = QDate(2000, 1, 1).addDays(los.bounded(366));
    int rok = od + los.bounded(lat);
    if (d.month() == 2 && d.day() == 29) rok -= rok % 4;
    return QDate(rok, d.month(), d.day());
}

int start(const QString& plik, int n) {
    Zapis z(plik);
    QRandomGenerator los(2424);
    const int cykliczne = std::min(n, 1000);
    for (int i = 0; i < cykliczne; ++i)
        z.dodaj(wpis(QStringLiteral("Przypomnienie %1").arg(i), QStringLiteral("Przypomnienie"),
                     QDate(2022, 1, 1).addDays(i % 1100), QString::fromLatin1(kodCyklu(i)), true, i % 3 == 0,
                     i % 2 == 0));
    const char* const rodzaje[] = {"Urodziny", "Urodziny", "Imieniny", "Rocznice"};
    for (int i = cykliczne; i < n; ++i) {
        const QString rodzaj = QString::fromLatin1(rodzaje[los.bounded(4)]);
        const bool imieniny = rodzaj == QLatin1String("Imieniny");
        z.dodaj(wpis(QStringLiteral("Wpis %1").arg(i), rodzaj, losowyDzien(los, 1940, 85), QString(), true,
                     los.bounded(4) == 0, false, imieniny));
    }
    z.zakoncz();
    return 0;
}

int mieszane(const QString& plik, int n, int cykliczne, int dni, const QString& rem) {
    QFile f(rem);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "Nie można zapisać %s\n", qPrintable(rem));
        return 1;
    }
    QTextStream out(&f);
    Zapis z(plik);
    QRandomGenerator los(4242);
    const QDate dzis = QDate::currentDate();
    // remind: every kind but the one-off reminders recurs on its day and month (a cyclic one
    // monthly on its day, a superset of its dates); a fifth of the entries are not reminded of.
    auto remLinia = [&](const Wpis& w, const QDate& d, const QString& rodzaj, bool cykliczny,
                        bool jednorazowy) {
        if (w.przyp != QLatin1String("tak")) return;
        out << "REM " << d.day();
        if (!cykliczny) out << ' ' << kMiesiace[d.month() - 1];
        if (jednorazowy) out << ' ' << d.year();
        out << " +" << dni << " MSG " << rodzaj << ' ' << w.opis << '\n';
    };
    for (int i = 0; i < n; ++i) {
        const bool przyp = los.bounded(5) != 0;
        const QString opis = QStringLiteral("Wpis %1").arg(i);
        if (i < cykliczne) {
            const QDate d = QDate(2022, 1, 1).addDays(los.bounded(1100));
            const Wpis w = wpis(opis, QStringLiteral("Przypomnienie"), d, QString::fromLatin1(kodCyklu(i)),
                                przyp, i % 3 == 0, i % 2 == 0);
            z.dodaj(w);
            remLinia(w, d, QStringLiteral("Przypomnienie"), true, false);
            continue;
        }
        switch (los.bounded(8)) {
        case 0:
        case 1:
        case 2: {
            const QDate d = losowyDzien(los, 1940, 85);
            const Wpis w =
                wpis(opis, QStringLiteral("Urodziny"), d, QString(), przyp, los.bounded(4) == 0, false);
            z.dodaj(w);
            remLinia(w, d, QStringLiteral("Urodziny"), false, false);
            break;
        }
        case 3:
        case 4: {
            const QDate d = losowyDzien(los, 2000, 26);
            const Wpis w =
                wpis(opis, QStringLiteral("Imieniny"), d, QString(), przyp, los.bounded(4) == 0, false, true);
            z.dodaj(w);
            remLinia(w, d, QStringLiteral("Imieniny"), false, false);
            break;
        }
        case 5: {
            const QDate d = losowyDzien(los, 1960, 65);
            const Wpis w =
                wpis(opis, QStringLiteral("Rocznice"), d, QString(), przyp, los.bounded(4) == 0, false);
            z.dodaj(w);
            remLinia(w, d, QStringLiteral("Rocznice"), false, false);
            break;
        }
        case 6: {
            // One-off reminders from today over the next two years (the past ones are deleted).
            const QDate d = dzis.addDays(los.bounded(730));
            const Wpis w = wpis(opis, QStringLiteral("Przypomnienie"), d, QStringLiteral("tak"), przyp,
                                los.bounded(4) == 0, los.bounded(2) == 0);
            z.dodaj(w);
            remLinia(w, d, QStringLiteral("Przypomnienie"), false, true);
            break;
        }
        default: {
            const QDate d = losowyDzien(los, 2015, 10);
            const Wpis w = wpis(opis, QStringLiteral("Przypomnienie"), d, QStringLiteral("nie"), przyp,
                                los.bounded(4) == 0, los.bounded(2) == 0);
            z.dodaj(w);
            remLinia(w, d, QStringLiteral("Przypomnienie"), false, false);
            break;
        }
        }
    }
    z.zakoncz();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 4 && a[1] == QLatin1String("start")) return start(a[2], a[3].toInt());
        if (a.size() == 7 && a[1] == QLatin1String("mieszane"))
            return mieszane(a[2], a[3].toInt(), a[4].toInt(), a[5].toInt(), a[6]);
        if (a.size() == 3 && a[1] == QLatin1String("sprawdzenie")) {
            BazaDanych b(a[2]);
            regenerujOdDzisiaj(b);
            return 0;
        }
        if (a.size() == 4 && a[1] == QLatin1String("rok")) {
            BazaDanych b(a[2]);
            regenerujRok(b, a[3].toInt());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dane_pomiarowe: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "Użycie: dane_pomiarowe start PLIK N | mieszane PLIK N CYKLICZNE DNI REM | "
                         "sprawdzenie PLIK | rok PLIK ROK\n");
    return 2;
}
