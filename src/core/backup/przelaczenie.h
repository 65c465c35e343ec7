#pragma once
// The all-or-nothing switch of an import and what every start does about an operation that a kill
// ended half-way. The import writes, before its first rename, a journal naming its staging folder;
// the next start of any form finishes the switch from that folder (or undoes it from the kept copy
// when the folder is gone). A running import or export holds a lock (flock) on its staging folder
// or its mark, which ends with its process: what no process holds is a leftover and goes.
// No archive library here: the command line without a window runs this at every start.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kt {

// The journal of a switch, in the data folder.
inline const QString kDziennikImportu = QStringLiteral(".dziennik-importu");

// A lock (flock) on a file or folder, held until the object goes or its process ends.
class Blokada {
public:
    Blokada() = default;
    ~Blokada();
    Blokada(const Blokada&) = delete;
    Blokada& operator=(const Blokada&) = delete;
    // Takes the lock, waiting up to `czekajMs` for its holder; false when it stays held or the
    // place cannot be opened. A symbolic link is not followed.
    bool wez(const QByteArray& sciezka, int czekajMs = 0);
    void zwolnij();

private:
    int m_fd = -1;
};

// Replaces the files `pliki` of the data folder by those of the staging folder `etap` (a
// sub-folder of the data folder, held by the caller's Blokada), all or none whatever moment the
// process ends at. The files as they were go to "przed-importem/" first. `kopia` names the backup
// in the journal, for the message of a start that finishes the switch. The database must not be in
// use: another program holding it is waited for up to `czekajMs`, then the switch is refused.
// Empty on success; else the reason, and nothing of the data folder has changed.
QString przelaczPliki(const QString& folderDanych, const QString& etap, const QStringList& pliki,
                      const QString& kopia, int czekajMs);

// An import whose switch was ended half-way is finished from its staging folder, or undone from
// "przed-importem/" when the staging folder is gone. What was done, for the user; empty when there
// was nothing to do (or an import of another process is still at work).
QString dokonczPrzerwanyImport(const QString& folderDanych);

// Staging folders of killed imports and the temporary database copies of killed exports (named in
// their marks in the data folder, "kt-kopia-*.db" owned by the user), none held by a process.
void usunPozostalosci(const QString& folderDanych);

// Held by an export while its temporary copy of the database `kopia` exists: a mark in the data
// folder that names the copy, locked, so that a later start removes the copy if the export is
// killed. Without a writable data folder there is no mark (and nothing of the export fails).
class ZnacznikKopiiTymczasowej {
public:
    ZnacznikKopiiTymczasowej(const QString& folderDanych, const QString& kopia);
    ~ZnacznikKopiiTymczasowej();
    ZnacznikKopiiTymczasowej(const ZnacznikKopiiTymczasowej&) = delete;
    ZnacznikKopiiTymczasowej& operator=(const ZnacznikKopiiTymczasowej&) = delete;

private:
    QByteArray m_znacznik;
    int m_fd = -1;
};

} // namespace kt
