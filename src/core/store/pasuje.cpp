#include "pasuje.h"

#include "funkcje_sql.h"

#include <QChar>
#include <memory>
#include <string>

namespace kt {

namespace {

char32_t bezWielkosci(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    return QChar::toCaseFolded(c);
}

// The characters of UTF-8 text, each folded. A byte that starts no valid sequence stands for
// itself, so any text compares with itself.
void rozloz(const unsigned char* t, int n, std::u32string& wynik) {
    wynik.clear();
    for (int i = 0; i < n;) {
        const unsigned char b = t[i];
        if (b < 0x80) {
            wynik.push_back(bezWielkosci(b));
            ++i;
            continue;
        }
        const int dlugosc = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        char32_t c = dlugosc == 4 ? b & 0x07u : dlugosc == 3 ? b & 0x0Fu : b & 0x1Fu;
        bool poprawny = dlugosc > 0 && i + dlugosc <= n;
        for (int k = 1; poprawny && k < dlugosc; ++k) {
            poprawny = (t[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (t[i + k] & 0x3Fu);
        }
        if (!poprawny || c > 0x10FFFF) {
            wynik.push_back(b);
            ++i;
            continue;
        }
        wynik.push_back(bezWielkosci(c));
        i += dlugosc;
    }
}

// LIKE over folded characters: "%" any run, "_" one character. On a mismatch after a "%", the
// run it stands for grows by one and the match goes on from there.
bool dopasuj(const std::u32string& tekst, const std::u32string& wzorzec) {
    const std::size_t n = tekst.size(), m = wzorzec.size();
    std::size_t i = 0, j = 0;
    std::size_t poProcencie = std::u32string::npos, odTekstu = 0;
    while (i < n) {
        if (j < m && (wzorzec[j] == U'_' || (wzorzec[j] != U'%' && wzorzec[j] == tekst[i]))) {
            ++i;
            ++j;
        } else if (j < m && wzorzec[j] == U'%') {
            poProcencie = ++j;
            odTekstu = i;
        } else if (poProcencie != std::u32string::npos) {
            j = poProcencie;
            i = ++odTekstu;
        } else {
            return false;
        }
    }
    while (j < m && wzorzec[j] == U'%')
        ++j;
    return j == m;
}

const unsigned char* tekstWartosci(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? t : reinterpret_cast<const unsigned char*>("");
}

void funkcja(sqlite3_context* kontekst, int, sqlite3_value** argumenty) {
    if (sqlite3_value_type(argumenty[0]) == SQLITE_NULL || sqlite3_value_type(argumenty[1]) == SQLITE_NULL) {
        sqlite3_result_null(kontekst);
        return;
    }
    // The pattern is one bound value for the whole statement: folded once, kept by SQLite.
    std::unique_ptr<std::u32string> nowyWzorzec;
    const auto* wzorzec = static_cast<const std::u32string*>(sqlite3_get_auxdata(kontekst, 1));
    if (!wzorzec) {
        nowyWzorzec = std::make_unique<std::u32string>();
        const unsigned char* w = tekstWartosci(argumenty[1]);
        rozloz(w, sqlite3_value_bytes(argumenty[1]), *nowyWzorzec);
        wzorzec = nowyWzorzec.get();
    }
    thread_local std::u32string tekst;
    const unsigned char* t = tekstWartosci(argumenty[0]);
    rozloz(t, sqlite3_value_bytes(argumenty[0]), tekst);
    sqlite3_result_int(kontekst, dopasuj(tekst, *wzorzec) ? 1 : 0);
    // Last: SQLite may free the pattern at once.
    if (nowyWzorzec)
        sqlite3_set_auxdata(kontekst, 1, nowyWzorzec.release(),
                            [](void* p) { delete static_cast<std::u32string*>(p); });
}

} // namespace

bool zarejestrujPasuje(sqlite3* db) {
    return zarejestrujFunkcjeSql(db, kFunkcjaPasuje, 2, funkcja);
}

} // namespace kt
