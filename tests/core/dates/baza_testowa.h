#pragma once
// Fixture of the generator tests: a fresh copy of the template database, the clock reset and
// the Easter message hook cleared after each test.
#include "clock/zegar.h"
#include "dates/wielkanoc.h"
#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"
#include "wspolne/zegar_testowy.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace kt::test {

class BazaTestowa : public ::testing::Test {
protected:
    void SetUp() override { baza = std::make_unique<BazaDanych>(kopiaBazyWzorcowej()); }
    void TearDown() override {
        ZegarTestowy::reset();
        komunikatZakresuWielkanocy() = nullptr;
    }

    // Each row of the result as its column values joined by '|' (NULL shown as "∅").
    QStringList wiersze(const QString& sql) {
        QSqlQuery q = baza->zapytanie(sql);
        QStringList wynik;
        while (q.next()) {
            QStringList pola;
            for (int i = 0; i < q.record().count(); ++i)
                pola << (q.value(i).isNull() ? QStringLiteral("∅") : q.value(i).toString());
            wynik << pola.join(QLatin1Char('|'));
        }
        return wynik;
    }

    std::unique_ptr<BazaDanych> baza;
};

} // namespace kt::test
