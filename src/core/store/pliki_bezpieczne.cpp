/*
 * Inspects paths and writes files through POSIX calls, turning errno into Polish messages. A
 * ZapisAtomowy is used in the order otworz, pisz as often as needed, zatwierdz: the data goes
 * through a buffer into a hidden temporary file, which is renamed over the target at the end.
 * Failing system calls in these steps go through porazka, which removes the temporary file and
 * leaves the descriptor at -1, so later pisz and zatwierdz calls return false and the first reason
 * stays. kopiujJesliBrak works alike but ends with a link, which cannot replace an existing file.
 */
#include "pliki_bezpieczne.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kt {

QByteArray sciezkaNatywna(const QString& sciezka) {
    return QFile::encodeName(sciezka);
}

QString sciezkaDoWyswietlenia(const QByteArray& natywna) {
    return QFile::decodeName(natywna);
}

QByteArray bezwzglednaNatywna(const QByteArray& natywna) {
    if (natywna.startsWith('/')) return natywna;
    char folder[PATH_MAX];
    // Without a known working folder the path stays relative.
    if (!::getcwd(folder, sizeof folder)) return natywna;
    QByteArray wynik(folder);
    if (!wynik.endsWith('/')) wynik += '/';
    return wynik + natywna;
}

QString powodBledu(int kod) {
    switch (kod) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("brak miejsca na dysku");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień");
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case ENOENT:
        return QStringLiteral("nie ma takiego pliku ani folderu");
    case ENOTDIR:
        return QStringLiteral("część ścieżki nie jest folderem");
    case EISDIR:
        return QStringLiteral("w tym miejscu jest folder");
    case ENAMETOOLONG:
        return QStringLiteral("nazwa jest za długa");
    case ELOOP:
        return QStringLiteral("zbyt wiele dowiązań symbolicznych");
    case EIO:
        return QStringLiteral("błąd odczytu lub zapisu dysku");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("plik jest używany przez inny program");
    case EEXIST:
        return QStringLiteral("plik już istnieje");
    case ENOMEM:
        return QStringLiteral("brak pamięci");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("otwarto zbyt wiele plików");
    case EXDEV:
        return QStringLiteral("pliki leżą na różnych dyskach");
    case 0:
        return QStringLiteral("nieznany błąd");
    default:
        return QStringLiteral("błąd systemu nr %1").arg(kod);
    }
}

RodzajPliku rodzajPliku(const QByteArray& natywna) {
    struct stat st {};
    // stat follows links, so a link that leads nowhere counts as Brak.
    if (::stat(natywna.constData(), &st) != 0) return RodzajPliku::Brak;
    if (S_ISREG(st.st_mode)) return RodzajPliku::Zwykly;
    if (S_ISDIR(st.st_mode)) return RodzajPliku::Folder;
    if (S_ISFIFO(st.st_mode)) return RodzajPliku::Potok;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return RodzajPliku::Urzadzenie;
    if (S_ISSOCK(st.st_mode)) return RodzajPliku::Gniazdo;
    return RodzajPliku::Inny;
}

QString nazwaRodzaju(RodzajPliku r) {
    switch (r) {
    case RodzajPliku::Brak:
        return QStringLiteral("nic");
    case RodzajPliku::Zwykly:
        return QStringLiteral("plik");
    case RodzajPliku::Folder:
        return QStringLiteral("folder");
    case RodzajPliku::Potok:
        return QStringLiteral("potok (FIFO)");
    case RodzajPliku::Urzadzenie:
        return QStringLiteral("plik urządzenia");
    case RodzajPliku::Gniazdo:
        return QStringLiteral("gniazdo");
    case RodzajPliku::Inny:
        break;
    }
    return QStringLiteral("plik specjalny");
}

