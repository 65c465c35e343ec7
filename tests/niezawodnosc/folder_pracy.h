#pragma once
// A user's data folder with a large database for the crash and full-disk tests, the driver that
// works on it (tools/petla_pracy.cpp), and the checks of what is left after a kill or a failure.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kt::test {

struct FolderPracy {
    QString dom;  // HOME of the real program
    QString dane; // its data folder, dom/.local/share/Kalendarz_Terminolik
    QString baza() const { return dane + QStringLiteral("/baza.db"); }
    QString ini() const { return dane + QStringLiteral("/ustawienia.ini"); }

    // The template files and a database with 10,000 personal entries, 1,000 of them cyclic
    // reminders (made once per process, copied for each call).
    static FolderPracy utworz();
};

// The personal entries (not generated, not public) by id: every column.
using Wpisy = QMap<qlonglong, QStringList>;
Wpisy wpisyOsobiste(const QString& baza);
// "ok" or the problems PRAGMA integrity_check finds (after SQLite's own recovery at open).
QString spojnoscBazy(const QString& baza);
// Keys of the start missing from the settings file or holding a value no handler writes.
QStringList brakiUstawien(const QString& ini);
// Staging folders of an import left in the data folder.
QStringList pozostalosciImportu(const QString& dane);

// The driver and its arguments for this folder.
QString petlaPracy();
QStringList argumentyPetli(const FolderPracy& f, const QStringList& dalsze);

// Starts the real program on the folder (as its user: HOME, no window system) with
// "--zrzut PLIK 0", which starts up fully, renders the window and ends. Empty when it started
// normally, else what went wrong.
QString startProgramu(const FolderPracy& f, int limitMs = 60000);

} // namespace kt::test
