// The engine reader of the long results: the values Qt's driver gave, the same refusal of values the
// program does not give, and a failing step reported instead of a short result.
#include "store/baza_danych.h"
#include "store/odczyt_silnika.h"
#include "wspolne/srodowisko.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace kt;

namespace {

class OdczytSilnikaTest : public ::testing::Test {
protected:
    void SetUp() override { baza = std::make_unique<BazaDanych>(test::kopiaBazyWzorcowej()); }
    std::unique_ptr<BazaDanych> baza;
};

TEST_F(OdczytSilnikaTest, ValuesAndTextsAreThoseOfQtsDriver) {
    const QString sql = QStringLiteral(
        "SELECT 14 AS i, 14.0 AS r, 2.5 AS u, 1e20 AS w, -3 AS m, 'Łódź' AS t, '' AS p, NULL AS n, "
        "x'4142' AS b, :tekst AS pt, :liczba AS pl, :ulamek AS pu, :pusty AS pn, :tak AS pb");
    const QVariantMap parametry = {{"tekst", QStringLiteral("żółw")},
                                   {":liczba", 7},
                                   {"ulamek", 0.25},
                                   {"pusty", QVariant()},
                                   {"tak", true}};
    QSqlQuery q = baza->zapytanie(sql, parametry);
    ASSERT_TRUE(q.next());
    OdczytSilnika o(*baza, sql, parametry);
    ASSERT_TRUE(o.nastepny());
    for (int i = 0; i < q.record().count(); ++i) {
        const QByteArray nazwa = q.record().fieldName(i).toUtf8();
        SCOPED_TRACE(nazwa.constData());
        const int k = o.kolumna(nazwa.constData());
        ASSERT_EQ(k, i);
        EXPECT_EQ(o.wartosc(k), q.value(i));
        EXPECT_EQ(o.wartosc(k).metaType(), q.value(i).metaType());
        EXPECT_EQ(o.pusta(k), q.value(i).isNull());
        EXPECT_EQ(o.tekst(k), q.value(i).toString());
    }
    EXPECT_EQ(o.kolumna("brak"), -1);
    EXPECT_TRUE(o.pusta(-1));
    EXPECT_EQ(o.tekst(-1), QString());
    EXPECT_FALSE(o.nastepny());
}

TEST_F(OdczytSilnikaTest, RefusesAValueTheProgramDoesNotGive) {
    for (const char* sql : {"SELECT :inny", "SELECT ?", "SELECT @x", "SELECT $x"}) {
        SCOPED_TRACE(sql);
        try {
            OdczytSilnika o(*baza, QString::fromLatin1(sql), {{"znany", 1}});
            FAIL() << "accepted";
        } catch (const BladBazy& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("którego program nie podaje")) << e.what();
        }
    }
}

TEST_F(OdczytSilnikaTest, AFailingStepThrowsInsteadOfEndingTheRows) {
    OdczytSilnika zly(*baza, QStringLiteral("SELECT abs(x) FROM (SELECT 1 AS x UNION ALL SELECT "
                                            "-9223372036854775807 - 1)"));
    ASSERT_TRUE(zly.nastepny());
    EXPECT_THROW(zly.nastepny(), BladBazy);
    EXPECT_THROW(OdczytSilnika(*baza, QStringLiteral("SELECT * FROM brak_tabeli")), BladBazy);
}

} // namespace
