/*
 * Works out where the program's files and the user's data live, and readies the data folder at
 * start. Start-up first narrows permissions, then finishes an interrupted import, then clears
 * leftovers; the import's message is what the caller gets back.
 */
#include "foldery.h"

#include "backup/przelaczenie.h"
#include "store/pliki_bezpieczne.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

QString Foldery::domyslnyFolderDanych() {
    QString baza = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path counts as unset, or the data folder would change with the working directory.
    if (baza.isEmpty() || !QDir::isAbsolutePath(baza))
        baza = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(baza + QStringLiteral("/Kalendarz_Terminolik"));
}

Foldery Foldery::dla(const QString& folderProgramu) {
    Foldery f;
    // Exactly one closing slash: "/opt/kt" and "/opt/kt/" both give "/opt/kt/".
    f.folderProgramu = QDir::cleanPath(folderProgramu) + QLatin1Char('/');
    f.folderDanych = domyslnyFolderDanych();
    return f;
}

bool Foldery::plikiWymaganeIstnieja() const {
    return QFileInfo(programu("baza.db")).isFile() && QFileInfo(programu("lista.sql")).isFile();
}

QString Foldery::kopiujJesliBrak(const QString& nazwa) const {
    const QByteArray cel = sciezkaNatywna(danych(nazwa));
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as present and nothing is
    // copied.
    if (::lstat(cel.constData(), &st) == 0) return QString();
    return kt::kopiujJesliBrak(sciezkaNatywna(programu(nazwa)), cel);
}

namespace {

// The data folder's files, which hold the user's entries and settings.
void tylkoDlaWlasciciela(const QString& folderDanych) {
    const QByteArray folder = sciezkaNatywna(folderDanych);
    // A data folder that is itself a link fails to open here and keeps its permissions. The later
    // calls go through this descriptor, so they stay on the same folder even if its path is
    // renamed.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    const uid_t ja = ::geteuid();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ja && (st.st_mode & 07777) != 0700) ::fchmod(fd, 0700);
    for (const char* nazwa : {"baza.db", "ustawienia.ini", "list_godz.dan", "combo_godz.dan", "opisy.dan",
                              "wersja.txt", "baza.db-journal", "baza.db-wal", "baza.db-shm"}) {
        // Only the user's own regular files with some group or other access go on; the mask then
        // keeps the owner's bits, so 0644 becomes 0600 and 0444 becomes 0400.
        if (::fstatat(fd, nazwa, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ja ||
            (st.st_mode & 077) == 0)
            continue;
        ::fchmodat(fd, nazwa, st.st_mode & 0700, 0);
    }
    ::close(fd);
}

} // namespace

QString porzadkiStartowe(const QString& folderDanych) {
    tylkoDlaWlasciciela(folderDanych);
    const QString komunikat = dokonczPrzerwanyImport(folderDanych);
    usunPozostalosci(folderDanych);
    return komunikat;
}

} // namespace kt
