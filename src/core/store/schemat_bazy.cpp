/*
 * Holds the list of tables and indexes of the database and two uses of it: judging an open
 * database and rebuilding a file from its rows. The judging path reads sqlite_master, puts indexes
 * last, and compares each object with its entry in the list, stopping at the first mismatch or
 * engine error. The rebuilding path checks the source, creates the listed tables in a new file,
 * copies the columns both sides have, and only then makes the indexes. Both paths read through one
 * statement wrapper that remembers its first failure, so a loop that ends must be followed by a
 * look at its code.
 */
#include "schemat_bazy.h"

#include "baza_danych.h"
#include "pliki_bezpieczne.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace kt {

// `zyga` must stay the first entry, because przepiszBaze takes the required columns from front().
// A table's column list and its CREATE text must name the same columns: kopiujWiersze builds its
// INSERT from the list and runs it on a table made from the text.
const std::vector<ObiektSchematu>& schematBazy() {
    using T = ObiektSchematu::Typ;
    // Built once, on the first call, and not changed afterwards, so znajdz can hand out pointers
    // into it. The text of a partial or expression index is compared character by character with
    // the one stored in a file; after a change here, even of spacing, sprawdzIndeks reports files
    // that still hold the old text.
    static const std::vector<ObiektSchematu> s = {
        {T::Tabela,
         QStringLiteral("zyga"),
         {},
         {QStringLiteral("id"), QStringLiteral("opis"), QStringLiteral("opis2"), QStringLiteral("data"),
          QStringLiteral("rodzaj"), QStringLiteral("rodzaj2"), QStringLiteral("rok"),
          QStringLiteral("miesiac"), QStringLiteral("dzien"), QStringLiteral("przyp"),
          QStringLiteral("data_dodania"), QStringLiteral("usun"), QStringLiteral("zapas1"),
          QStringLiteral("zapas2")},
         false,
         QStringLiteral("CREATE TABLE zyga (\n"
                        "    id INTEGER PRIMARY KEY,\n"
                        "    opis TEXT,\n"
                        "    opis2 TEXT,\n"
                        "    data DATE,\n"
                        "    rodzaj TEXT,\n"
                        "    rodzaj2 TEXT,\n"
                        "    rok TEXT,\n"
                        "    miesiac TEXT,\n"
                        "    dzien TEXT,\n"
                        "    przyp TEXT,\n"
                        "    data_dodania DATETIME,\n"
                        "    usun TEXT,\n"
                        "    zapas1 TEXT,\n"
                        "    zapas2 TEXT\n"
                        ")")},
        {T::Indeks,
         QStringLiteral("idx_unikalny_cykl"),
         QStringLiteral("zyga"),
         {QStringLiteral("opis"), QStringLiteral("rok"), QStringLiteral("miesiac"), QStringLiteral("dzien")},
         true,
         QStringLiteral("CREATE UNIQUE INDEX idx_unikalny_cykl ON zyga(opis, rok, miesiac, dzien)")},
        {T::Indeks,
         QStringLiteral("idx_zyga_znaczniki"),
         QStringLiteral("zyga"),
         {QStringLiteral("miesiac"), QStringLiteral("dzien"), QStringLiteral("rodzaj"), QStringLiteral("rok"),
          QStringLiteral("usun")},
         false,
         QStringLiteral("CREATE INDEX idx_zyga_znaczniki ON zyga(miesiac, dzien, rodzaj, rok, usun)")},
        // The indexes the program reads by, besides the unique key and the month marks. They are
        // partial, so that the generated occurrences, which every change of year replaces by
        // thousands, are in none of them. Whatever reads through one of the first three meets the
        // rows in the order of the table, as a scan would (they are keyed by the row number). The
        // last, on the month and day of every date of the form yyyy-mm-dd, is used only by the
        // statements that name its condition, which the query files never do.
        {T::Indeks,
         QStringLiteral("idx_zyga_serie"),
         QStringLiteral("zyga"),
         {QStringLiteral("id")},
         false,
         QStringLiteral("CREATE INDEX idx_zyga_serie ON zyga(id) WHERE ") + QLatin1String(kWarunekSerii)},
        {T::Indeks,
         QStringLiteral("idx_zyga_publiczne"),
         QStringLiteral("zyga"),
         {QStringLiteral("id")},
         false,
         QStringLiteral("CREATE INDEX idx_zyga_publiczne ON zyga(id) WHERE rodzaj2 = 'ruchome' OR rodzaj = "
                        "'niedziela handlowa'")},
        {T::Indeks,
         QStringLiteral("idx_zyga_jednorazowe"),
         QStringLiteral("zyga"),
         {QStringLiteral("id")},
         false,
         QStringLiteral("CREATE INDEX idx_zyga_jednorazowe ON zyga(id) WHERE usun = 'tak'")},
        {T::Indeks,
         QStringLiteral("idx_zyga_dzien_roku"),
         QStringLiteral("zyga"),
         {QString()},
         false,
         QStringLiteral("CREATE INDEX idx_zyga_dzien_roku ON zyga((") + QLatin1String(kWyrazenieDniaRoku) +
             QStringLiteral(")) WHERE ") + QLatin1String(kWarunekIndeksuDniaRoku)},
        // CalDAV: one row per object of the server (its UID, where it lives, the ETag of the version
        // the entry id_wpisu was last made equal to, and that version itself), and the state of the
        // collection.
        {T::Tabela,
         QStringLiteral("caldav_wpisy"),
         {},
         {QStringLiteral("uid"), QStringLiteral("href"), QStringLiteral("etag"), QStringLiteral("id_wpisu"),
          QStringLiteral("dodano"), QStringLiteral("odcisk"), QStringLiteral("tylko_odczyt"),
          QStringLiteral("dane")},
         false,
         QStringLiteral("CREATE TABLE caldav_wpisy (uid TEXT PRIMARY KEY NOT NULL, href TEXT NOT NULL, etag "
                        "TEXT, id_wpisu INTEGER, dodano TEXT, odcisk TEXT, tylko_odczyt INTEGER NOT NULL "
                        "DEFAULT 0, dane TEXT)")},
        {T::Indeks,
         QStringLiteral("idx_caldav_href"),
         QStringLiteral("caldav_wpisy"),
         {QStringLiteral("href")},
         true,
         QStringLiteral("CREATE UNIQUE INDEX idx_caldav_href ON caldav_wpisy(href)")},
        {T::Indeks,
         QStringLiteral("idx_caldav_wpis"),
         QStringLiteral("caldav_wpisy"),
         {QStringLiteral("id_wpisu")},
         true,
         QStringLiteral("CREATE UNIQUE INDEX idx_caldav_wpis ON caldav_wpisy(id_wpisu)")},
        {T::Tabela,
         QStringLiteral("caldav_stan"),
         {},
         {QStringLiteral("id"), QStringLiteral("uzytkownik"), QStringLiteral("adres"),
          QStringLiteral("kolekcja"), QStringLiteral("nazwa"), QStringLiteral("token"),
          QStringLiteral("ctag"), QStringLiteral("sync_collection"), QStringLiteral("ostatnia"),
          QStringLiteral("wynik"), QStringLiteral("udana")},
         false,
         QStringLiteral("CREATE TABLE caldav_stan (id INTEGER PRIMARY KEY, uzytkownik TEXT, adres TEXT, "
                        "kolekcja TEXT, nazwa TEXT, token TEXT, ctag TEXT, sync_collection INTEGER, ostatnia "
                        "TEXT, wynik TEXT, udana INTEGER)")},
        // Indexes of older versions of the template.
        {T::Indeks,
         QStringLiteral("idx_zyga_usun"),
         QStringLiteral("zyga"),
         {QStringLiteral("usun")},
         false,
         {}},
        {T::Indeks,
         QStringLiteral("idx_zyga_rodzaj"),
         QStringLiteral("zyga"),
         {QStringLiteral("rodzaj")},
         false,
         {}},
        {T::Indeks,
         QStringLiteral("idx_zyga_miesiac_dzien"),
         QStringLiteral("zyga"),
         {QStringLiteral("miesiac"), QStringLiteral("dzien")},
         false,
         {}},
    };
    return s;
}

