#pragma once
// The backup file: a ZIP archive (".wlk") of the five files of the data folder. Export writes a
// complete new archive before it replaces an old one; import checks the whole archive in a
// staging folder and changes the data folder only when every file is sound.
#include <QDate>
#include <QString>
#include <QStringList>

namespace kt {

// The entries of a backup, in the order they are written.
const QStringList& plikiKopii();

inline const QString kTytulEksportu = QStringLiteral("Eksport");
inline const QString kTytulImportu = QStringLiteral("Importowanie");
inline const QString kEksportUdany = QStringLiteral("Eksport zakończony sukcesem !!!");
inline const QString kPlikIstnieje =
    QStringLiteral("Plik już istnieje w tej lokalizacji. Czy go nadpisać ??");
inline const QString kPytanieImportu =
    QStringLiteral("Dane bazy i konfiguracja zostaną zastąpione nowym plikiem. Czy jesteś pewien??");
inline const QString kImportUdany = QStringLiteral("Import zakończony sukcesem !!!");

// File dialog filters in Qt's form. The save filter names ".wlk" but shows every file; the open
// filter takes either letter case, as the name may come from a Windows copy of the program.
inline const QString kFiltrZapisuKopii = QStringLiteral("Terminolik Kopia Zapasowa (*.wlk) (*)");
inline const QString kFiltrOtwarciaKopii = QStringLiteral("Terminolik Kopia Zapasowa (*.wlk) (*.wlk *.WLK)");

// Folder kept beside the data files with the files an import replaced (one import back).
inline const QString kFolderPrzedImportem = QStringLiteral("przed-importem");

// Proposed name in the save dialog: "Terminolik Kopia Zapasowa 11.03.2025".
QString proponowanaNazwaKopii(const QDate& dzis);
// ".wlk" is always appended, also to a name that already ends in it.
QString nazwaPlikuKopii(const QString& wybrana);

struct WynikKopii {
    bool ok = false;
    QString tytul;     // "Eksport" or "Importowanie"
    QString komunikat; // the success text, or what went wrong
};

// Writes the backup of `folderDanych` to exactly `plikKopii` (mode 0600), replacing an existing
// file only once the new archive is complete; a target that is not a regular file, or one of the
// data folder's own files, is refused. The database is copied as a consistent snapshot, so the
// program's own connection may stay open. The name may be given as the system's bytes (a name that
// is not UTF-8 is kept as it is).
WynikKopii eksportuj(const QString& folderDanych, const QString& plikKopii);
WynikKopii eksportuj(const QString& folderDanych, const QByteArray& plikKopii);

// Restores the data folder from a backup, all or nothing, also when the process is killed half-way
// (the next start finishes the switch). The caller closes its database connection first and
// reopens it (or restarts) after a success. The replaced files are kept in `przed-importem/`. The
// archive's database is never used as it is: its rows go into a new database made by the program.
// One-off reminders that are over are deleted from it. Another program holding the live database
// is waited for up to `czekajMs`, then the import is refused.
WynikKopii importuj(const QString& folderDanych, const QString& plikKopii, int czekajMs = 5000);
WynikKopii importuj(const QString& folderDanych, const QByteArray& plikKopii, int czekajMs = 5000);

} // namespace kt
