// The command-line forms without a window, outside the program: runs what `datolik <args>` runs
// before any window exists, with only Qt Core loaded. The program folder is the build's, the data
// folder the usual one under $XDG_DATA_HOME. Usage: wiersz_polecen --przypomnienia [--dni N]
#include "app/wiersz_polecen.h"
#include "app/foldery.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argumenty = app.arguments();
    argumenty.removeFirst();
    QTextStream out(stdout), err(stderr);
    kt::dodajFormyKopii();
    const std::optional<int> status =
        kt::wykonajPolecenie(argumenty, kt::Foldery::dla(QStringLiteral(KT_PROGRAM_DIR)), out, err);
    if (!status) {
        err << "wiersz_polecen: to jest start programu z oknem; uruchom datolik.\n";
        return 2;
    }
    return *status;
}