// These settings belong to the connection and are not stored in the file, so each newly opened
// handle needs its own call before other statements run on it. A null handle is ignored.
void zabezpieczPolaczenie(sqlite3* db) {
    if (!db) return;
    // The third argument is the new value; the null pointer after it means that the resulting
    // state is not read back.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

namespace {

// One prepared statement, finalized at the end of its scope. It must be gone before its connection
// closes, because sqlite3_close refuses while statements remain; hence the extra blocks around
// queries in przepiszBaze.
struct Polecenie {
    sqlite3_stmt* st = nullptr;
    int kod = SQLITE_OK;
    Polecenie(sqlite3* db, const QString& sql) {
        // The temporary UTF-8 copy lives until the call ends, which is long enough for the engine
        // to compile it. When compiling fails, `st` stays null and `kod` holds the reason, so krok
        // gives no rows.
        kod = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    }
    ~Polecenie() { sqlite3_finalize(st); }
    // A copy would finalize the same statement a second time.
    Polecenie(const Polecenie&) = delete;
    Polecenie& operator=(const Polecenie&) = delete;
    void wiaz(int i, const QString& t) {
        const QByteArray b = t.toUtf8();
        // `b` dies when this method returns, so SQLITE_TRANSIENT makes the engine take its own
        // copy. Parameters count from 1, unlike result columns, which count from 0.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // True for a row; a failure is kept in `kod`.
    bool krok() {
        // A failed statement is not stepped again: after a failed prepare or step, `while
        // (q.krok())` ends at once and the first error stays in `kod`.
        if (kod != SQLITE_OK && kod != SQLITE_ROW) return false;
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        // SQLITE_DONE is the normal end and leaves `kod` as it was. The caller tells "no more
        // rows" from "failed" by `kod` alone.
        if (rc != SQLITE_DONE) kod = rc;
        return false;
    }
    QString tekst(int k) const {
        // The text is asked for before its length, since that call may convert the value to UTF-8
        // and sqlite3_column_bytes then counts the converted form. SQL NULL becomes a null
        // QString, for example the `sql` of an automatic index.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, k));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, k)) : QString();
    }
    int liczba(int k) const { return sqlite3_column_int(st, k); }
};

// Names are compared without case, as the engine does, so a file's `ZYGA` finds the entry `zyga`.
// The pointer leads into the static list and needs no release; null means the list has no such
// object of that type.
const ObiektSchematu* znajdz(ObiektSchematu::Typ typ, const QString& nazwa) {
    for (const ObiektSchematu& o : schematBazy())
        if (o.typ == typ && o.nazwa.compare(nazwa, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

bool tabelaZListy(const QString& nazwa) {
    return znajdz(ObiektSchematu::Typ::Tabela, nazwa) != nullptr;
}

// Quotation marks for messages only; names put into SQL go through identyfikator.
QString cudzyslow(const QString& nazwa) {
    return QStringLiteral("„") + nazwa + QStringLiteral("”");
}

// Doubling the inner quotes keeps the whole name one identifier: a"b becomes "a""b".
QString identyfikator(const QString& nazwa) {
    return QLatin1Char('"') + QString(nazwa).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The bare words of a statement in upper case, with "(" kept (quoted names, strings and comments
// left out): enough to see whether a table's statement holds an expression of its own.
QStringList slowaPolecenia(const QString& sql) {
    QStringList slowa;
    const qsizetype n = sql.size();
    // The loop has no step of its own: each branch must move `i` forward, or it would never end.
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Stops at the line feed without taking it; the white space branch skips it on the
            // next turn.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype koniec = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = koniec < 0 ? n : koniec + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar zamkniecie = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == zamkniecie) {
                    // A doubled quote stands for one quote inside the text, so 'a''b' is a single
                    // item. Square brackets have no such doubling: the first "]" ends the name.
                    if (zamkniecie != QLatin1Char(']') && i + 1 < n && sql[i + 1] == zamkniecie) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // A single mark stands for the quoted item. It keeps the positions of the other words,
            // and a column named "check" in quotes is not mistaken for the keyword.
            slowa << QStringLiteral("'");
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
                   c.unicode() >= 0x80) {
            // Characters from 0x80 up count as part of a word, as in the engine's own tokenizer,
            // so a Polish letter does not cut a name in two.
            const qsizetype od = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') ||
                             sql[i] == QLatin1Char('$') || sql[i].unicode() >= 0x80))
                ++i;
            slowa << sql.mid(od, i - od).toUpper();
        } else {
            // Other characters become items of their own. `x INTEGER DEFAULT (1+2)` gives X,
            // INTEGER, DEFAULT, (, 1, +, 2, ).
            slowa << QString(c);
            ++i;
        }
    }
    return slowa;
}

// A table's own statement may declare columns, their types, keys and literal defaults; CHECK,
// computed columns, references and defaults computed by an expression run SQL of the file.
bool wyrazeniaWTabeli(const QString& sql) {
    const QStringList s = slowaPolecenia(sql);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QString& w = s[i];
        // AS is looked for as well, because a computed column may be written without GENERATED
        // ALWAYS, and REFERENCES because a column can refer to another table without the words
        // FOREIGN KEY.
        if (w == QLatin1String("CHECK") || w == QLatin1String("GENERATED") || w == QLatin1String("AS") ||
            w == QLatin1String("REFERENCES") || w == QLatin1String("FOREIGN"))
            return true;
        // The grammar demands brackets around a default that is an expression, so `DEFAULT 0` of
        // caldav_wpisy passes and `DEFAULT (abs(1))` does not.
        if (w == QLatin1String("DEFAULT") && i + 1 < s.size() && s[i + 1] == QLatin1String("(")) return true;
    }
    return false;
}

// The second word decides, as in CREATE VIRTUAL TABLE. Looking at words and not at the raw text
// means that comments in between do not matter and a table merely named "virtual" does not match.
// An empty statement gives false.
bool wirtualna(const QString& sql) {
    const QStringList s = slowaPolecenia(sql);
    return s.size() > 1 && s[1] == QLatin1String("VIRTUAL");
}

struct Kolumna {
    QString nazwa;
    int ukryta = 0; // 2, 3: computed
};

std::vector<Kolumna> kolumnyTabeli(sqlite3* db, const QString& tabela, int* kod) {
    std::vector<Kolumna> k;
    Polecenie q(db, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?1, 'main')"));
    q.wiaz(1, tabela);
    while (q.krok())
        k.push_back({q.tekst(0), q.liczba(1)});
    // Writes only over zero, so an earlier error is kept; the caller must set `*kod` before the
    // call.
    if (q.kod != SQLITE_OK && !*kod) *kod = q.kod;
    return k;
}

// Problems of one index of a table (none for an index of the list as the program makes it).
QString sprawdzIndeks(sqlite3* db, const QString& nazwa, const QString& tabela, const QString& sql,
                      int* kod) {
    bool unikalny = false, czesciowy = false, znaleziony = false;
    {
        // Uniqueness and the presence of a WHERE condition are known only from the list of indexes
        // of the table, so the index is looked up there by name.
        Polecenie q(db,
                    QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?1, 'main')"));
        q.wiaz(1, tabela);
        while (q.krok()) {
            if (q.tekst(0).compare(nazwa, Qt::CaseInsensitive) != 0) continue;
            znaleziony = true;
            unikalny = q.liczba(1) != 0;
            czesciowy = q.liczba(2) != 0;
        }
        if (q.kod != SQLITE_OK) *kod = q.kod;
    }
    QStringList klucz;
    bool wyrazenie = false, inneSortowanie = false;
    {
        // `WHERE key` drops the columns the engine adds to an index by itself, such as the row
        // number, and leaves the declared key in its order.
        Polecenie q(db,
                    QStringLiteral("SELECT cid, name, coll FROM pragma_index_xinfo(?1, 'main') WHERE key"));
        q.wiaz(1, nazwa);
        while (q.krok()) {
            // The engine marks an expression in the key with column number -2; such a part has no
            // column name, so `klucz` gets a null string for it.
            if (q.liczba(0) == -2) wyrazenie = true;
            klucz << q.tekst(1);
            // Another collation changes which values are equal: under NOCASE a unique index would
            // take "Jan" and "JAN" for duplicates.
            if (q.tekst(2).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0) inneSortowanie = true;
        }
        if (q.kod != SQLITE_OK) *kod = q.kod;
    }
    const ObiektSchematu* o = znajdz(ObiektSchematu::Typ::Indeks, nazwa);
    // An expression or a condition runs inside the program's statements: only the program's own,
    // word for word as it makes them.
    const bool wlasnyTekst = znaleziony && o && !o->sql.isEmpty() && o->sql == sql &&
                             o->tabela.compare(tabela, Qt::CaseInsensitive) == 0;
    // Stands before the test for listed tables, so an index with an expression or a condition is
    // reported on an unlisted table too. An index not found in its table's list is treated the
    // same way, because its flags are then unknown.
    if (!znaleziony || ((wyrazenie || czesciowy) && !wlasnyTekst))
        return QStringLiteral("zawiera indeks %1 z wyrażeniem, którego program nie tworzy")
            .arg(cudzyslow(nazwa));
    // What is left on a table outside the list is an index of bare columns, which is accepted like
    // the table itself.
    if (!tabelaZListy(tabela)) return QString();
    // The same text needs no comparison of keys, and for idx_zyga_dzien_roku there is no column
    // name to compare.
    if (wlasnyTekst) return QString();
    if (!o || o->tabela.compare(tabela, Qt::CaseInsensitive) != 0)
        return QStringLiteral("zawiera indeks %1, którego program nie tworzy").arg(cudzyslow(nazwa));
    // Reached by indexes without an expression or condition whose text is not the one in the list,
    // including the older ones with empty `sql`. For example idx_zyga_miesiac_dzien passes with
    // the key miesiac, dzien and fails with dzien, miesiac or when it is unique.
    bool zgodny = klucz.size() == o->kolumny.size() && unikalny == o->unikalny && !inneSortowanie;
    // Testing `zgodny` first ends the loop at the first difference, and with keys of unequal
    // length it never starts, so `o->kolumny[i]` stays in range.
    for (qsizetype i = 0; zgodny && i < klucz.size(); ++i)
        zgodny = klucz[i].compare(o->kolumny[i], Qt::CaseInsensitive) == 0;
    if (!zgodny) return QStringLiteral("indeks %1 różni się od indeksu programu").arg(cudzyslow(nazwa));
    return QString();
}

QString sprawdzTabele(sqlite3* db, const QString& nazwa, const QString& sql, int* kod) {
    // Comes before the lookup in the list, so a virtual table is reported under any name; reading
    // one calls the code of its module.
    if (wirtualna(sql)) return QStringLiteral("%1 jest w nim tabelą wirtualną").arg(cudzyslow(nazwa));
    const ObiektSchematu* o = znajdz(ObiektSchematu::Typ::Tabela, nazwa);
    if (!o) return QString();
    const std::vector<Kolumna> kolumny = kolumnyTabeli(db, nazwa, kod);
    for (const Kolumna& k : kolumny)
        if (k.ukryta >= 2)
            return QStringLiteral("kolumna %1 tabeli %2 jest wyliczana z wyrażenia")
                .arg(cudzyslow(k.nazwa), cudzyslow(nazwa));
    // Each listed column must be there, in any order. Extra columns are let through unless
    // computed, which the loop above has already reported.
    for (const QString& wymagana : o->kolumny) {
        bool jest = false;
        for (const Kolumna& k : kolumny)
            jest = jest || k.nazwa.compare(wymagana, Qt::CaseInsensitive) == 0;
        // After a failed read the column list may be short, so nothing is called missing; the
        // caller passes on the error code instead.
        if (!jest && !*kod)
            return QStringLiteral("w tabeli %1 brak kolumny %2").arg(o->nazwa, cudzyslow(wymagana));
    }
    // Runs last, and for listed tables only, so that a computed or missing column is named first
    // as the more exact reason.
    if (wyrazeniaWTabeli(sql))
        return QStringLiteral("tabela %1 zawiera wyrażenia (CHECK, DEFAULT, REFERENCES), których program nie "
                              "tworzy")
            .arg(cudzyslow(nazwa));
    return QString();
}

} // namespace

QString obcyObiektBazy(sqlite3* db, int* kodBledu) {
    int kod = SQLITE_OK;
    QString obcy;
    bool zyga = false;
    {
        Polecenie q(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master"));
        struct Obiekt {
            QString typ, nazwa, tabela, sql;
        };
        // The rows are collected before anything is checked, because the objects are put in
        // another order and the checks run queries of their own.
        std::vector<Obiekt> obiekty;
        while (q.krok())
            obiekty.push_back({q.tekst(0), q.tekst(1), q.tekst(2), q.tekst(3)});
        kod = q.kod;
        // Tables, views and triggers first: what is wrong with them is the better reason to give.
        std::stable_partition(obiekty.begin(), obiekty.end(),
                              [](const Obiekt& o) { return o.typ != QLatin1String("index"); });
        for (const Obiekt& o : obiekty) {
            // The first finding wins. An engine error also ends the loop, since later answers
            // would rest on an incomplete reading.
            if (kod != SQLITE_OK || !obcy.isEmpty()) break;
            // The engine's own: automatic indexes of keys, statistics, the AUTOINCREMENT counters.
            if (o.nazwa.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;
            const bool toZyga = o.nazwa.compare(QLatin1String("zyga"), Qt::CaseInsensitive) == 0;
            if (o.typ == QLatin1String("trigger"))
                obcy = QStringLiteral("zawiera wyzwalacz %1, którego program nie tworzy")
                           .arg(cudzyslow(o.nazwa));
            else if (o.typ == QLatin1String("view"))
                obcy = toZyga ? QStringLiteral("„zyga” jest w nim widokiem, a nie tabelą")
                              : QStringLiteral("zawiera widok %1, którego program nie tworzy")
                                    .arg(cudzyslow(o.nazwa));
            else if (o.typ == QLatin1String("table")) {
                // Remembers only that a table of this name was met; its columns are judged by
                // sprawdzTabele.
                zyga = zyga || toZyga;
                obcy = sprawdzTabele(db, o.nazwa, o.sql, &kod);
            } else if (o.typ == QLatin1String("index"))
                obcy = sprawdzIndeks(db, o.nazwa, o.tabela, o.sql, &kod);
        }
    }
    if (kodBledu) *kodBledu = kod;
    // An error outranks any phrase already found, so callers that need to tell "could not read"
    // from "all is the program's" must pass `kodBledu`.
    if (kod != SQLITE_OK) return QString();
    // Said only when nothing else was found, because the loop may have stopped before it came to
    // `zyga`. An empty database ends here.
    if (obcy.isEmpty() && !zyga) return QStringLiteral("brak w nim tabeli zyga");
    return obcy;
}

namespace {

struct Zamknij {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Uchwyt = std::unique_ptr<sqlite3, Zamknij>;

// The message of the connection is more exact than the general text for the code, which serves
// when there is no connection at all.
QString tekstSilnika(sqlite3* db, int kod) {
    const char* t = db ? sqlite3_errmsg(db) : sqlite3_errstr(kod);
    return QString::fromUtf8(t ? t : "");
}

// The rows of one table of `z` into the same table of `c`: the columns both have, none computed.
int kopiujWiersze(sqlite3* z, sqlite3* c, const ObiektSchematu& t) {
    // Collects the columns present on both sides, builds a SELECT and an INSERT from the same
    // list, and carries the rows over one by one. It opens no transaction; przepiszBaze does that
    // on both connections.
    int kod = SQLITE_OK;
    QStringList wspolne;
    for (const Kolumna& k : kolumnyTabeli(z, t.nazwa, &kod))
        for (const QString& nasza : t.kolumny)
            if (k.ukryta < 2 && nasza.compare(k.nazwa, Qt::CaseInsensitive) == 0) wspolne << nasza;
    if (kod != SQLITE_OK) return kod;
    // A table the source does not have shows no columns, so there is nothing to copy and it stays
    // empty in the new file. A source without the caldav tables is thus accepted.
    if (wspolne.isEmpty()) return SQLITE_OK;
    QStringList nazwy, miejsca;
    for (const QString& k : wspolne) {
        nazwy << identyfikator(k);
        miejsca << QStringLiteral("?");
    }
    // Both statements take the names in the same order, so result column i belongs to parameter i
    // + 1. With id and opis common, the pair is SELECT "id","opis" and INSERT ("id","opis") VALUES
    // (?,?).
    Polecenie czytaj(z,
                     QStringLiteral("SELECT %1 FROM main.%2").arg(nazwy.join(','), identyfikator(t.nazwa)));
    Polecenie pisz(c, QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                          .arg(identyfikator(t.nazwa), nazwy.join(','), miejsca.join(',')));
    if (czytaj.kod != SQLITE_OK) return czytaj.kod;
    if (pisz.kod != SQLITE_OK) return pisz.kod;
    while (czytaj.krok()) {
        // Values are handed over as the engine holds them, so NULL, numbers and blobs do not pass
        // through text.
        for (int i = 0; i < int(wspolne.size()); ++i)
            sqlite3_bind_value(pisz.st, i + 1, sqlite3_column_value(czytaj.st, i));
        const int rc = sqlite3_step(pisz.st);
        // A stepped statement must be reset before new values can be bound. The result is taken
        // from the step, before the reset.
        sqlite3_reset(pisz.st);
        if (rc != SQLITE_DONE) return rc;
    }
    return czytaj.kod;
}

} // namespace

// Works in stages: check the source, make the tables, copy in one transaction, close both files,
// then let BazaDanych finish the new one. Unlike obcyObiektBazy it does not refuse triggers,
// unknown tables or foreign indexes of the source; they are simply not carried over.
QString przepiszBaze(const QString& zrodlo, const QString& cel, const QString& nazwa) {
    const QString plik = QStringLiteral("Plik %1").arg(nazwa);
    sqlite3* surowy = nullptr;
    int rc = sqlite3_open_v2(sciezkaNatywna(zrodlo).constData(), &surowy, SQLITE_OPEN_READONLY, nullptr);
    // The engine may give a handle even when opening fails, so it gets its owner before `rc` is
    // looked at.
    Uchwyt z(surowy);
    if (rc != SQLITE_OK) return plik + QStringLiteral(" nie daje się otworzyć.");
    zabezpieczPolaczenie(z.get());
    // Nothing of the file may run: its triggers and views are switched off for this connection.
    sqlite3_db_config(z.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(z.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // With no attached databases allowed, an ATTACH on this connection fails.
    sqlite3_limit(z.get(), SQLITE_LIMIT_ATTACHED, 0);

    {
        // The check answers with one row "ok" or with rows of problems, so the first row is
        // enough. The quick form does not compare indexes with their tables, which does not matter
        // here because indexes are not copied.
        Polecenie q(z.get(), QStringLiteral("PRAGMA quick_check"));
        const bool wiersz = q.krok();
        const bool cale = wiersz && q.tekst(0) == QLatin1String("ok");
        // The low byte is the main result code; an extended code carries details above it. This
        // test comes first, because a file of another kind gives no "ok" row either and would be
        // called damaged.
        if ((q.kod & 0xFF) == SQLITE_NOTADB) return plik + QStringLiteral(" nie jest bazą danych SQLite.");
        if (!cale) return plik + QStringLiteral(" jest uszkodzony.");
    }
    // `zyga` a plain table with every column the program reads, none computed.
    QString typZyga, sqlZyga;
    {
        Polecenie q(z.get(), QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE name = 'zyga' "
                                            "COLLATE NOCASE AND type IN ('table', 'view')"));
        if (q.krok()) {
            typZyga = q.tekst(0);
            sqlZyga = q.tekst(1);
        }
        if (q.kod != SQLITE_OK) return plik + QStringLiteral(" jest uszkodzony.");
    }
    if (typZyga.isEmpty()) return plik + QStringLiteral(" nie jest bazą danych programu (brak tabeli zyga).");
    if (typZyga == QLatin1String("view"))
        return plik +
               QStringLiteral(" nie jest bazą danych programu: „zyga” jest w nim widokiem, a nie tabelą.");
    if (wirtualna(sqlZyga))
        return plik + QStringLiteral(" nie jest bazą danych programu: „zyga” jest w nim tabelą wirtualną.");
    {
        int kod = SQLITE_OK;
        const std::vector<Kolumna> kolumny = kolumnyTabeli(z.get(), QStringLiteral("zyga"), &kod);
        if (kod != SQLITE_OK) return plik + QStringLiteral(" jest uszkodzony.");
        // Only missing or computed columns matter here. CHECK and DEFAULT in the source are not
        // looked at, since its tables are only read and the new ones are made from the list.
        for (const QString& wymagana : schematBazy().front().kolumny) {
            const Kolumna* jest = nullptr;
            for (const Kolumna& k : kolumny)
                if (k.nazwa.compare(wymagana, Qt::CaseInsensitive) == 0) jest = &k;
            if (!jest)
                return plik +
                       QStringLiteral(" nie jest bazą danych programu (brak tabeli zyga z kolumną %1).")
                           .arg(cudzyslow(wymagana));
            if (jest->ukryta >= 2)
                return plik + QStringLiteral(" nie jest bazą danych programu: kolumna %1 tabeli zyga jest "
                                             "wyliczana z wyrażenia.")
                                  .arg(cudzyslow(wymagana));
        }
    }

    // A file left at this path would be opened instead of created, and CREATE TABLE would then
    // fail on its tables.
    QFile::remove(cel);
    surowy = nullptr;
    rc = sqlite3_open_v2(sciezkaNatywna(cel).constData(), &surowy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr);
    Uchwyt c(surowy);
    // Looks at `c` at the time of the call, so it must be used before `c` is closed and before
    // another statement on it replaces the error.
    const auto nieZapisano = [&](int kod) {
        const int systemu = c ? sqlite3_system_errno(c.get()) : 0;
        // A full disk is named first, then the system's own error, and the engine's text only when
        // neither is known.
        const QString powod = (kod & 0xFF) == SQLITE_FULL ? powodBledu(ENOSPC)
                              : systemu                   ? powodBledu(systemu)
                                                          : tekstSilnika(c.get(), kod);
        return QStringLiteral("Nie można utworzyć nowej bazy danych %1: %2.").arg(cel, powod);
    };
    if (rc != SQLITE_OK) return nieZapisano(rc);
    zabezpieczPolaczenie(c.get());
    // Only tables are made now. With idx_unikalny_cykl already in place, a repeated opis, rok,
    // miesiac and dzien would stop the copying with an error.
    for (const ObiektSchematu& o : schematBazy())
        if (o.typ == ObiektSchematu::Typ::Tabela &&
            (rc = sqlite3_exec(c.get(), o.sql.toUtf8().constData(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return nieZapisano(rc);
    // One transaction for all the inserts; without it each row would be committed to disk
    // separately.
    if ((rc = sqlite3_exec(c.get(), "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK) return nieZapisano(rc);
    // One read transaction: every table from one state of the file.
    sqlite3_exec(z.get(), "BEGIN", nullptr, nullptr, nullptr);
    for (const ObiektSchematu& o : schematBazy()) {
        if (o.typ != ObiektSchematu::Typ::Tabela) continue;
        rc = kopiujWiersze(z.get(), c.get(), o);
        if (rc == SQLITE_OK) continue;
        const int glowny = rc & 0xFF;
        // The source may have declared `id` without a key. Two rows with id 7 then break the
        // primary key of the new table (CONSTRAINT), and an id such as "abc" does not fit INTEGER
        // PRIMARY KEY (MISMATCH).
        if (glowny == SQLITE_CONSTRAINT || glowny == SQLITE_MISMATCH)
            return plik +
                   QStringLiteral(" zawiera w tabeli %1 wiersze o powtórzonym lub niepoprawnym numerze "
                                  "(id), więc nie jest bazą danych programu.")
                       .arg(o.nazwa);
        if (glowny == SQLITE_CORRUPT || glowny == SQLITE_NOTADB || glowny == SQLITE_IOERR)
            return plik + QStringLiteral(" jest uszkodzony.");
        return nieZapisano(rc);
    }
    sqlite3_exec(z.get(), "COMMIT", nullptr, nullptr, nullptr);
    if ((rc = sqlite3_exec(c.get(), "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return nieZapisano(rc);
    // BazaDanych opens `cel` by itself, so this connection is closed first and does not stay
    // beside it on the same file.
    c.reset();
    z.reset();

    // Keys made unique and the unique index as at every start; the other indexes once the rows are in.
    try {
        BazaDanych b(cel);
        b.utrzymanieSchematu();
        // Entries with empty `sql` are skipped, so older indexes are not made again. IF NOT EXISTS
        // lets a statement pass when its index is already there: "CREATE INDEX idx_zyga_serie"
        // becomes "CREATE INDEX IF NOT EXISTS idx_zyga_serie".
        for (const ObiektSchematu& o : schematBazy())
            if (o.typ == ObiektSchematu::Typ::Indeks && !o.sql.isEmpty())
                b.wykonaj(
                    QString(o.sql).replace(QLatin1String("INDEX "), QLatin1String("INDEX IF NOT EXISTS ")));
    } catch (const BladBazy& e) {
        return QStringLiteral("Nie można utworzyć nowej bazy danych %1: %2.").arg(cel, opisBleduBazy(e));
    }
    return QString();
}

} // namespace kt
