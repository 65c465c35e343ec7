#pragma once
// The program's one clock. Every "today" and "now", in C++ and in SQL, comes from here, so tests
// can set the date (through their own fixture, ZegarTestowy). SQLite reads it through a thin VFS
// wrapper (see zegar.cpp).
#include <QDate>
#include <QDateTime>
#include <optional>

namespace kt {

class Zegar {
public:
    // Local date and time.
    static QDateTime teraz();
    static QDate dzisiaj() { return teraz().date(); }

    // Makes SQLite's date("now") follow this clock. Called once before the first connection.
    static void zainstalujDlaSqlite();

private:
    friend struct ZegarTestowy;
    static std::optional<QDateTime> s_staly;
};

} // namespace kt
