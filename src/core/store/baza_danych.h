#pragma once
// The one SQLite connection of the run and its two query objects: `baza`, on which almost every
// statement runs, and `bazaInsert` for the inserts of the cyclic expansion.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <stdexcept>

class QSqlDriver;
struct sqlite3;

namespace kt {

class ObrazBazy;

// What went wrong in the engine, as far as the user can act on it.
enum class RodzajBleduBazy {
    Zablokowana,    // another program holds the file (busy or locked)
    TylkoDoOdczytu, // the file or its folder cannot be written
    Uszkodzona,     // damaged, or not a database of the program
    PelnyDysk,      // no space left for the write
    Inny,
};

class BladBazy : public std::runtime_error {
public:
    // A message alone: the kind is read from the text, which is also the engine's text.
    explicit BladBazy(const std::string& komunikat);
    explicit BladBazy(const char* komunikat) : BladBazy(std::string(komunikat)) {}
    BladBazy(RodzajBleduBazy rodzaj, const QString& komunikat, const QString& tekstSilnika);

    RodzajBleduBazy rodzaj() const { return m_rodzaj; }
    // The engine's own words ("database is locked"), for details under the user's sentence.
    const QString& tekstSilnika() const { return m_tekstSilnika; }

private:
    RodzajBleduBazy m_rodzaj;
    QString m_tekstSilnika;
};

// Kind of an SQLite result code (primary or extended); without a known code the engine's text
// decides.
RodzajBleduBazy rodzajBleduSqlite(int kod, const QString& tekstSilnika);
// The error of a failed statement, its kind taken from the engine's code and, for a failed read or
// write of a file, from the system's reason (given the connection's driver).
BladBazy bladSilnika(const QSqlError& e, const QSqlDriver* sterownik = nullptr);
// The same from the engine's code and text; `h`, when given, is asked for the system's reason.
BladBazy bladSilnika(int kod, const QString& tekst, sqlite3* h = nullptr);
// The last error of a connection.
BladBazy bladSilnika(sqlite3* h);
// One Polish sentence a user understands, for the messages titled after the operation; for the
// kind Inny the message itself.
QString opisBleduBazy(const BladBazy& e);

// The base query: every column of zyga plus `dni` (days to the next occurrence, -1 on the day
// after) and `rocznica` (current year minus the entry's year; NULL for a date in the year 1604, which
// stands for no year). "Today" is the local date.
QString zapytanieBazowe();
// The `dni` and `rocznica` expressions alone, for other statements.
extern const char* const kWyrazenieDni;
extern const char* const kWyrazenieRocznica;
// The expression of the index idx_zyga_dzien_roku: "mm-dd" of a date of the form yyyy-mm-dd, NULL
// for any other value, and the condition of the rows it holds (all but the generated occurrences).
// A statement that compares this text under this condition finds the rows through the index.
extern const char* const kWyrazenieDniaRoku;
extern const char* const kWarunekIndeksuDniaRoku;
// The cyclic parents (usun n01 .. n12), in the words of their index idx_zyga_serie.
extern const char* const kWarunekSerii;

class BazaDanych {
public:
    explicit BazaDanych(const QString& sciezka);
    ~BazaDanych();
    BazaDanych(const BazaDanych&) = delete;
    BazaDanych& operator=(const BazaDanych&) = delete;

    const QString& sciezka() const { return m_sciezka; }

    // Opens the file if it is closed. Never creates a database: a missing file, a file that is
    // not SQLite or one without the table zyga is refused with a message naming the file; a file
    // held by another program is reported as locked (kind Zablokowana).
    void otworz();
    // How long a statement waits for another program's lock before it fails; from the next open.
    void ustawLimitBlokady(int milisekundy);
    // For a reader that visits much of a large file once: from the next open, the file is read in
    // one go, in one committed state, and the connection reads that copy in memory (read-only)
    // instead of thousands of scattered pages of the file. A file too large for that is read where
    // it lies.
    void czytajZPamieci() { m_zPamieci = true; }
    bool wPamieci() const { return m_obraz != nullptr; }
    // Reads every page (PRAGMA quick_check): the problems found, empty for a sound file. Damaged
    // pages can pass the open check, so start-up asks for this unless the file is as a clean end
    // of the program left it. A lock still throws.
    QString sprawdzSpojnosc();
    void zamknij(); // backups replace the file with the connection closed
    bool otwarta() const;

