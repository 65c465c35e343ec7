#include "blokada_instancji.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

namespace {

QByteArray nazwaPliku(const QString& sciezka) {
    return QFile::encodeName(sciezka);
}

// Opens a folder without following a link in its last step; -1 with errno otherwise.
int otworzFolder(const QString& folder) {
    return ::open(nazwaPliku(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// What is wrong with an opened folder for the lock and the socket; empty when nothing. Checked on
// the open handle, so the folder cannot be swapped between the check and its use.
QString wadaFolderu(int fd) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(s.st_mode)) return QStringLiteral("nie jest folderem");
    if (s.st_uid != ::geteuid()) return QStringLiteral("należy do innego użytkownika");
    if (s.st_mode & (S_IWGRP | S_IWOTH)) return QStringLiteral("mogą do niego pisać inni użytkownicy");
    return {};
}

// The same for a folder given by its path; the reason names the folder.
QString wadaFolderu(const QString& folder) {
    const int fd = otworzFolder(folder);
    if (fd < 0) {
        const int e = errno;
        struct stat s {};
        if (::lstat(nazwaPliku(folder).constData(), &s) == 0) {
            if (S_ISLNK(s.st_mode))
                return QStringLiteral("folder %1 jest dowiązaniem symbolicznym").arg(folder);
            if (!S_ISDIR(s.st_mode)) return QStringLiteral("%1 nie jest folderem").arg(folder);
        }
        return QStringLiteral("nie można otworzyć folderu %1 (%2)")
            .arg(folder, QString::fromLocal8Bit(std::strerror(e)));
    }
    const QString wada = wadaFolderu(fd);
    ::close(fd);
    return wada.isEmpty() ? QString() : QStringLiteral("folder %1 %2").arg(folder, wada);
}

} // namespace

std::optional<QString> folderInstancji(QString* powod) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && wadaFolderu(runtime).isEmpty())
        return QDir::cleanPath(runtime);
    // Not the temporary folder itself: any user may create a file there before us.
    const QString wlasny =
        QDir(QDir::tempPath()).filePath(QStringLiteral("kalendarz-terminolik-%1").arg(::geteuid()));
    ::mkdir(nazwaPliku(wlasny).constData(), 0700); // one that exists already is checked all the same
    const QString wada = wadaFolderu(wlasny);
    if (wada.isEmpty()) return wlasny;
    if (powod)
        *powod = QStringLiteral("Nie można bezpiecznie sprawdzić, czy program już działa: %1. Program "
                                "potrzebuje prywatnego folderu użytkownika: ustaw zmienną XDG_RUNTIME_DIR "
                                "albo usuń ten folder (gdy należy do innego użytkownika, poproś o to "
                                "administratora).")
                     .arg(wada);
    return std::nullopt;
}

BlokadaInstancji::BlokadaInstancji(QString folder, QString nazwa)
    : m_folder(std::move(folder)), m_nazwa(std::move(nazwa)) {}

BlokadaInstancji::~BlokadaInstancji() {
    zwolnij();
}

bool BlokadaInstancji::zajmij() {
    if (zajeta()) return true;
    m_blad.clear();
    const int katalog = otworzFolder(m_folder);
    if (katalog < 0) {
        m_blad = wadaFolderu(m_folder);
        return false;
    }
    if (const QString wada = wadaFolderu(katalog); !wada.isEmpty()) {
        m_blad = QStringLiteral("folder %1 %2").arg(m_folder, wada);
        ::close(katalog);
        return false;
    }
    const int plik =
        ::openat(katalog, nazwaPliku(m_nazwa).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat s {};
    if (plik < 0 || ::fstat(plik, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid()) {
        m_blad = QStringLiteral("plik %1 nie jest plikiem blokady tego użytkownika")
                     .arg(QDir(m_folder).filePath(m_nazwa));
        if (plik >= 0) ::close(plik);
        ::close(katalog);
        return false;
    }
    if (::flock(plik, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            m_blad = QStringLiteral("nie można zablokować pliku %1 (%2)")
                         .arg(QDir(m_folder).filePath(m_nazwa), QString::fromLocal8Bit(std::strerror(errno)));
        ::close(plik);
        ::close(katalog);
        return false;
    }
    // A shared lock on the folder keeps cleaners of the temporary folder (systemd-tmpfiles skips a
    // folder it cannot lock) from ageing it away under a copy that runs for weeks.
    ::flock(katalog, LOCK_SH | LOCK_NB);
    m_plik = plik;
    m_katalog = katalog;
    return true;
}

void BlokadaInstancji::zwolnij() {
    if (m_plik >= 0) ::close(m_plik);
    if (m_katalog >= 0) ::close(m_katalog);
    m_plik = m_katalog = -1;
}

bool blokadaZajeta(const QString& folder) {
    const QString plik = QDir(folder).filePath(QString::fromLatin1(kNazwaBlokady));
    const int fd = ::open(nazwaPliku(plik).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool zajeta = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return zajeta;
}

bool programDzialaAlboZajmij() {
    static std::unique_ptr<BlokadaInstancji> trzymana;
    if (trzymana) return false;
    const std::optional<QString> folder = folderInstancji();
    if (!folder) return false;
    auto blokada = std::make_unique<BlokadaInstancji>(*folder);
    if (!blokada->zajmij()) return true;
    trzymana = std::move(blokada);
    return false;
}

} // namespace kt
