#include "okno_dni.h"

#include "store/baza_danych.h"

#include <QDate>
#include <QSqlDriver>
#include <sqlite3.h>

namespace kt {

namespace {
constexpr const char* kNazwa = "kt_moze_byc_w_oknie";
}

// Months and days ("mm-dd" of a date) whose occurrence can fall within the window.
struct FiltrOkna::Okno {
    bool dzien[13][32] = {};
};

namespace {

// SQLite carries a day past the end of its month into the next month (02-30 is 1 or 2 March),
// and the occurrence that `dni` counts to is a date's month and day in some year of the range.
// 29 February of a common year falls on 28 February, or on 1 March for a query file that leaves
// it to SQLite: both pass.
void wypelnij(FiltrOkna::Okno& okno, const QDate& od, const QDate& do_) {
    for (int rok = od.year(); rok <= do_.year(); ++rok)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                const QDate w = QDate(rok, m, 1).addDays(d - 1);
                if (w >= od && w <= do_) okno.dzien[m][d] = true;
            }
    for (int rok = od.year(); rok <= do_.year(); ++rok) {
        const QDate luty28(rok, 2, 28);
        if (!QDate::isLeapYear(rok) && luty28 >= od && luty28 <= do_) okno.dzien[2][29] = true;
    }
}

// False only for a text that SQLite reads as "yyyy-mm-dd" (ten characters of exactly that form
// are neither a number nor a time) with a month and day outside the window: such a row has no
// `dni` within it. Anything else is left to the query.
bool mozeBycWOknie(const FiltrOkna::Okno& okno, sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT) return true;
    const unsigned char* t = sqlite3_value_text(v);
    if (!t || sqlite3_value_bytes(v) != 10 || t[4] != '-' || t[7] != '-') return true;
    for (const int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9') return true;
    const int m = (t[5] - '0') * 10 + (t[6] - '0'), d = (t[8] - '0') * 10 + (t[9] - '0');
    if (m < 1 || m > 12 || d < 1 || d > 31) return true;
    return okno.dzien[m][d];
}

void funkcja(sqlite3_context* kontekst, int, sqlite3_value** argumenty) {
    const auto* okno = static_cast<const FiltrOkna::Okno*>(sqlite3_user_data(kontekst));
    sqlite3_result_int(kontekst, mozeBycWOknie(*okno, argumenty[0]));
}

} // namespace

QStringList dniRokuWOknie(const QDate& dzis, int dni) {
    if (dni > 400) return {};
    FiltrOkna::Okno okno;
    if (dni >= -1) wypelnij(okno, dzis.addDays(-1), dzis.addDays(dni));
    // GLOB lets months 00-19 and days 00-39 through; the test passes those that are no date.
    QStringList dnie;
    for (int m = 0; m <= 19; ++m)
        for (int d = 0; d <= 39; ++d)
            if (m < 1 || m > 12 || d < 1 || d > 31 || okno.dzien[m][d])
                dnie << QStringLiteral("%1-%2")
                            .arg(m, 2, 10, QLatin1Char('0'))
                            .arg(d, 2, 10, QLatin1Char('0'));
    return dnie;
}

sqlite3* uchwytSqlite(BazaDanych& baza) {
    baza.otworz();
    return baza.uchwytSilnika();
}

FiltrOkna::FiltrOkna(BazaDanych& baza, int dni) : m_okno(std::make_unique<Okno>()) {
    sqlite3* db = uchwytSqlite(baza);
    if (!db) return;
    const QDate dzis = QDate::fromString(
        baza.wartosc(QStringLiteral("SELECT date('now','localtime')")).toString(), Qt::ISODate);
    if (!dzis.isValid()) return;
    m_dzis = dzis;
    if (dni > 400) {
        // More than a year ahead: every day can fall due.
        for (auto& miesiac : m_okno->dzien)
            for (bool& d : miesiac)
                d = true;
    } else if (dni >= -1) {
        wypelnij(*m_okno, dzis.addDays(-1), dzis.addDays(dni));
    }
    if (sqlite3_create_function_v2(db, kNazwa, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, m_okno.get(), funkcja,
                                   nullptr, nullptr, nullptr) == SQLITE_OK)
        m_db = db;
}

FiltrOkna::~FiltrOkna() {
    // SQLite refuses while a statement that uses the function is unfinished; the window then
    // stays allocated, as the function may still be called.
    if (m_db && sqlite3_create_function_v2(m_db, kNazwa, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
        (void)m_okno.release();
}

QString FiltrOkna::wywolanie(const QString& kolumna) {
    return QLatin1String(kNazwa) + QLatin1Char('(') + kolumna + QLatin1Char(')');
}

} // namespace kt
