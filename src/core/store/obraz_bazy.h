#pragma once
// A read-only copy in memory of a connection's main database, taken in one read and put in the
// file's place on that connection. A reader that visits thousands of scattered pages of a large
// file then pays for one copy of the file instead of a page fault or a read per page. The copy
// lies on huge pages; where the system offers none, the file is read where it lies.
#include <QString>

#include <cstddef>

struct sqlite3;

namespace kt {

class ObrazBazy {
public:
    ObrazBazy() = default;
    ~ObrazBazy();
    ObrazBazy(const ObrazBazy&) = delete;
    ObrazBazy& operator=(const ObrazBazy&) = delete;

    // Larger files are read where they lie: their copy would cost more memory than it saves time.
    static constexpr std::size_t kNajwiekszy = std::size_t(256) << 20;

    // Copies the main database of `h` in one committed state: under a read transaction of its own,
    // which waits for a writer as any read does. An error of the engine (a lock held too long, a
    // file that is no database) is returned with its text in `blad`. SQLITE_OK otherwise, also
    // when nothing was copied: a file larger than kNajwiekszy, one the system could not copy or a
    // system without huge pages, and the file is then read where it lies.
    int wczytaj(sqlite3* h, QString* blad);
    bool wczytany() const { return m_rozmiar > 0; }
    // Whether this system gives the copy huge pages; without them nothing is copied.
    static bool mozliwy();
    // Puts the copy in place of the connection's main database, read-only; the connection must not
    // be in a transaction, and its main database must not have been read by a table-valued pragma
    // function yet (the engine keeps a stale pointer to the schema it replaces). The copy must
    // outlive the connection. False, with the connection still on its file, when the engine refuses.
    bool podstaw(sqlite3* h);

private:
    void kopiuj(sqlite3* h);
    void zwolnij();
    unsigned char* m_dane = nullptr;
    std::size_t m_rozmiar = 0;
    void* m_mapa = nullptr;
    std::size_t m_dlugoscMapy = 0;
};

} // namespace kt