namespace {

// "/x/a" gives "/x", "/a" gives "/" and a bare "a" gives ".", so the result can always be opened
// or joined with a name.
QByteArray folderNadrzedny(const QByteArray& sciezka) {
    const qsizetype ukosnik = sciezka.lastIndexOf('/');
    if (ukosnik < 0) return QByteArrayLiteral(".");
    if (ukosnik == 0) return QByteArrayLiteral("/");
    return sciezka.left(ukosnik);
}

QByteArray nazwaWFolderze(const QByteArray& sciezka) {
    return sciezka.mid(sciezka.lastIndexOf('/') + 1);
}

// Resolves links and ".." parts. Empty when a part of the path does not exist, with the reason
// left in errno.
QByteArray rzeczywista(const QByteArray& sciezka) {
    char wynik[PATH_MAX];
    return ::realpath(sciezka.constData(), wynik) ? QByteArray(wynik) : QByteArray();
}

// Both paths must be resolved already. The slash is added before comparing so that "/dane2/x" does
// not count as inside "/dane".
bool wewnatrz(const QByteArray& sciezka, const QByteArray& folder) {
    return sciezka == folder || sciezka.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

} // namespace

QString sprawdzCelZapisu(const QByteArray& cel, const QString& folderDanych) {
    const QString nazwa = sciezkaDoWyswietlenia(cel);
    const RodzajPliku r = rodzajPliku(cel);
    if (r != RodzajPliku::Brak && r != RodzajPliku::Zwykly)
        return QStringLiteral("%1 to %2, a nie zwykły plik, więc nie zostanie zastąpiony. Podaj nazwę pliku.")
            .arg(nazwa, nazwaRodzaju(r));
    const QByteArray folder = rzeczywista(folderNadrzedny(cel));
    if (folder.isEmpty())
        return QStringLiteral("Nie można zapisać pliku %1: %2.").arg(nazwa, powodBledu(errno));
    const QByteArray dane = sciezkaNatywna(folderDanych);
    QByteArray daneRzeczywiste = rzeczywista(dane);
    // A data folder that does not exist yet cannot be resolved; its cleaned text path stands in
    // for it.
    if (daneRzeczywiste.isEmpty()) daneRzeczywiste = sciezkaNatywna(QDir::cleanPath(folderDanych));
    // The target itself when it exists (a link resolved), else its folder and name.
    QByteArray sam = r == RodzajPliku::Brak ? QByteArray() : rzeczywista(cel);
    if (sam.isEmpty()) sam = folder + (folder.endsWith('/') ? "" : "/") + nazwaWFolderze(cel);
    bool wDanych = wewnatrz(sam, daneRzeczywiste);
    // A second name (hard link) of one of the data files.
    struct stat st {};
    // With a link count of 1 the file has no second name, so the folder need not be searched.
    if (!wDanych && r == RodzajPliku::Zwykly && ::stat(cel.constData(), &st) == 0 && st.st_nlink > 1) {
        if (DIR* d = ::opendir(daneRzeczywiste.constData())) {
            while (const dirent* w = ::readdir(d)) {
                struct stat s {};
                // Inode numbers are unique only within one file system, so the device is compared
                // too. Symbolic links in the folder are not followed: they are not the file
                // itself.
                if (::fstatat(::dirfd(d), w->d_name, &s, AT_SYMLINK_NOFOLLOW) == 0 && s.st_dev == st.st_dev &&
                    s.st_ino == st.st_ino)
                    wDanych = true;
            }
            ::closedir(d);
        }
    }
    if (wDanych)
        return QStringLiteral("%1 leży w folderze danych programu (%2), a jego pliki mogą zostać zastąpione "
                              "tylko przez sam program. Wybierz inny folder.")
            .arg(nazwa, folderDanych);
    return QString();
}

ZapisAtomowy::ZapisAtomowy(QByteArray cel) : m_cel(std::move(cel)) {}

// After zatwierdz or porazka both members are already reset and nothing is left to do here;
// otherwise the unfinished file is removed.
ZapisAtomowy::~ZapisAtomowy() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_tymczasowy.isEmpty()) ::unlink(m_tymczasowy.constData());
}

// The code comes by value because close and unlink below may change errno. The result is always
// false, so that callers can return it directly.
bool ZapisAtomowy::porazka(int kod) {
    m_kod = kod;
    m_blad =
        QStringLiteral("Nie można zapisać pliku %1: %2.").arg(sciezkaDoWyswietlenia(m_cel), powodBledu(kod));
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tymczasowy.isEmpty()) ::unlink(m_tymczasowy.constData());
    m_tymczasowy.clear();
    return false;
}

bool ZapisAtomowy::otworz() {
    // Hidden and beside the target, so the rename stays on one file system; a long name is cut to
    // leave room for the suffix.
    QByteArray wzor = folderNadrzedny(m_cel) + "/." + nazwaWFolderze(m_cel).left(200) + ".XXXXXX";
    m_fd = ::mkstemp(wzor.data()); // mode 0600
    if (m_fd < 0) return porazka(errno);
    // mkstemp has put the real name into `wzor`. It is kept only now, since a failed call made no
    // file to remove.
    m_tymczasowy = wzor;
    return true;
}

// True means only that the bytes were accepted; a write error may show up in a later pisz or in
// zatwierdz. With 60000 bytes waiting, a piece of 10000 would pass 65536, so the 60000 are written
// first and the piece waits in their place.
bool ZapisAtomowy::pisz(const char* dane, qint64 ile) {
    if (m_fd < 0) return false;
    // Small pieces (a calendar's events) are gathered into fewer writes.
    constexpr qsizetype kBufor = 64 * 1024;
    if (m_bufor.size() + ile <= kBufor) {
        m_bufor.append(dane, ile);
        return true;
    }
    if (!oproznij()) return false;
    if (ile <= kBufor) {
        m_bufor.append(dane, ile);
        return true;
    }
    // A piece larger than the buffer is written straight from the caller's memory, without a copy.
    m_bufor = QByteArray::fromRawData(dane, ile);
    const bool ok = oproznij();
    // After a failed write the buffer would still point at the caller's memory, which may be gone
    // once this returns.
    m_bufor = QByteArray();
    return ok;
}

