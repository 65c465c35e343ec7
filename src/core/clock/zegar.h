#pragma once
// The program's one clock. Every "today" and "now", in C++ and in SQL, comes from here, so tests
// can set the date. SQLite reads it through a thin VFS wrapper (see zegar.cpp).
#include <QDate>
#include <QDateTime>
#include <optional>

namespace kt {

class Zegar {
public:
    // Local date and time.
    static QDateTime teraz();
    static QDate dzisiaj() { return teraz().date(); }

    // Tests: freeze the clock at a local date-time; reset() returns to the system clock.
    static void ustaw(const QDateTime& lokalnie);
    static void ustaw(const QDate& dzien, const QTime& godzina = QTime(12, 0));
    static void przesun(qint64 sekundy);
    static void reset();

    // Makes SQLite's date("now") follow this clock. Called once before the first connection.
    static void zainstalujDlaSqlite();

private:
    static std::optional<QDateTime> s_staly;
};

} // namespace kt
