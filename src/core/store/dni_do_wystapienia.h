#pragma once
// kt_dni(data, dzis), an SQL function of every connection of the program: the `dni` of the list
// query for a date of the form yyyy-mm-dd, computed as the query's text computes it with SQLite's
// date functions, but in one call instead of a dozen. `dzis` is today's date ("yyyy-mm-dd").
// The days to the date while it is ahead; else to its day in this year, or in the next once this
// year's is two or more days past; 29 February falls on 28 February in a common year; on 1 January
// an entry of 31 December is one of yesterday (-1). A real number, as the text gives it; NULL for a
// month or day SQLite does not read (00, 13, 32), or for another form of either argument.
// kt_lata(data, dzis), the years since such a date: the year of `dzis` less the year of `data`,
// an integer as the text's strftime("%Y") difference gives it; NULL where kt_dni gives NULL.

struct sqlite3;

namespace kt {

inline constexpr const char* kFunkcjaDni = "kt_dni";
inline constexpr const char* kFunkcjaLata = "kt_lata";

// Registers both functions on the connection; false when SQLite refuses either.
bool zarejestrujDniDoWystapienia(sqlite3* db);

} // namespace kt
