#pragma once
// The benchmarks' databases: private copies of the template baza.db filled with reproducible
// entries. Needs KT_PROGRAM_DIR (the program folder laid out by the build).
#include "entries/cykle.h"
#include "glowna.h"
#include "store/baza_danych.h"
#include "store/pliki_tekstowe.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace kt::bench {

// Copies the template to `sciezka` and adds `wpisy` entries in one transaction. The first
// `cykliczne` are cyclic reminders, codes n01/n02/n03/n06 in turn, dates spread over the three
// years from 2022; the rest mix birthdays, name days, anniversaries and one-off and yearly
// reminders, a quarter of them with notes, most with a time of adding.
inline void zbudujBazePomiarowa(const QString& sciezka, int wpisy, int cykliczne) {
    QFile::remove(sciezka);
    if (!QFile::copy(QStringLiteral(KT_PROGRAM_DIR "/baza.db"), sciezka)) {
        std::fprintf(stderr, "Brak %s/baza.db: zbuduj folder_programu.\n", KT_PROGRAM_DIR);
        std::exit(1);
    }
    QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFileDevice::WriteOwner);
    BazaDanych baza(sciezka);
    Transakcja t(baza);
    QSqlQuery& q = baza.bazaInsert();
    q.prepare(QStringLiteral("INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, "
                             "data_dodania, usun, zapas1) VALUES (?, ?, ?, ?, ?, ?, ?, \"tak\", ?, ?, ?)"));
    auto wstaw = [&q](const QString& opis, const QString& uwagi, const QString& data, const QString& rodzaj,
                      const QDate& d, const QVariant& dodane, const QString& usun, const QString& godzina) {
        for (const QVariant& v :
             {QVariant(opis), QVariant(uwagi), QVariant(data), QVariant(rodzaj),
              QVariant(d.toString(QStringLiteral("yyyy"))), QVariant(d.toString(QStringLiteral("MM"))),
              QVariant(d.toString(QStringLiteral("dd"))), dodane, QVariant(usun), QVariant(godzina)})
            q.addBindValue(v);
        if (!q.exec()) {
            std::fprintf(stderr, "Nie można dodać wpisu %s\n", qPrintable(opis));
            std::exit(1);
        }
    };

    const char* kody[] = {"n01", "n02", "n03", "n06"};
    for (int i = 0; i < cykliczne; ++i) {
        const QDate d = QDate(2022, 1, 1).addDays(i % 1100);
        wstaw(QStringLiteral("Przypomnienie %1").arg(i),
              i % 3 ? QStringLiteral("Uwagi") : QString(QLatin1String("")), d.toString(Qt::ISODate),
              QStringLiteral("Przypomnienie"), d, QVariant(), QString::fromLatin1(kody[i % 4]),
              i % 2 ? QStringLiteral("08:30") : QString(QLatin1String("")));
    }

    QRandomGenerator los(4242);
    const char* const rodzaje[] = {"Urodziny", "Urodziny", "Urodziny",      "Imieniny",
                                   "Imieniny", "Rocznice", "Przypomnienie", "Przypomnienie"};
    for (int i = cykliczne; i < wpisy; ++i) {
        const QString rodzaj = QString::fromLatin1(rodzaje[los.bounded(8)]);
        const bool przyp = rodzaj == QLatin1String("Przypomnienie");
        const QDate d(przyp ? 2020 + los.bounded(10) : 1940 + los.bounded(85), 1 + los.bounded(12),
                      1 + los.bounded(28));
        const QString data = rodzaj == QLatin1String("Imieniny")
                                 ? QStringLiteral("1604-") + d.toString(QStringLiteral("MM-dd"))
                                 : d.toString(Qt::ISODate);
        const QVariant dodane = los.bounded(10)
                                    ? QVariant(QDate(2020, 1, 1)
                                                   .addDays(los.bounded(1900))
                                                   .toString(QStringLiteral("yyyy-MM-dd 12:00:00")))
                                    : QVariant();
        wstaw(QStringLiteral("Wpis %1").arg(i), los.bounded(4) ? QString() : QStringLiteral("uwagi do wpisu"),
              data, rodzaj, d, dodane,
              przyp ? QString::fromLatin1(los.bounded(2) ? "tak" : "nie") : QString(),
              przyp && los.bounded(2) ? QStringLiteral("09:30") : QString());
    }
    t.zatwierdz();
}

// A database of its own in a temporary folder, open.
struct BazaPomiarowa {
    QTemporaryDir folder;
    std::unique_ptr<BazaDanych> baza;

    BazaPomiarowa(int wpisy, int cykliczne) {
        const QString sciezka = folder.filePath(QStringLiteral("baza.db"));
        zbudujBazePomiarowa(sciezka, wpisy, cykliczne);
        baza = std::make_unique<BazaDanych>(sciezka);
    }
};

// Birth date of the i-th birthday: day of the year by a fixed stride through the 366 days of a
// leap year (every day, 29 February included, as often as the others), a year from 1940 to 2019.
inline QDate dataUrodzin(int i) {
    const QDate dzien = QDate(2000, 1, 1).addDays((static_cast<qint64>(i) * 7919) % 366);
    int rok = 1940 + (i * 31) % 80;
    if (dzien.month() == 2 && dzien.day() == 29) rok -= rok % 4; // a leap year
    return QDate(rok, dzien.month(), dzien.day());
}

