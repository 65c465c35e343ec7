// The user's database as anyone could have made it: the input is SQL run on a fresh template database
// (odd row values, triggers, views, indexes, other tables, a `zyga` of another shape), then the file
// goes through what the program does with it: the open and its checks, the start's upkeep, the
// regenerations, the list, the reminder check (with and without a window), the calendar export,
// and the import's copy into a database made by the program.
// Properties: a file the open accepts holds no trigger or view; a copy the import accepts opens.
#include "wspolne.h"

#include "backup/ics.h"
#include "entries/cykle.h"
#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "reminders/podglad_przypomnien.h"
#include "reminders/przypomnienia.h"
#include "store/baza_danych.h"
#include "store/schemat_bazy.h"
#include "store/ustawienia.h"
#include "wspolne/zegar_testowy.h"

#include <QFile>
#include <sqlite3.h>

using namespace kt;

namespace {

// What the input may do to the file: make and change schema objects and rows, nothing else (no
// other files, no settings of the engine).
int tylkoTenPlik(void*, int akcja, const char*, const char*, const char*, const char*) {
    switch (akcja) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// Long statements of the input end here: the file is made, not the machine kept busy.
int dosc(void* licznik) {
    return ++*static_cast<int*>(licznik) > 2000;
}

void zbudujBaze(const QString& sciezka, const QByteArray& polecenia) {
    fuzz::bazaWzorcowa(sciezka);
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(sciezka).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_set_authorizer(db, tylkoTenPlik, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 100000);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    int licznik = 0;
    sqlite3_progress_handler(db, 1000, dosc, &licznik);
    // Statement by statement: one that fails does not stop the rest.
    const char* reszta = polecenia.constData();
    const char* koniec = reszta + polecenia.size();
    while (reszta < koniec && licznik <= 2000) {
        sqlite3_stmt* st = nullptr;
        const char* dalej = nullptr;
        if (sqlite3_prepare_v2(db, reszta, int(koniec - reszta), &st, &dalej) != SQLITE_OK || !dalej) {
            sqlite3_finalize(st);
            // Past the bad statement to the next one.
            const char* srednik = static_cast<const char*>(memchr(reszta, ';', size_t(koniec - reszta)));
            if (!srednik) break;
            reszta = srednik + 1;
            continue;
        }
        if (st)
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
        sqlite3_finalize(st);
        if (dalej <= reszta) break;
        reszta = dalej;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

template <typename Krok> void sprobuj(Krok&& krok) {
    try {
        krok();
    } catch (const BladBazy& e) {
        KT_FUZZ_WYMAGA(*e.what());
    }
}

int obiektySql(BazaDanych& b) {
    return b.wartosc(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"))
        .toInt();
}

void programNaBazie(const QString& sciezka) {
    BazaDanych b(sciezka);
    try {
        b.otworz();
    } catch (const BladBazy& e) {
        KT_FUZZ_WYMAGA(*e.what());
        return;
    }
    KT_FUZZ_WYMAGA(obiektySql(b) == 0);
    static const QString zapytanieListy = QString::fromUtf8(fuzz::plikDanych("lista.sql"));
    static const QString zapytaniePowtorzen = QString::fromUtf8(fuzz::plikDanych("lista2.sql"));
    sprobuj([&] {
        if (!b.sprawdzSpojnosc().isEmpty()) return;
        b.utrzymanieSchematu();
        b.usunPrzeterminowanePrzypomnienia();
        regenerujRok(b, 2025);
    });
    sprobuj([&] { regenerujOdDzisiaj(b); });
    sprobuj([&] {
        ZapytanieListy z(zapytanieListy, zapytaniePowtorzen);
        (void)pobierzListe(b, z);
        z.pokazPowtorzenia(true);
        z.szukaj(QStringLiteral("a"));
        (void)pobierzListe(b, z);
    });
    Ustawienia u;
    sprobuj([&] { (void)pobierzPrzypomnienia(b, zapytanieListy, u, 400); });
    sprobuj([&] {
        QString blad;
        if (!eksportujIcs(b, fuzz::folder() + QStringLiteral("/kalendarz.ics"), &blad))
            KT_FUZZ_WYMAGA(!blad.isEmpty());
    });
    b.zamknij();
    sprobuj([&] { (void)podgladPrzypomnien(sciezka, zapytanieListy, u, 30, 1000); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    ZegarTestowy::ustaw(QDate(2025, 3, 11), QTime(12, 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const QString zrodlo = fuzz::folder() + QStringLiteral("/zrodlo.db");
    zbudujBaze(zrodlo, fuzz::bajty(dane, rozmiar));

    // The import's copy: what it accepts is the program's own and opens.
    const QString kopia = fuzz::folder() + QStringLiteral("/kopia.db");
    if (przepiszBaze(zrodlo, kopia, QStringLiteral("baza.db z archiwum")).isEmpty()) {
        BazaDanych b(kopia);
        try {
            b.otworz();
        } catch (const BladBazy&) {
            KT_FUZZ_WYMAGA(!"an imported copy the program refuses");
        }
        KT_FUZZ_WYMAGA(obiektySql(b) == 0);
        b.zamknij();
        programNaBazie(kopia);
    }
    // The file as it is, as a live database.
    programNaBazie(zrodlo);
    QFile::remove(kopia);
    return 0;
}
