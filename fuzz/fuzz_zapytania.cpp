// The query files "lista.sql" and "lista2.sql" of the program folder: the reader of their text, the
// list's filters appended to it, and the readers of the rows of the list and of the reminder check.
// The input is the text of lista.sql; after a NUL byte, that of lista2.sql. The statements run on a
// template database through an authorizer that lets them read only, so no input can write a file.
#include "wspolne.h"

#include "list/wiersze_listy.h"
#include "list/zapytanie_listy.h"
#include "reminders/przypomnienia.h"
#include "store/baza_danych.h"
#include "store/pliki_tekstowe.h"
#include "store/ustawienia.h"

#include <QSqlDriver>
#include <sqlite3.h>

using namespace kt;

namespace {

int tylkoOdczyt(void*, int akcja, const char*, const char*, const char*, const char*) {
    switch (akcja) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

BazaDanych& baza() {
    static BazaDanych* b = [] {
        const QString sciezka = fuzz::folder() + QStringLiteral("/baza.db");
        fuzz::bazaWzorcowa(sciezka);
        auto* nowa = new BazaDanych(sciezka);
        nowa->otworz();
        sqlite3* uchwyt = *static_cast<sqlite3* const*>(nowa->polaczenie().driver()->handle().data());
        sqlite3_set_authorizer(uchwyt, tylkoOdczyt, nullptr);
        sqlite3_limit(uchwyt, SQLITE_LIMIT_ATTACHED, 0);
        return nowa;
    }();
    return *b;
}

void lista(const ZapytanieListy& z) {
    try {
        (void)pobierzListe(baza(), z);
    } catch (const BladBazy&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    // The shipped query files must read rows through the authorizer, or the target tests nothing.
    const ZapytanieListy z(QString::fromUtf8(fuzz::plikDanych("lista.sql")),
                           QString::fromUtf8(fuzz::plikDanych("lista2.sql")));
    if (pobierzListe(baza(), z).wiersze.isEmpty()) fuzz::naruszenie("rows of lista.sql", __FILE__, __LINE__);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const QByteArray tresc = fuzz::bajty(dane, rozmiar);
    const qsizetype nul = tresc.indexOf('\0');
    const QString zapytanieListy = dekodujTekst(tresc.left(nul < 0 ? tresc.size() : nul));
    const QString zapytaniePowtorzen = nul < 0 ? zapytanieListy : dekodujTekst(tresc.mid(nul + 1));

    ZapytanieListy z(zapytanieListy, zapytaniePowtorzen);
    lista(z);
    z.wybierzRodzaj(int(rozmiar % 11));
    z.szukaj(QStringLiteral("a_%"));
    lista(z);
    z.filtrujDate(1, 5, 2025);
    z.sortuj(3);
    z.pokazPowtorzenia(true);
    z.odwrocKierunek();
    lista(z);

    Ustawienia u;
    for (int dni : {14, 500}) {
        try {
            (void)wierszePrzypomnien(baza(), zapytanieListy, u, dni);
        } catch (const BladBazy&) {
        }
    }
    return 0;
}
