#pragma once
// The schema of "baza.db" as the program makes it, in one list: what a live file may hold, what an
// import keeps. A file may come from anywhere (a backup someone sent, a copied folder): triggers,
// views, expressions and unknown indexes would run their own SQL inside the program's statements,
// so a live file holding them is refused, and an imported one is never used as it is: its rows are
// copied into a new file made from this list.
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace kt {

struct ObiektSchematu {
    enum class Typ { Tabela, Indeks };
    Typ typ;
    QString nazwa;
    QString tabela;      // of an index
    QStringList kolumny; // a table's columns as the program reads them, an index's key in order
    bool unikalny = false;
    // The statement that makes it; empty for an index of older versions, still accepted in a live
    // file but no longer made.
    QString sql;
};

// Every table and index of the program's database. A new table of the program is one more entry
// here (with its indexes): a live file may then hold it and an import copies its rows.
const std::vector<ObiektSchematu>& schematBazy();

// Settings of every connection: no schema object may call a function with side effects, and the
// schema itself cannot be written to by a statement.
void zabezpieczPolaczenie(sqlite3* db);

// What in the open database is not the program's: a trigger, a view, `zyga` that is not a plain
// table with its columns, a column computed by an expression, an index the program does not make.
// A Polish phrase ("zawiera wyzwalacz „x”"), or empty when all is the program's. Tables unknown
// to the list are accepted (nothing of the program touches them) unless virtual. When the schema
// cannot be read, empty with the engine's code in `kodBledu`.
QString obcyObiektBazy(sqlite3* db, int* kodBledu = nullptr);

// Makes at `cel` (a file that does not exist yet) a database from the list and copies into it the
// rows of `zrodlo`'s listed tables, column by column, reading `zrodlo` with triggers and views
// switched off, so that no SQL of that file runs. Duplicate keys are renumbered as at every
// start. Empty on success, else a Polish sentence about `zrodlo` (named `nazwa`).
QString przepiszBaze(const QString& zrodlo, const QString& cel, const QString& nazwa);

} // namespace kt
