// The import of a backup file (".wlk"): any file the user picks. A refused import must leave every
// file of the data folder as it was; an accepted one must leave a database the program opens.
#include "wspolne.h"

#include "backup/kopia.h"
#include "store/baza_danych.h"

#include <QDir>
#include <QFile>

using namespace kt;

namespace {

QString folderDanych() {
    return fuzz::folder() + QStringLiteral("/dane");
}

QList<QByteArray> pliki() {
    QList<QByteArray> p;
    for (const QString& n : plikiKopii())
        p << fuzz::czytaj(folderDanych() + QLatin1Char('/') + n);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    QDir().mkpath(folderDanych());
    fuzz::bazaWzorcowa(folderDanych() + QStringLiteral("/baza.db"));
    for (const char* n : {"ustawienia.ini", "combo_godz.dan", "list_godz.dan", "opisy.dan"})
        fuzz::zapisz(folderDanych() + QLatin1Char('/') + QLatin1String(n), fuzz::plikDanych(n));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    const QString kopia = fuzz::folder() + QStringLiteral("/kopia.wlk");
    fuzz::zapisz(kopia, fuzz::bajty(dane, rozmiar));
    const QList<QByteArray> przed = pliki();
    const WynikKopii w = importuj(folderDanych(), kopia);
    KT_FUZZ_WYMAGA(!w.komunikat.isEmpty());
    if (!w.ok) {
        KT_FUZZ_WYMAGA(pliki() == przed);
        return 0;
    }
    try {
        BazaDanych b(folderDanych() + QStringLiteral("/baza.db"));
        b.otworz();
    } catch (const BladBazy&) {
        KT_FUZZ_WYMAGA(!"an accepted backup holds a database the program refuses");
    }
    return 0;
}