bool ZapisAtomowy::oproznij() {
    const char* dane = m_bufor.constData();
    qint64 ile = m_bufor.size();
    while (ile > 0) {
        // write may take only part of the data, so the loop goes on from where it stopped; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(m_fd, dane, static_cast<size_t>(ile));
        if (n < 0) {
            if (errno == EINTR) continue;
            return porazka(errno);
        }
        dane += n;
        ile -= n;
    }
    m_bufor.clear();
    return true;
}

bool ZapisAtomowy::zatwierdz() {
    if (m_fd < 0 || !oproznij()) return false;
    // The content must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (::fsync(m_fd) != 0) return porazka(errno);
    if (::close(m_fd) != 0) {
        // Linux releases the descriptor even when close fails. Cleared here so that porazka does
        // not close a number that may already belong to another file.
        m_fd = -1;
        return porazka(errno);
    }
    m_fd = -1;
    if (::rename(m_tymczasowy.constData(), m_cel.constData()) != 0) return porazka(errno);
    // The temporary name no longer exists after the rename, so the destructor must not try to
    // remove it.
    m_tymczasowy.clear();
    synchronizujFolder(folderNadrzedny(m_cel));
    return true;
}

QString kopiujJesliBrak(const QByteArray& z, const QByteArray& cel) {
    const int zrodlo = ::open(z.constData(), O_RDONLY | O_CLOEXEC);
    if (zrodlo < 0) return powodBledu(errno);
    struct stat st {};
    if (::fstat(zrodlo, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(zrodlo);
        return powodBledu(EISDIR);
    }
    QByteArray wzor = folderNadrzedny(cel) + "/." + nazwaWFolderze(cel).left(200) + ".XXXXXX";
    const int fd = ::mkstemp(wzor.data());
    if (fd < 0) {
        // Saved first, because close may overwrite errno.
        const int kod = errno;
        ::close(zrodlo);
        return powodBledu(kod);
    }
    // Holds the first error. Once it is set, the sync and the link are skipped, while closing and
    // removing the temporary file still happen.
    int kod = 0;
    char bufor[64 * 1024];
    for (;;) {
        ssize_t n = ::read(zrodlo, bufor, sizeof bufor);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            kod = errno;
            break;
        }
        if (n == 0) break;
        for (const char* p = bufor; n > 0;) {
            const ssize_t w = ::write(fd, p, static_cast<size_t>(n));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                kod = errno;
                break;
            }
            p += w;
            n -= w;
        }
        // The break above leaves only the inner loop; this one ends the reading.
        if (kod) break;
    }
    ::close(zrodlo);
    if (!kod && ::fsync(fd) != 0) kod = errno;
    if (::close(fd) != 0 && !kod) kod = errno;
    // A link never replaces a file that appeared meanwhile.
    if (!kod && ::link(wzor.constData(), cel.constData()) != 0 && errno != EEXIST) kod = errno;
    ::unlink(wzor.constData());
    // The temporary name is gone by now. After a successful link the data lives on as `cel`; when
    // `cel` was already there, the copy is dropped and the call still succeeds.
    if (kod) return powodBledu(kod);
    synchronizujFolder(folderNadrzedny(cel));
    return QString();
}

bool utworzFolderPrywatny(const QString& folder, QString* powod) {
    const QByteArray f = sciezkaNatywna(QDir::cleanPath(folder));
    struct stat st {};
    if (::stat(f.constData(), &st) != 0) {
        // Only the parents are made here, with the usual permissions; the folder itself is made
        // below with 0700 from the start.
        if (!QDir().mkpath(QDir::cleanPath(folder + QStringLiteral("/..")))) {
            if (powod) *powod = powodBledu(errno);
            return false;
        }
        // Another process may have made the folder since the first stat. That is accepted, and the
        // second stat and the check below decide whether it really is a folder.
        if (::mkdir(f.constData(), 0700) != 0 && errno != EEXIST) {
            if (powod) *powod = powodBledu(errno);
            return false;
        }
        if (::stat(f.constData(), &st) != 0) {
            if (powod) *powod = powodBledu(errno);
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        if (powod) *powod = powodBledu(ENOTDIR);
        return false;
    }
    // An existing folder is narrowed too, for example from 0755 to 0700, but only when it belongs
    // to the current user, as others' folders cannot normally be changed.
    if ((st.st_mode & 07777) != 0700 && st.st_uid == ::geteuid()) ::chmod(f.constData(), 0700);
    return true;
}

// A failure is not reported: the callers have already put the file in place, and only the
// durability of its directory entry is at stake.
void synchronizujFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace kt
