#pragma once
// The program's own SQL functions are functions of their arguments alone: registered as such, so
// that the engine may use them anywhere a built-in function may stand.
#include <sqlite3.h>

namespace kt {

// Registers `f` under `nazwa` on the connection; false when SQLite refuses it.
inline bool zarejestrujFunkcjeSql(sqlite3* db, const char* nazwa, int argumenty,
                                  void (*f)(sqlite3_context*, int, sqlite3_value**)) {
    int flagi = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flagi |= SQLITE_INNOCUOUS;
#endif
    return db && sqlite3_create_function_v2(db, nazwa, argumenty, flagi, nullptr, f, nullptr, nullptr,
                                            nullptr) == SQLITE_OK;
}

} // namespace kt