inline QDate dataRodzica(int i) {
    return QDate(2022, 1, 1).addDays(i % 1100);
}

inline const char* kodRodzica(int i) {
    static const char* kody[] = {"n01", "n02", "n03", "n06"};
    return kody[i % 4];
}

// The reminder benchmarks' database: `rodzice` cyclic reminders and `urodziny` birthdays spread evenly
// over the year, the same entries also writable as remind(1) lines for the comparison with remind.
struct BazaUrodzin {
    QTemporaryDir folder;
    std::unique_ptr<kt::BazaDanych> baza;
    int rodzice = 0, urodziny = 0;

    explicit BazaUrodzin(int rodzice_, int urodziny_ = 0) : rodzice(rodzice_), urodziny(urodziny_) {
        const QString sciezka = folder.filePath(QStringLiteral("baza.db"));
        if (!QFile::copy(QStringLiteral(KT_PROGRAM_DIR "/baza.db"), sciezka)) {
            std::fprintf(stderr, "Brak %s/baza.db: zbuduj folder_programu.\n", KT_PROGRAM_DIR);
            std::exit(1);
        }
        QFile::setPermissions(sciezka, QFile::permissions(sciezka) | QFileDevice::WriteOwner);
        baza = std::make_unique<kt::BazaDanych>(sciezka);
        kt::Transakcja t(*baza);
        QSqlQuery& q = baza->bazaInsert();
        q.prepare(
            QStringLiteral("INSERT INTO zyga (opis, opis2, data, rodzaj, rok, miesiac, dzien, przyp, usun, "
                           "zapas1) VALUES (?, ?, ?, ?, ?, ?, ?, 'tak', ?, ?)"));
        const auto wstaw = [&](const QString& opis, bool uwagi, const QDate& d, const char* rodzaj,
                               const QString& usun, bool godzina) {
            q.addBindValue(opis);
            q.addBindValue(uwagi ? QStringLiteral("Uwagi") : QString(QLatin1String("")));
            q.addBindValue(d.toString(Qt::ISODate));
            q.addBindValue(QString::fromLatin1(rodzaj));
            q.addBindValue(QString::number(d.year()));
            q.addBindValue(d.toString(QStringLiteral("MM")));
            q.addBindValue(d.toString(QStringLiteral("dd")));
            q.addBindValue(usun);
            q.addBindValue(godzina ? QStringLiteral("08:30") : QString(QLatin1String("")));
            if (!q.exec()) {
                std::fprintf(stderr, "INSERT: %s\n", qPrintable(opis));
                std::exit(1);
            }
        };
        for (int i = 0; i < rodzice; ++i)
            wstaw(QStringLiteral("Przypomnienie %1").arg(i), i % 3, dataRodzica(i), "Przypomnienie",
                  QString::fromLatin1(kodRodzica(i)), i % 2);
        for (int i = 0; i < urodziny; ++i)
            wstaw(QStringLiteral("Osoba %1").arg(i), i % 5 == 0, dataUrodzin(i), "Urodziny",
                  QString(QLatin1String("")), false);
        q.finish();
        t.zatwierdz();
    }

    QString sciezka() const { return baza->sciezka(); }

    // The same entries for remind: a birthday as a yearly REM, a cyclic reminder as a monthly one
    // (a superset of its two-, three- and six-monthly dates), each with the look-ahead `dni`.
    bool zapiszRemind(const QString& plik, int dni) const {
        static const char* miesiace[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        QFile f(plik);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        QTextStream out(&f);
        for (int i = 0; i < rodzice; ++i)
            out << "REM " << dataRodzica(i).day() << " +" << dni << " MSG Przypomnienie " << i << '\n';
        for (int i = 0; i < urodziny; ++i) {
            const QDate d = dataUrodzin(i);
            out << "REM " << d.day() << ' ' << miesiace[d.month() - 1] << " +" << dni
                << " MSG Urodziny Osoba " << i << '\n';
        }
        return true;
    }
};

// A query file of the program folder; the run ends when it is missing.
inline QString plikZapytania(const char* nazwa) {
    QString t;
    if (!czytajTekst(QStringLiteral(KT_PROGRAM_DIR "/") + QLatin1String(nazwa), &t)) {
        std::fprintf(stderr, "Brak %s/%s\n", KT_PROGRAM_DIR, nazwa);
        std::exit(1);
    }
    return t;
}

// The list benchmarks' database per size, built once for all benchmarks of the run: a tenth of
// the entries cyclic, their occurrences generated from today.
inline BazaPomiarowa& bazaListy(int wpisy) {
    static std::map<int, std::unique_ptr<BazaPomiarowa>> gotowe;
    if (gotowe.empty()) przedKoncem().push_back([] { gotowe.clear(); });
    auto& b = gotowe[wpisy];
    if (!b) {
        b = std::make_unique<BazaPomiarowa>(wpisy, wpisy / 10);
        regenerujOdDzisiaj(*b->baza);
    }
    return *b;
}

} // namespace kt::bench
