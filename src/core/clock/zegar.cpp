/*
 * Supplies the current time to C++ and, through a copy of SQLite's default VFS with replaced time
 * functions, to SQL; both end in Zegar::teraz, so a fixed time set in s_staly reaches both.
 */
#include "zegar.h"

#include <sqlite3.h>

#include <mutex>

namespace kt {

std::optional<QDateTime> Zegar::s_staly;

QDateTime Zegar::teraz() {
    return s_staly ? *s_staly : QDateTime::currentDateTime();
}

namespace {

// SQLite keeps a pointer to this structure after registration, so it must live as long as the
// program.
sqlite3_vfs g_vfs;
sqlite3_vfs* g_podstawowy = nullptr;

// Julian day number in milliseconds, as SQLite expects it.
int czasInt64(sqlite3_vfs*, sqlite3_int64* wynik) {
    constexpr sqlite3_int64 epokaUnix = 210866760000000LL; // 1970-01-01 00:00 UTC
    *wynik = epokaUnix + Zegar::teraz().toMSecsSinceEpoch();
    return SQLITE_OK;
}

int czas(sqlite3_vfs* vfs, double* wynik) {
    sqlite3_int64 ms = 0;
    czasInt64(vfs, &ms);
    *wynik = ms / 86400000.0;
    return SQLITE_OK;
}

} // namespace

void Zegar::zainstalujDlaSqlite() {
    static std::once_flag raz;
    std::call_once(raz, [] {
        sqlite3_initialize();
        g_podstawowy = sqlite3_vfs_find(nullptr);
        g_vfs = *g_podstawowy;
        g_vfs.zName = "kt_zegar";
        g_vfs.pAppData = g_podstawowy->pAppData;
        g_vfs.xCurrentTime = czas;
        if (g_vfs.iVersion >= 2) g_vfs.xCurrentTimeInt64 = czasInt64;
        // The 1 makes it the default for connections opened later.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

} // namespace kt
