#pragma once
// The test that narrows the reminder query to the entries that can fall due: an SQL function of
// the connection, kt_moze_byc_w_oknie(data), false only for a date whose occurrence cannot lie
// within yesterday and the next `dni` days.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace kt {

class BazaDanych;

class FiltrOkna {
public:
    // Registers the function on the connection of `baza` for the lifetime of this object, for
    // the days from yesterday to `dni` days after today as SQLite's date('now','localtime') has
    // them. ok() is false when the connection is not SQLite's; the caller then goes without.
    FiltrOkna(BazaDanych& baza, int dni);
    ~FiltrOkna();
    FiltrOkna(const FiltrOkna&) = delete;
    FiltrOkna& operator=(const FiltrOkna&) = delete;

    bool ok() const { return m_db != nullptr; }
    // Today as the window counts it.
    const QDate& dzien() const { return m_dzis; }
    // The call of the function on a column: "kt_moze_byc_w_oknie(data)".
    static QString wywolanie(const QString& kolumna);

    struct Okno;

private:
    sqlite3* m_db = nullptr;
    QDate m_dzis;
    std::unique_ptr<Okno> m_okno;
};

// The texts "mm-dd" of kWyrazenieDniaRoku whose rows kt_moze_byc_w_oknie passes for `dni` days
// after `dzis`: the days of the window, and every text of that form that is no day of a month.
// Empty for more than 400 days, when every day passes.
QStringList dniRokuWOknie(const QDate& dzis, int dni);

// The SQLite handle of the connection of `baza` (opened if needed); nullptr for another driver.
sqlite3* uchwytSqlite(BazaDanych& baza);

} // namespace kt
