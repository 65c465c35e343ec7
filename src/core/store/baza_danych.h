#pragma once
// The one SQLite connection of the run and its two query objects: `baza`, on which almost every
// statement runs, and `bazaInsert` for the inserts of the cyclic expansion.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <stdexcept>

namespace kt {

class BladBazy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The base query: every column of zyga plus `dni` (days to the next occurrence, -1 on the day
// after) and `rocznica` (current year minus the entry's year). "Today" is the local date.
QString zapytanieBazowe();
// The `dni` and `rocznica` expressions alone, for other statements.
extern const char* const kWyrazenieDni;
extern const char* const kWyrazenieRocznica;

class BazaDanych {
public:
    explicit BazaDanych(const QString& sciezka);
    ~BazaDanych();
    BazaDanych(const BazaDanych&) = delete;
    BazaDanych& operator=(const BazaDanych&) = delete;

    const QString& sciezka() const { return m_sciezka; }

    // Opens the file if it is closed. Never creates a database: a missing file, a file that is
    // not SQLite or one without the table zyga is refused with a message naming the file.
    void otworz();
    void zamknij(); // backups replace the file with the connection closed
    bool otwarta() const;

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

    // Schema upkeep at every start: renumber duplicate keys, unique index, Wigilia as a holiday.
    void utrzymanieSchematu();
    // Deletes one-off reminders whose day is over.
    void usun_przyp_klik();
    // Deletes the user's own entries; public days stay.
    void usunWszystko();

    QSqlDatabase polaczenie() const;

private:
    QString m_sciezka;
    QString m_nazwa;
    std::unique_ptr<QSqlQuery> m_baza, m_bazaInsert;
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