    // The mark of a clean end: the file's identity (device, inode, size, time of the last change)
    // as the program left it, beside the file. Reading it takes it away, so that a run that does
    // not end cleanly leaves none. True when the file is still the one described and no journal
    // waits beside it: nothing has touched it since, and the quick check would find it as sound
    // as it was.
    bool poCzystymKoncu();
    // Closes the connection and leaves the mark, if the file is still the one this object opened
    // first (no backup replaced it) and the engine reported no damage or failed read or write in
    // this process. Call it only for a file found sound at start.
    void zapiszCzystyKoniec();
    // Tests run many starts in one process: damage met before is forgotten.
    static void zapomnijUszkodzenia();

    QSqlQuery& baza();
    QSqlQuery& bazaInsert();

    // Runs a statement on `baza`; a failing statement throws with the engine's message.
    QSqlQuery& wykonaj(const QString& sql, const QVariantMap& parametry = {});
    // Runs a statement on a fresh query object (for readers that keep their result).
    QSqlQuery zapytanie(const QString& sql, const QVariantMap& parametry = {});
    QVariant wartosc(const QString& sql, const QVariantMap& parametry = {});

    void transakcja();
    void zatwierdz();
    void wycofaj();

    // Schema upkeep at every start: renumber duplicate keys, unique index, Wigilia as a holiday,
    // the indexes the generators and the reminder check read by. Writes nothing when there is
    // nothing to change; true when it changed the file.
    bool utrzymanieSchematu();
    // The CalDAV synchronisation's tables (identity of each synchronised entry, state of the
    // collection) when they are missing: a look at the schema, no scan.
    void zapewnijTabeleSynchronizacji();
    // The tables and indexes of the schema list that the file lacks, as the list makes them.
    void utworzBrakujaceObiekty();
    // Deletes one-off reminders whose day is over.
    void usunPrzeterminowanePrzypomnienia();
    // Deletes the user's own entries; public days stay.
    void usunWszystko();

    QSqlDatabase polaczenie() const;
    // The engine's handle of the open connection; nullptr when closed or for another driver.
    sqlite3* uchwytSilnika() const;

    // The regeneration from today is a function of the rows, the schema and the day alone, so a
    // second one on the same day writes nothing unless one of them changed in between. The mark
    // remembers the file right after a regeneration: this connection's changed rows, the commits
    // of other connections and the schema's version. A regeneration inside an open transaction,
    // which may still be rolled back, leaves no mark.
    void oznaczRegeneracje(const QDate& dzien);
    bool poRegeneracjiBezZmian(const QDate& dzien);

private:
    void ponumerujDuplikaty();
    struct StanPliku {
        QDate dzien;
        qint64 zmiany = 0, wersjaDanych = 0, wersjaSchematu = 0;
    };
    std::optional<StanPliku> stanPliku();
    std::optional<StanPliku> m_poRegeneracji;

    QString m_sciezka;
    QString m_nazwa;
    // Declared before the queries and freed after the connection closes (in the destructor).
    std::unique_ptr<ObrazBazy> m_obraz;
    bool m_zPamieci = false;
    std::unique_ptr<QSqlQuery> m_baza, m_bazaInsert;
    int m_otwarcia = 0;
};

// Commits on success, rolls back when an exception leaves the scope.
class Transakcja {
public:
    explicit Transakcja(BazaDanych& b) : m_b(b) { m_b.transakcja(); }
    ~Transakcja() {
        if (!m_gotowe) m_b.wycofaj();
    }
    void zatwierdz() {
        m_b.zatwierdz();
        m_gotowe = true;
    }

private:
    BazaDanych& m_b;
    bool m_gotowe = false;
};

} // namespace kt
