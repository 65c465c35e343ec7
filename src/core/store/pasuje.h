#pragma once
// LIKE for Polish text. SQLite's own LIKE folds only the letters A-Z, so "łódź" would not find
// "Łódź". kt_pasuje(tekst, wzorzec), an SQL function of every connection of the program, is
// `tekst LIKE wzorzec` with every letter compared without regard to case: "%" stands for any run
// of characters, "_" for one character, there is no escape character. NULL in either gives NULL.

struct sqlite3;

namespace kt {

inline constexpr const char* kFunkcjaPasuje = "kt_pasuje";

// Registers the function on the connection; false when SQLite refuses it.
bool zarejestrujPasuje(sqlite3* db);

} // namespace kt
