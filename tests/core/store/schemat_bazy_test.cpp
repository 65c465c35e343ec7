#include "store/schemat_bazy.h"

#include "store/baza_danych.h"
#include "wspolne/srodowisko.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kt;

namespace {

void sql(const QString& baza, const char* polecenia) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(baza).constData(), &db), SQLITE_OK);
    char* blad = nullptr;
    EXPECT_EQ(sqlite3_exec(db, polecenia, nullptr, nullptr, &blad), SQLITE_OK) << (blad ? blad : "");
    sqlite3_free(blad);
    sqlite3_close(db);
}

// The template the build makes from its SQL and the list the program checks and makes are one
// schema.
TEST(SchematBazy, WzorzecProgramuToSchematZListy) {
    QStringList zListy;
    for (const ObiektSchematu& o : schematBazy())
        if (!o.sql.isEmpty()) zListy << o.nazwa + ": " + o.sql;
    QStringList weWzorcu;
    BazaDanych b(test::kopiaBazyWzorcowej());
    QSqlQuery q = b.zapytanie("SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
    while (q.next())
        weWzorcu << q.value(0).toString() + ": " + q.value(1).toString();
    zListy.sort();
    weWzorcu.sort();
    EXPECT_EQ(weWzorcu, zListy);
}

// Moves zyga aside. The program's partial indexes go first: renaming the table rewrites their
// statements, which then are no longer the program's own.
#define ZYGA_NA_BOK                                                                                          \
    "DROP INDEX idx_zyga_serie; DROP INDEX idx_zyga_publiczne; DROP INDEX idx_zyga_jednorazowe; DROP INDEX " \
    "idx_zyga_dzien_roku; ALTER TABLE zyga RENAME TO dane; "

// A live file holding SQL of its own is refused before any statement of the program runs on it;
// the program's own objects, older ones among them, and inert tables are accepted.
TEST(SchematBazy, PlikZObcymSqlNieJestOtwierany) {
    const struct {
        const char* nazwa;
        const char* sql;
        const char* odmowa; // expected in the message; empty: the file opens
    } przypadki[] = {
        {"trigger", "CREATE TRIGGER t1 AFTER INSERT ON zyga BEGIN DELETE FROM zyga; END;", "wyzwalacz „t1”"},
        {"zyga a view", ZYGA_NA_BOK "CREATE VIEW zyga AS SELECT * FROM dane;", "„zyga” jest w nim widokiem"},
        {"another view", "CREATE VIEW v1 AS SELECT 1;", "widok „v1”"},
        {"expression index", "CREATE INDEX ix1 ON zyga(upper(opis));", "indeks „ix1” z wyrażeniem"},
        {"partial index", "CREATE INDEX ix2 ON zyga(opis) WHERE rok > 2000;", "indeks „ix2” z wyrażeniem"},
        {"the program's index under another condition",
         "DROP INDEX idx_zyga_jednorazowe; CREATE INDEX idx_zyga_jednorazowe ON zyga(id) WHERE usun <> "
         "'tak';",
         "indeks „idx_zyga_jednorazowe” z wyrażeniem"},
        {"unknown index on zyga", "CREATE INDEX ix3 ON zyga(rodzaj2);", "indeks „ix3”, którego program"},
        {"the unique index not unique",
         "DROP INDEX idx_unikalny_cykl; CREATE INDEX idx_unikalny_cykl ON zyga(opis, rok, miesiac, dzien);",
         "indeks „idx_unikalny_cykl” różni się"},
        {"computed column", "ALTER TABLE zyga ADD COLUMN w TEXT GENERATED ALWAYS AS (upper(opis)) VIRTUAL;",
         "kolumna „w” tabeli „zyga” jest wyliczana"},
        {"a missing column", ZYGA_NA_BOK "CREATE TABLE zyga (id INTEGER PRIMARY KEY, opis TEXT);",
         "brak kolumny „opis2”"},
        {"CHECK in zyga",
         ZYGA_NA_BOK
         "CREATE TABLE zyga (id INTEGER PRIMARY KEY, opis TEXT CHECK "
         "(opis <> 'x'), opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, data_dodania, usun, "
         "zapas1, "
         "zapas2);",
         "tabela „zyga” zawiera wyrażenia"},
        {"virtual table", "CREATE VIRTUAL TABLE t2 USING fts5(x);", "„t2” jest w nim tabelą wirtualną"},
        {"no table zyga", "DROP TABLE zyga; CREATE TABLE inna(x);", "brak w nim tabeli zyga"},
        {"index of an older version", "CREATE INDEX idx_zyga_usun ON zyga(usun);", ""},
        {"a table of its own", "CREATE TABLE notatki(x TEXT CHECK (x <> '')); CREATE INDEX n1 ON notatki(x);",
         ""},
        {"statistics", "ANALYZE;", ""},
        {"literal defaults and names in quotes",
         ZYGA_NA_BOK
         "CREATE TABLE \"zyga\" (\"id\" INTEGER PRIMARY KEY, opis TEXT "
         "DEFAULT "
         "'', opis2 TEXT, data DATE, rodzaj TEXT, rodzaj2 TEXT, rok TEXT, miesiac TEXT, dzien TEXT, przyp "
         "TEXT "
         "DEFAULT 'tak', data_dodania DATETIME DEFAULT CURRENT_TIMESTAMP, usun TEXT, zapas1 TEXT, zapas2 "
         "TEXT "
         "DEFAULT -1, [check] TEXT);",
         ""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString sciezka = test::kopiaBazyWzorcowej();
        sql(sciezka, p.sql);
        const QByteArray przed = test::czytajPlik(sciezka);
        BazaDanych b(sciezka);
        if (!*p.odmowa) {
            EXPECT_NO_THROW(b.otworz());
            continue;
        }
        try {
            b.otworz();
            ADD_FAILURE() << "the file opened";
        } catch (const BladBazy& e) {
            const QString t = QString::fromUtf8(e.what());
            EXPECT_EQ(e.rodzaj(), RodzajBleduBazy::Uszkodzona);
            EXPECT_TRUE(t.contains(QString::fromUtf8(p.odmowa))) << t.toStdString();
            EXPECT_TRUE(t.contains(sciezka)) << t.toStdString();
        }
        EXPECT_FALSE(b.otwarta());
        EXPECT_EQ(test::czytajPlik(sciezka), przed);
    }
}

} // namespace
