#include "obraz_bazy.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kt {

namespace {

constexpr std::size_t kDuzaStrona = std::size_t(2) << 20;

std::size_t wDol(std::size_t n, std::size_t krok) {
    return n / krok * krok;
}

// Whether the system gives huge pages to memory that asks for them. Without them, copying the file
// faults in one page per 4 KiB, which costs more than reading the pages the statements visit.
bool duzeStrony() {
    std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
    if (!f) return false;
    char linia[128] = {};
    const bool przeczytana = std::fgets(linia, sizeof linia, f) != nullptr;
    std::fclose(f);
    return przeczytana && std::strstr(linia, "[never]") == nullptr;
}

} // namespace

bool ObrazBazy::mozliwy() {
    static const bool tak = duzeStrony();
    return tak;
}

ObrazBazy::~ObrazBazy() {
    zwolnij();
}

void ObrazBazy::zwolnij() {
    if (m_mapa) ::munmap(m_mapa, m_dlugoscMapy);
    m_mapa = nullptr;
    m_dane = nullptr;
    m_rozmiar = m_dlugoscMapy = 0;
}

int ObrazBazy::wczytaj(sqlite3* h, QString* blad) {
    zwolnij();
    if (!h) return SQLITE_OK;
    // The first read takes the read lock (waiting for a writer as any statement does) and, on a
    // file that is no database, fails as any statement would.
    const int kod =
        sqlite3_exec(h, "BEGIN; SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
    if (kod != SQLITE_OK) {
        if (blad) *blad = QString::fromUtf8(sqlite3_errmsg(h));
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return kod;
    }
    kopiuj(h);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void ObrazBazy::kopiuj(sqlite3* h) {
    sqlite3_file* plik = nullptr;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &plik) != SQLITE_OK || !plik ||
        !plik->pMethods)
        return;
    sqlite3_int64 rozmiar = 0;
    if (plik->pMethods->xFileSize(plik, &rozmiar) != SQLITE_OK || rozmiar <= 0 ||
        static_cast<std::uint64_t>(rozmiar) > kNajwiekszy)
        return;
    if (!mozliwy()) return;
    const auto n = static_cast<std::size_t>(rozmiar);
    // Aligned to a huge page and offered for huge pages: the copy then touches a few pages of the
    // system's instead of one per 4 KiB.
    const std::size_t dlugosc = wDol(n + 2 * kDuzaStrona - 1, kDuzaStrona);
    void* mapa = ::mmap(nullptr, dlugosc, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapa == MAP_FAILED) return;
    m_mapa = mapa;
    m_dlugoscMapy = dlugosc;
    const auto adres = reinterpret_cast<std::uintptr_t>(mapa);
    m_dane = reinterpret_cast<unsigned char*>(wDol(adres + kDuzaStrona - 1, kDuzaStrona));
    if (::madvise(m_dane, wDol(n + kDuzaStrona - 1, kDuzaStrona), MADV_HUGEPAGE) != 0) {
        zwolnij();
        return;
    }
    // Through the engine's own descriptor: a second descriptor of ours, once closed, would drop the
    // engine's locks on the file.
    if (plik->pMethods->xRead(plik, m_dane, static_cast<int>(n), 0) != SQLITE_OK) {
        zwolnij();
        return;
    }
    m_rozmiar = n;
}

bool ObrazBazy::podstaw(sqlite3* h) {
    if (!h || !wczytany()) return false;
    return sqlite3_deserialize(h, "main", m_dane, static_cast<sqlite3_int64>(m_rozmiar),
                               static_cast<sqlite3_int64>(m_rozmiar),
                               SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
}

} // namespace kt
