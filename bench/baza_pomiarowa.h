#pragma once
// The database of the benchmarks: a private copy of the template database with `rodzice` cyclic
// reminders (codes n01/n02/n03/n06 in turn, dates spread over the past three years) and `urodziny`
// birthdays spread evenly over the year, both reproducible. The same entries can be written as
// remind(1) lines for the comparison with remind.
#include "store/baza_danych.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kt::pomiar {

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

struct BazaPomiarowa {
    QTemporaryDir folder;
    std::unique_ptr<kt::BazaDanych> baza;
    int rodzice = 0, urodziny = 0;

    explicit BazaPomiarowa(int rodzice_, int urodziny_ = 0) : rodzice(rodzice_), urodziny(urodziny_) {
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

} // namespace kt::pomiar
