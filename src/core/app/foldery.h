#pragma once
// Where the program's files live: the read-only program folder next to the executable and the
// per-user data folder, and the first-run copies between them.
#include <QString>

namespace kt {

struct Foldery {
    QString folderProgramu; // program folder, with a trailing separator
    QString folderDanych;   // data folder, without a trailing separator

    QString programu(const QString& nazwa) const { return folderProgramu + nazwa; }
    QString danych(const QString& nazwa) const { return folderDanych + QLatin1Char('/') + nazwa; }

    // $XDG_DATA_HOME/Kalendarz_Terminolik, by default ~/.local/share/Kalendarz_Terminolik.
    static QString domyslnyFolderDanych();
    static Foldery dla(const QString& folderProgramu);

    // The program cannot run without the template database and the list query.
    bool plikiWymaganeIstnieja() const;
    // Copies a template from the program folder unless the data folder already has the file; an
    // existing file is never replaced, and a copy that fails half-way leaves nothing. The copy is
    // the user's alone (0600). Empty when the file is in the data folder afterwards, else the reason
    // in Polish ("brak miejsca na dysku").
    QString kopiujJesliBrak(const QString& nazwa) const;
};

// What every start (with a window or not) does before it reads the data folder: the folder and its
// files made the user's alone (0700, 0600), an import's switch that a kill ended half-way finished,
// and what killed imports and exports left behind removed. A few looks at the folder, no more.
// What the user must be told, or empty.
QString porzadkiStartowe(const QString& folderDanych);

} // namespace kt
