// The command line: the forms without a window (their arguments and what they read), the restart's
// "/pid:" and the rest left to a normal start. Arguments are the input split at NUL bytes. A file
// argument is kept inside the private folder, so the forms that write a file write only there.
#include "wspolne.h"

#include "app/foldery.h"
#include "app/wiersz_polecen.h"
#include "uruchamianie.h"

#include <QDir>
#include <QTextStream>

using namespace kt;

namespace {

Foldery foldery() {
    Foldery f;
    f.folderProgramu = fuzz::folder() + QStringLiteral("/program/");
    f.folderDanych = fuzz::folder() + QStringLiteral("/dane");
    return f;
}

// Whether the form chosen by the first argument takes a file ("--eksport PLIK").
bool formaZPlikiem(const QString& pierwszy) {
    for (const FormaPolecenia& f : formyPolecen())
        if (f.nazwa == pierwszy && f.wzor.contains(QLatin1String("PLIK"))) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::przygotuj(argc, argv);
    const Foldery f = foldery();
    QDir().mkpath(f.folderDanych);
    fuzz::bazaWzorcowa(f.programu(QStringLiteral("baza.db")));
    fuzz::bazaWzorcowa(f.danych(QStringLiteral("baza.db")));
    for (const char* n : {"lista.sql", "lista2.sql"})
        fuzz::zapisz(f.programu(QLatin1String(n)), fuzz::plikDanych(n));
    for (const char* n : {"ustawienia.ini", "combo_godz.dan", "list_godz.dan", "opisy.dan"}) {
        fuzz::zapisz(f.programu(QLatin1String(n)), fuzz::plikDanych(n));
        fuzz::zapisz(f.danych(QLatin1String(n)), fuzz::plikDanych(n));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar) {
    QStringList argumenty;
    for (const QByteArray& a : fuzz::bajty(dane, rozmiar).split('\0'))
        argumenty << QString::fromLocal8Bit(a);
    if (argumenty.size() >= 2 && formaZPlikiem(argumenty[0]) && !argumenty[1].isEmpty())
        argumenty[1] = fuzz::folder() + QStringLiteral("/p-") +
                       QString(argumenty[1]).replace(QLatin1Char('/'), QLatin1Char('_'));

    QString wyjscie, bledy;
    QTextStream out(&wyjscie), err(&bledy);
    const std::optional<int> status = wykonajPolecenie(argumenty, foldery(), out, err);
    if (status) {
        KT_FUZZ_WYMAGA(*status == 0 || *status == kStatusBlad || *status == kStatusArgumenty);
        // A failure always says why.
        if (*status != 0) KT_FUZZ_WYMAGA(!bledy.isEmpty());
    }
    if (const std::optional<qint64> pid = pidPoprzedniejKopii(argumenty)) KT_FUZZ_WYMAGA(*pid > 0);
    return 0;
}
